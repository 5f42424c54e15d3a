#!/usr/bin/env bash
# Tries of the main job do not fill the disk: a failed run leaves demo-runs/ with the newest 20 run folders, its
# own counted, and the bundle copies of the newest 3 failed runs, whatever succeeded runs lie between them; an
# older failed run keeps its output and its date. Nothing else there is touched: other files and folders, and a
# link named as a run folder, nor what it leads to. The build folder's path, and some runs' names, have spaces.
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
fail() {
    echo "e2e: FAILED: $*" >&2
    [ -z "${out:-}" ] || cat "$out" >&2
    exit 1
}

# A build folder of its own, so that the build's demo-runs/ is left as it is.
used=$(mktemp -d "${TMPDIR:-/tmp}/orvane used.XXXXXX")
trap 'rm -rf "$used"' EXIT
cp -r "$build/OrvaneOgreDemo.app" "$used/"
ln -s "$build/tools" "$used/tools"
runs=$used/demo-runs
out=$used/out.txt

# seed NAME MINUTES_AGO [failed]: a run folder of that age; a failed one holds a stand-in for its bundle copy.
seed() {
    local folder=$runs/orvane-run.$1
    mkdir -p "$folder/run"
    echo "stderr of $1" >"$folder/stderr.txt"
    [ -z "${3:-}" ] || { mkdir -p "$folder/OrvaneOgreDemo.app/Contents" && touch "$folder/OrvaneOgreDemo.app/Contents/x"; }
    touch -d "$2 minutes ago" "$folder"
}
# Oldest first: ok 1 to ok 10, failed 1, ok 11 to ok 15, failed 2 and 3, ok 16 to ok 20, failed 4, ok 21, ok 22.
age=100
for i in $(seq 1 22); do
    seed "ok $i" $((age -= 2))
    case $i in
    10) seed "failed 1" $((age -= 2)) failed ;;
    15) seed "failed 2" $((age -= 2)) failed && seed "failed 3" $((age -= 2)) failed ;;
    20) seed "failed 4" $((age -= 2)) failed ;;
    esac
done
mkdir -p "$runs/my copy/OrvaneOgreDemo.app" "$used/elsewhere/OrvaneOgreDemo.app"
echo notes >"$runs/notes.txt"
ln -s "$used/elsewhere" "$runs/orvane-run.link"
touch -h -d "200 minutes ago" "$runs/orvane-run.link" "$runs/my copy" "$runs/notes.txt"
dated_before=$(stat -c '%n %Y' "$runs/orvane-run.failed 1" "$runs/orvane-run.failed 2")

status=0
(cd "$used" && bash "$root/scripts/headless-demo.sh" "$used" -scene House) >"$out" 2>&1 || status=$?
new=$(tail -1 "$out" | sed -n 's/^driver: run folder kept: //p')
[ "$status" = 1 ] && [ -d "$new/OrvaneOgreDemo.app" ] || fail "status $status, and no kept run folder with its bundle"

# The folders named and listed as the driver makes them, newest first.
listed() { find "$runs" -mindepth 1 -maxdepth 1 -type d -name 'orvane-run.*' "$@" -printf '%T@ %f\n' |
    sort -r -n | cut -d' ' -f2-; }
expected=("${new##*/}" "orvane-run.ok 22" "orvane-run.ok 21" "orvane-run.failed 4")
for i in 20 19 18 17 16; do expected+=("orvane-run.ok $i"); done
expected+=("orvane-run.failed 3" "orvane-run.failed 2")
for i in 15 14 13 12 11; do expected+=("orvane-run.ok $i"); done
expected+=("orvane-run.failed 1" "orvane-run.ok 10" "orvane-run.ok 9" "orvane-run.ok 8")
[ "$(listed)" = "$(printf '%s\n' "${expected[@]}")" ] ||
    fail "the run folders left, newest first, are"$'\n'"$(listed)"$'\n'"not the newest 20 in their order"
[ "$(listed -exec test -d '{}/OrvaneOgreDemo.app' ';')" = "$(printf '%s\n' "${new##*/}" "orvane-run.failed "{4,3})" ] ||
    fail "the bundle copies left are in"$'\n'"$(listed -exec test -d '{}/OrvaneOgreDemo.app' ';')"
for i in 1 2; do
    [ -s "$runs/orvane-run.failed $i/stderr.txt" ] || fail "failed run $i lost its output with its bundle copy"
done
[ "$(stat -c '%n %Y' "$runs/orvane-run.failed 1" "$runs/orvane-run.failed 2")" = "$dated_before" ] ||
    fail "the failed runs whose bundle copy went are dated anew"
[ -d "$runs/my copy/OrvaneOgreDemo.app" ] && [ -s "$runs/notes.txt" ] && [ -L "$runs/orvane-run.link" ] &&
    [ -d "$used/elsewhere/OrvaneOgreDemo.app" ] || fail "pruning touched what is no run folder of the driver's"
echo "e2e: the main job's bounded run folders test passed"
