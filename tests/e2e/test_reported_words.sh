#!/usr/bin/env bash
# What the command line skips is said before the window opens, and the run goes on as before: an unknown word
# and a number that does not convert each get a line, and the options are listed. A search whose budget runs
# out before it scores a view says so after its result line.
set -euo pipefail
source "$(dirname "$0")/driver.sh"
source "$(dirname "$0")/search_lines.sh"
BUILD=$1

demo_start "$BUILD" -frobnicate 7 -particles abc
demo_wait_window
demo_wait_stderr "^using Ogre AABBs$" 60 || demo_fail "the run with skipped words did not start up"
for line in 'Ignored "-frobnicate": the program has no such option' 'Ignored "7": the program has no such option' \
    '"-particles abc": the value is not a whole number; -particles keeps 20'; do
    grep -Fxq -- "$line" "$DEMO_DIR/stderr.txt" || demo_fail "no line \"$line\""
done
grep -q "^The options are -scene NAME|FILE, -problem FILE, " "$DEMO_DIR/stderr.txt" || demo_fail "no list of the options"
# Said before anything of the run.
[ "$(grep -n "^Scene Features:" "$DEMO_DIR/stderr.txt" | cut -d: -f1)" -gt 4 ] || demo_fail "the notes came after the start"
demo_solve
expect_solved computer.office.pb.any \
    "20 particles, 1.00 sat threshold, 0.0 random particles, 40.0 msecs max time, 1.00 c1, 1.00 c2, 1.00 w_init, 0.00 w_end"
demo_quit
[ "$DEMO_STATUS" = 0 ] || demo_fail "exit status $DEMO_STATUS with skipped words"
_demo_cleanup
DEMO_SHOTS=0
SOLVED_COUNT=0

# Placing a hundred thousand particles takes far more than 1 ms of processor time.
demo_start "$BUILD" -particles 100000 -maxTime 1
demo_wait_window
demo_wait_stderr "^using Ogre AABBs$" 60 || demo_fail "the run with a small budget did not start up"
demo_solve
expect_solved computer.office.pb.any \
    "100000 particles, 1.00 sat threshold, 0.0 random particles, 1.0 msecs max time, 1.00 c1, 1.00 c2, 1.00 w_init, 0.00 w_end"
after=$(grep -A1 "^Problem solved in " "$DEMO_DIR/stderr.txt" | tail -1)
[[ $after == "No view was evaluated: the time budget of 1 ms of processor time ran out"*"raise -maxTime or lower -particles. The camera stays where it was." ]] ||
    demo_fail "no reason after the result line: $after"
demo_quit
[ "$DEMO_STATUS" = 0 ] || demo_fail "exit status $DEMO_STATUS after a search that evaluated nothing"
echo "e2e: reported words test passed"
