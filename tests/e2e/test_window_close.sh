#!/usr/bin/env bash
# Closing the window (the window manager's close request) ends the run like Escape: exit status 0, no failure
# on standard error, the input devices closed before the window goes.
set -euo pipefail
source "$(dirname "$0")/driver.sh"

demo_start "$1"
demo_wait_window
demo_screenshot # the frame listener is up
demo_close_window
demo_wait_exit
[ "$DEMO_STATUS" = 0 ] || demo_fail "exit status $DEMO_STATUS after closing the window"
! grep -Eiq "exception|failed|error" "$DEMO_DIR/stderr.txt" || demo_fail "the run reported a failure on standard error"
echo "e2e: window close test passed"
