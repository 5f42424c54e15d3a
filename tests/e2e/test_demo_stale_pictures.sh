#!/usr/bin/env bash
# The main job after the program was used by hand: pictures that earlier runs left in the bundle's Resources
# folder (Print Screen's numbered ones, E's) are not taken for this run's, and a press of F that several frames
# saw, so that several searches ran, prints the lines of the last search, whose view the pictures show.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
fail() {
    echo "e2e: FAILED: $*" >&2
    [ -z "${out:-}" ] || cat "$out" >&2
    exit 1
}

# A build folder of its own, so that the shared bundle is left as it is.
used=$(mktemp -d "${TMPDIR:-/tmp}/orvane-used.XXXXXX")
trap 'rm -rf "$used"' EXIT
cp -r "$build/OrvaneOgreDemo.app" "$used/"
ln -s "$build/tools" "$used/tools"
resources=$used/OrvaneOgreDemo.app/Contents/Resources
for stale in screenshot_1.png screenshot_2.png computer.office.pb.any.png; do
    cp "$root/docs/contact-sheet.png" "$resources/$stale"
done
out=$used/out.txt

status=0
DEMO_SOLVE_HOLD=1.2 bash "$root/scripts/headless-demo.sh" "$used" >"$out" 2>&1 || status=$?
[ "$status" = 0 ] || fail "status $status with pictures of earlier runs in Resources"
run=$(sed -n 's/^Program output and logs: //p' "$out")
[ -d "$run" ] || fail "no run folder: \"$run\""
for stale in screenshot_1.png screenshot_2.png computer.office.pb.any.png; do
    [ -e "$resources/$stale" ] || fail "the build's own $stale is gone"
done
[ ! -e "$run/computer.office.pb.any.png" ] || fail "the run folder holds an E image of an earlier run"

searches=$(grep -c "^Problem solved in " "$run/stderr.txt" || true)
[ "$searches" -ge 2 ] || fail "a 1.2 s hold of F searched $searches time(s); the case needs two or more"
printed=$(grep "^Problem solved in " "$out")
[ "$(printf '%s\n' "$printed" | wc -l)" = 1 ] || fail "more than one result line printed"
[ "$printed" = "$(grep "^Problem solved in " "$run/stderr.txt" | tail -1)" ] ||
    fail "printed \"$printed\", not the last of the $searches searches"
echo "e2e: the main job after earlier runs test passed ($searches searches)"
