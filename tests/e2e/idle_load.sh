#!/usr/bin/env bash
# Prints what the program costs while nobody touches it: frames per second and processor use (per cent of
# one processor) of a run with the default scene and problem, measured over SECONDS (default 10) after
# WARMUP seconds (default 5). Not a test: the figures depend on the machine.
# Usage: idle_load.sh BUILD_DIR [SECONDS [WARMUP]]
set -euo pipefail
# Without a display of the caller's, under a private Xvfb (the script then runs again inside it).
if [ -z "${IDLE_LOAD_DISPLAY:-}" ]; then
    IDLE_LOAD_DISPLAY=1 exec bash "$(dirname "$0")/../../scripts/with-display.sh" bash "$0" "$@"
fi
source "$(dirname "$0")/driver.sh"
source "$(dirname "$0")/frame_counter.sh"
build=$1
seconds=${2:-10}
warmup=${3:-5}

frames_prepare
demo_start "$build"
trap 'frames_cleanup; _demo_cleanup' EXIT # after demo_start, which sets its own
demo_wait_window
demo_wait_stderr "^using Ogre AABBs$" 60 || demo_fail "the program did not start up"
sleep "$warmup"
frames_measure "$seconds"
demo_quit
echo "idle program over $seconds s: $FRAMES_PER_SECOND frames per second, $PROCESSOR_PERCENT % of one processor"
