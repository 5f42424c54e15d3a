#!/usr/bin/env bash
# The window has no vertical sync (the shipped "ogre.cfg"): the program holds itself to 60 frames per second
# instead of rendering as fast as the processor allows, and still answers the keys.
set -euo pipefail
source "$(dirname "$0")/driver.sh"
source "$(dirname "$0")/frame_counter.sh"
source "$(dirname "$0")/search_lines.sh"

frames_prepare
demo_start "$1"
trap 'frames_cleanup; _demo_cleanup' EXIT # after demo_start, which sets its own
demo_wait_window
demo_wait_stderr "^using Ogre AABBs$" 60 || demo_fail "the program did not start up"
sleep 1
frames_measure 3
_demo_log "idle: $FRAMES_PER_SECOND frames per second, $PROCESSOR_PERCENT % of one processor"
# A slow machine only makes fewer frames; more than the cap and a little timing slack means no cap.
awk -v f="$FRAMES_PER_SECOND" 'BEGIN { exit !(f > 0 && f <= 63) }' ||
    demo_fail "$FRAMES_PER_SECOND frames per second, not at most 60"
demo_solve
demo_quit
[ "$DEMO_STATUS" = 0 ] || demo_fail "exit status $DEMO_STATUS after Escape"
echo "e2e: frame cap test passed"
