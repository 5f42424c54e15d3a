#!/usr/bin/env bash
# The program's main job with its defaults: the office scene and "computer.office.pb.any" load at start, F
# searches the best view and moves the camera there, E scores the view and saves the window as
# "computer.office.pb.any.png" in the Resources folder.
set -euo pipefail
source "$(dirname "$0")/driver.sh"
source "$(dirname "$0")/search_lines.sh"

demo_start "$1"
demo_wait_window
demo_wait_stderr "^using Ogre AABBs$" 60 || demo_fail "no start-up line \"using Ogre AABBs\""
for line in "^Scene Features:$" "^Scene AABB: [0-9.]+ x [0-9.]+ x [0-9.]+, volume [0-9.]+$" \
    "^Scene AABB min - max: \(-?[0-9.]+, -?[0-9.]+, -?[0-9.]+\), \(-?[0-9.]+, -?[0-9.]+, -?[0-9.]+\)$" \
    "^Objects in Collision World: [1-9][0-9]*$"; do
    grep -Eq "$line" "$DEMO_DIR/stderr.txt" || demo_fail "no scene line matching $line"
done
# The log lies beside the bundle.
head -1 "$DEMO_DIR/log.txt" 2>/dev/null | grep -qx "Application Log" || demo_fail "no log.txt beside the bundle"

demo_wait_rest
before=$DEMO_SHOT

demo_solve
expect_solved computer.office.pb.any \
    "20 particles, 1.00 sat threshold, 0.0 random particles, 40.0 msecs max time, 1.00 c1, 1.00 c2, 1.00 w_init, 0.00 w_end"
demo_wait_rest
after=$DEMO_SHOT
# The camera overlay (top left) shows the new title and pose whether or not the camera moved: leave it out.
[ "$(demo_differing "$before" "$after" --exclude 0 0 0.6 0.28)" -gt 0 ] || demo_fail "F left the view unchanged"

image=$DEMO_BUNDLE/Contents/Resources/computer.office.pb.any.png
demo_press_until e test -s "$image"
while ! "$DEMO_IMAGESTAT" stats "$image" >/dev/null 2>&1; do sleep 0.1; done
read -r _ _ _ _ _ _ _ stddev _ colours < <("$DEMO_IMAGESTAT" stats "$image")
awk -v s="$stddev" -v c="$colours" 'BEGIN { exit !(s > 2 && c > 16) }' ||
    demo_fail "$image looks blank (stddev $stddev, $colours colours)"

demo_quit
[ "$DEMO_STATUS" = 0 ] || demo_fail "exit status $DEMO_STATUS after Escape"
echo "e2e: solve and score test passed"
