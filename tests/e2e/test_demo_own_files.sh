#!/usr/bin/env bash
# The main job with the user's own files, started from a folder of theirs: a relative -problem is read from that
# folder (the problem's name is shipped nowhere else), and an absolute -scene path whose file name has spaces and
# other odd characters gives both pictures in demo-views/, named after the file without its folders, and status 0;
# a word the program skips is reported as the program reports it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
resources=$build/OrvaneOgreDemo.app/Contents/Resources
fail() {
    echo "e2e: FAILED: $*" >&2
    [ -z "${out:-}" ] || cat "$out" >&2
    exit 1
}

caller=$(mktemp -d "${TMPDIR:-/tmp}/orvane-caller.XXXXXX")
trap 'rm -rf "$caller"' EXIT
mkdir -p "$caller/mine" "$caller/scènes (mine)"
cp "$resources/sofa.house.pb.any" "$caller/mine/couch.house.pb.any"
scene="$caller/scènes (mine)/my house (é).scene"
cp "$resources/house.scene" "$scene"
out=$caller/out.txt

status=0
(cd "$caller" && bash "$root/scripts/headless-demo.sh" "$build" -scene "$scene" -problem mine/couch.house.pb.any -bogus) \
    >"$out" 2>&1 || status=$?
[ "$status" = 0 ] || fail "status $status"
parameters="20 particles, 1.00 sat threshold, 0.0 random particles, 40.0 msecs max time, 1.00 c1, 1.00 c2, 1.00 w_init, 0.00 w_end"
grep -Fxq "Solving problem $caller/mine/couch.house.pb.any with $parameters" "$out" ||
    fail "the banner does not name the problem file of the caller's folder"
grep -Eq "^Problem solved in [0-9.]+ msecs with sat " "$out" || fail "no result line"
grep -Fxq 'Ignored "-bogus": the program has no such option' "$out" || fail "the skipped word is not reported"

# Every byte of the file name outside letters, digits, ".", "_" and "-" becomes "_" ("é" is two).
picture=$build/demo-views/my_house_____.scene
grep -Fxq "The best view found: $picture.png" "$out" || fail "the best view is not $picture.png"
grep -Fxq "Without the camera overlay: $picture.plain.png" "$out" || fail "the plain view is not $picture.plain.png"
for image in "$picture.png" "$picture.plain.png"; do
    "$build/tools/imagestat/imagestat" stats "$image" >/dev/null || fail "$image is no readable image"
done
rm -f "$picture.png" "$picture.plain.png"
run=$(sed -n 's/^Program output and logs: //p' "$out")
[[ $run == "$build/demo-runs/orvane-run."* && -d $run ]] || fail "no run folder in demo-runs/: \"$run\""
rm -rf "$run"
echo "e2e: the main job with the user's own files test passed"
