#!/usr/bin/env bash
# The program's main job without a user: start it in a window (under Xvfb), let it show its first view,
# save a screenshot, end it with Escape. Usage: headless-demo.sh BUILD_DIR [program options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
shift
source "$root/tests/e2e/driver.sh"
DEMO_RUNS_DIR=$build/demo-runs
DEMO_KEEP=1

demo_start "$build" "$@"
demo_wait_window
echo "The program's window is up."
demo_screenshot
shot=$DEMO_SHOT
demo_quit
cat "$DEMO_DIR/stderr.txt"
if [ "$DEMO_STATUS" != 0 ]; then
    echo "The program ended with status $DEMO_STATUS." >&2
    exit "$DEMO_STATUS"
fi
echo "Screenshot of the first view: $shot"
echo "Program output and logs: $DEMO_DIR"
