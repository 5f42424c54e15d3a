#!/usr/bin/env bash
# A run whose problem does not fit ends at start-up, not at the first E or F: a problem whose targets the
# scene lacks (the office problem in the city) names the problem file, the scene and the missing targets; a
# particle count below 1 names the option. Both exit with status 1.
set -euo pipefail
source "$(dirname "$0")/driver.sh"
BUILD=$1

demo_expect_failure "the office problem in the city" "" "$BUILD" -scene city
expected='The run failed: std::runtime_error: The problem file "computer.office.pb.any" names 3 targets that the scene "city" does not have: "computer", "desk", "keyboard"'
grep -Fxq "$expected" <<<"$DEMO_ERR" || demo_fail "no line \"$expected\": $DEMO_ERR"
! grep -q "^using Ogre AABBs$" <<<"$DEMO_ERR" || demo_fail "the run started up with a problem that does not fit"

for particles in 0 -5; do
    demo_expect_failure "-particles $particles" "" "$BUILD" -particles "$particles"
    expected="The run failed: std::invalid_argument: \"-particles $particles\": the search needs at least 1 particle"
    grep -Fxq "$expected" <<<"$DEMO_ERR" || demo_fail "no line \"$expected\": $DEMO_ERR"
done
echo "e2e: problem fit test passed"
