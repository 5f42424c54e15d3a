#!/usr/bin/env bash
# Tries of the main job do not fill the disk: at the end of a run, failed or succeeded, demo-runs/ holds the
# newest 20 run folders, that run's counted, and the bundle copies of the newest 3 failed runs, whatever succeeded
# runs lie between them; an older failed run keeps its output and its date. Nothing else there is touched: other
# files and folders, and a link named as a run folder, nor what it leads to. While another main job runs nothing
# is pruned; one that ended before this run's end is no hindrance. The build folder's path, and some runs' names,
# have spaces.
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
fail() {
    echo "e2e: FAILED: $what: $*" >&2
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
# Newest first, as seeded: ok 22, ok 21, failed 4, ok 20 to ok 16, failed 3 and 2, ok 15 to ok 11, failed 1,
# ok 10 to ok 1.
seeded=()
for i in $(seq 22 -1 1); do
    seeded+=("orvane-run.ok $i")
    case $i in
    21) seeded+=("orvane-run.failed 4") ;;
    16) seeded+=("orvane-run.failed 3" "orvane-run.failed 2") ;;
    11) seeded+=("orvane-run.failed 1") ;;
    esac
done
seed_all() {
    local name age=0
    rm -rf "$runs"
    for name in "${seeded[@]}"; do
        case $name in
        *failed*) seed "${name#orvane-run.}" $((age += 2)) failed ;;
        *) seed "${name#orvane-run.}" $((age += 2)) ;;
        esac
    done
    mkdir -p "$runs/my copy/OrvaneOgreDemo.app" "$used/elsewhere/OrvaneOgreDemo.app"
    echo notes >"$runs/notes.txt"
    ln -s "$used/elsewhere" "$runs/orvane-run.link"
    touch -h -d "200 minutes ago" "$runs/orvane-run.link" "$runs/my copy" "$runs/notes.txt"
    dated_before=$(cd "$runs" && stat -c '%n %Y' "${seeded[@]}")
}

# The folders named and listed as the driver makes them, newest first.
listed() { find "$runs" -mindepth 1 -maxdepth 1 -type d -name 'orvane-run.*' "$@" -printf '%T@ %f\n' |
    sort -r -n | cut -d' ' -f2-; }

# Another main job, for the time it holds its lock on demo-runs/: the run inherits the descriptor, as
# OTHER_JOB_LOCK, so that DEMO_PREPARE can end that job while the run is under way.
other_job() {
    mkdir -p "$runs"
    exec {other}>>"$runs/.lock"
    flock -s "$other"
}

# WHAT | what is done before the main job | the main job's options | DEMO_PREPARE (run as the program starts) |
# its status | how many seeded folders stay, newest first | which of them keep their bundle copy (and the run's
# own, a failed one's)
cases=(
    "failed run|:|-scene House||1|19|failed 4,failed 3"
    "succeeded run|:|||0|19|failed 4,failed 3,failed 2"
    "another job runs throughout|other_job|-scene House||1|26|failed 4,failed 3,failed 2,failed 1"
    "another job ends as the run starts|other_job|-scene House|flock -u \"\$OTHER_JOB_LOCK\"|1|19|failed 4,failed 3"
)
for row in "${cases[@]}"; do
    IFS="|" read -r what before options prepare expected_status kept bundles <<<"$row"
    seed_all
    other=""
    $before
    status=0
    # shellcheck disable=SC2086 # the options are words
    (cd "$used" && OTHER_JOB_LOCK=$other DEMO_PREPARE=$prepare \
        bash "$root/scripts/headless-demo.sh" "$used" $options) >"$out" 2>&1 || status=$?
    [ -z "$other" ] || exec {other}>&-
    if [ "$expected_status" = 0 ]; then
        new=$(sed -n 's/^Program output and logs: //p' "$out")
    else
        new=$(tail -1 "$out" | sed -n 's/^driver: run folder kept: //p')
    fi
    [ "$status" = "$expected_status" ] && [ -d "$new" ] || fail "status $status, and no run folder \"$new\""

    expected=("${new##*/}" "${seeded[@]:0:kept}")
    [ "$(listed)" = "$(printf '%s\n' "${expected[@]}")" ] ||
        fail "the run folders left, newest first, are"$'\n'"$(listed)"$'\n'"not the run's and the newest $kept seeded"
    expected_bundles=()
    [ "$expected_status" = 0 ] || expected_bundles=("${new##*/}")
    IFS=, read -r -a names <<<"$bundles"
    for name in "${names[@]}"; do expected_bundles+=("orvane-run.$name"); done
    [ "$(listed -exec test -d '{}/OrvaneOgreDemo.app' ';')" = "$(printf '%s\n' "${expected_bundles[@]}")" ] ||
        fail "the bundle copies left are in"$'\n'"$(listed -exec test -d '{}/OrvaneOgreDemo.app' ';')"
    for name in "${seeded[@]:0:kept}"; do
        [ -s "$runs/$name/stderr.txt" ] || fail "$name lost its output"
    done
    [ "$(cd "$runs" && stat -c '%n %Y' "${seeded[@]:0:kept}")" = "$(head -"$kept" <<<"$dated_before")" ] ||
        fail "run folders whose bundle copy went are dated anew"
    [ -d "$runs/my copy/OrvaneOgreDemo.app" ] && [ -s "$runs/notes.txt" ] && [ -L "$runs/orvane-run.link" ] &&
        [ -d "$used/elsewhere/OrvaneOgreDemo.app" ] || fail "pruning touched what is no run folder of the driver's"
done
echo "e2e: the main job's bounded run folders test passed"
