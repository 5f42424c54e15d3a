#!/usr/bin/env bash
# The program in a real window: it comes up, the camera flies with W, SysRq saves screenshots that show the
# overlays, R keeps running through the polygon modes, G hides and shows the statistics, a resized window renders at its new size, Escape ends
# the run cleanly.
set -euo pipefail
source "$(dirname "$0")/driver.sh"

# The statistics panel (bottom left, shown after G) changes every frame; everything else shows the view and the
# camera overlay.
DEMO_EXCLUDE="--exclude 0 0.77 0.43 1"

demo_start "$1"
demo_wait_window

demo_screenshot
first=$DEMO_SHOT
[ "$(basename "$first")" = screenshot_1.png ] || demo_fail "the first screenshot is $(basename "$first")"
read -r _ width _ height _ mean _ stddev _ colours < <("$DEMO_IMAGESTAT" stats "$first")
[ "$width" = 800 ] && [ "$height" = 600 ] || demo_fail "screenshot is ${width}x$height, not the 800 x 600 of ogre.cfg"
awk -v s="$stddev" -v c="$colours" 'BEGIN { exit !(s > 2 && c > 16) }' ||
    demo_fail "screenshot_1.png looks blank (stddev $stddev, $colours colours)"

# P only pauses in this program (the camera overlay shows the pose anyway): a still camera gives the same
# picture twice.
demo_toggle p
demo_wait_rest
at_rest=$DEMO_SHOT

demo_hold w 1.0
demo_screenshot
moved=$DEMO_SHOT
# shellcheck disable=SC2086
n=$(demo_differing "$at_rest" "$moved" $DEMO_EXCLUDE)
[ "$n" -gt 0 ] || demo_fail "holding W left the view unchanged"

# R cycles the polygon mode. It shows on scene content only: with an empty view (the camera flown out of the
# scene) the run must simply go on; the modes themselves are checked by the frame listener's unit tests. The
# camera overlay (top) is no scene content.
demo_wait_rest
before_r=$DEMO_SHOT
demo_toggle r
demo_screenshot
after_r=$DEMO_SHOT
read -r _ _ _ _ _ _ _ _ _ view_colours < <("$DEMO_IMAGESTAT" stats "$before_r" --region 0 0.3 1 1)
if [ "$view_colours" -gt 1 ]; then
    # shellcheck disable=SC2086
    [ "$(demo_differing "$before_r" "$after_r" $DEMO_EXCLUDE)" -gt 0 ] || demo_fail "R left the view unchanged"
fi

# G toggles the statistics overlay. The test frame listener starts with it hidden while its flag says shown,
# so the first G may change nothing; after the first and the third G it is hidden, after the second shown.
STATS="--region 0 0.77 0.43 1"
demo_wait_rest
shots=()
for _ in 1 2 3; do
    demo_toggle g
    demo_screenshot
    shots+=("$DEMO_SHOT")
done
# shellcheck disable=SC2086
[ "$(demo_differing "${shots[0]}" "${shots[2]}" $STATS)" = 0 ] || demo_fail "G left the statistics shown"
# shellcheck disable=SC2086
[ "$(demo_differing "${shots[0]}" "${shots[1]}" $STATS)" -gt 0 ] || demo_fail "G did not show the statistics"

# Window events reach Ogre: after a resize the window renders, and is saved, at its new size.
demo_resize 640 480
demo_screenshot
read -r _ width _ height _ < <("$DEMO_IMAGESTAT" stats "$DEMO_SHOT")
[ "$width" = 640 ] && [ "$height" = 480 ] || demo_fail "after resizing to 640 x 480 the window saves ${width}x$height"

demo_quit
[ "$DEMO_STATUS" = 0 ] || demo_fail "exit status $DEMO_STATUS after Escape"
! grep -Eiq "exception|failed|error" "$DEMO_DIR/stderr.txt" || demo_fail "the run reported a failure on standard error"
echo "e2e: program window test passed"
