#!/usr/bin/env bash
# Options that change what a run loads and binds: "-bulletBB" takes the target boxes from the collision world
# and F still solves; "-scene city" with its problem loads the city scene, and its search uses the budget of
# "-maxTime".
set -euo pipefail
source "$(dirname "$0")/driver.sh"
source "$(dirname "$0")/search_lines.sh"

demo_start "$1" -bulletBB
demo_wait_window
demo_wait_stderr "^using Bullet AABBs$" 60 || demo_fail "no start-up line \"using Bullet AABBs\" with -bulletBB"
demo_solve
expect_solved computer.office.pb.any \
    "20 particles, 1.00 sat threshold, 0.0 random particles, 40.0 msecs max time, 1.00 c1, 1.00 c2, 1.00 w_init, 0.00 w_end"
demo_quit
[ "$DEMO_STATUS" = 0 ] || demo_fail "exit status $DEMO_STATUS with -bulletBB"
office_bounds=$(grep "^Scene AABB: " "$DEMO_DIR/stderr.txt")
_demo_cleanup
DEMO_SHOTS=0
SOLVED_COUNT=0

demo_start "$1" -scene city -problem tower.city.pb.any -maxTime 20
demo_wait_window
demo_wait_stderr "^using Ogre AABBs$" 60 || demo_fail "the city run did not start up"
city_bounds=$(grep "^Scene AABB: " "$DEMO_DIR/stderr.txt")
[ "$city_bounds" != "$office_bounds" ] || demo_fail "-scene city printed the office's bounds: $city_bounds"
grep -Eq "^Objects in Collision World: [1-9][0-9]*$" "$DEMO_DIR/stderr.txt" || demo_fail "the city has no collision objects"
demo_solve
expect_solved tower.city.pb.any \
    "20 particles, 1.00 sat threshold, 0.0 random particles, 20.0 msecs max time, 1.00 c1, 1.00 c2, 1.00 w_init, 0.00 w_end"
demo_quit
[ "$DEMO_STATUS" = 0 ] || demo_fail "exit status $DEMO_STATUS with -scene city"
echo "e2e: options test passed"
