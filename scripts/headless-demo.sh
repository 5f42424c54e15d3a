#!/usr/bin/env bash
# The program's main job without a user: start it in a window with the default scene and problem, press F to
# search the best view, save the window, print the search lines and the image's path, end with Escape.
# Usage: headless-demo.sh BUILD_DIR [program options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
shift
source "$root/tests/e2e/driver.sh"
source "$root/tests/e2e/search_lines.sh"
DEMO_RUNS_DIR=$build/demo-runs
DEMO_KEEP=1

demo_start "$build" "$@"
demo_wait_window
demo_wait_stderr "^using (Ogre|Bullet) AABBs$" 120 || demo_fail "the program did not start up"
demo_solve
# Let the moved camera's frame reach the window before it is saved.
sleep 1
demo_screenshot
shot=$DEMO_SHOT
demo_quit
grep -E "^(Solving problem |Problem solved in )" "$DEMO_DIR/stderr.txt" | head -2
if [ "$DEMO_STATUS" != 0 ]; then
    cat "$DEMO_DIR/stderr.txt" >&2
    echo "The program ended with status $DEMO_STATUS." >&2
    exit "$DEMO_STATUS"
fi
echo "The best view found: $shot"
echo "Program output and logs: $DEMO_DIR"
