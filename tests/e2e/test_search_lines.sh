#!/usr/bin/env bash
# expect_solved on result lines written by hand (no program runs): a satisfaction in [0, 1] passes; a negative one
# passes only as the result of a search that evaluated nothing (-1 over the problem's total weight, after at least
# the budget), so that a slow machine's run is not failed and no other negative value slips through.
set -euo pipefail
source "$(dirname "$0")/driver.sh"
source "$(dirname "$0")/search_lines.sh"

DEMO_DIR=$(mktemp -d "${TMPDIR:-/tmp}/orvane-lines.XXXXXX")
trap 'rm -rf "$DEMO_DIR"' EXIT
DEMO_BUNDLE=$DEMO_DIR/OrvaneOgreDemo.app
mkdir -p "$DEMO_BUNDLE/Contents/Resources"
# Total weight 8 (the commented weight does not count): nothing evaluated prints -1/8 = -0.125.
cat >"$DEMO_BUNDLE/Contents/Resources/p.pb.any" <<'ANY'
{
    // weight = 100 in a comment
    properties = {
        a = inscreen { target = "t", sat = { ctrlX = (0, 1), ctrlY = (0, 1) }, weight = 6 },
        b = size { type = "AREA", target = "t", sat = { ctrlX = (0, 1), ctrlY = (0, 1) }, weight = 1.5 },
        c = occlusion { target = "t", sat = { ctrlX = (0, 1), ctrlY = (1, 0) }, weight=0.5 }
    }
}
ANY
parameters="20 particles, 1.00 sat threshold, 0.0 random particles, 40.0 msecs max time, 1.00 c1, 1.00 c2, 1.00 w_init, 0.00 w_end"

# Runs expect_solved on one result line in a subshell (demo_fail exits); prints "pass" or "fail".
verdict() {
    printf 'Solving problem p.pb.any with %s\nProblem solved in %s\n' "$parameters" "$1" >"$DEMO_DIR/stderr.txt"
    if (SOLVED_COUNT=0 && expect_solved p.pb.any "$parameters" 1) >/dev/null 2>&1; then echo pass; else echo fail; fi
}

failures=0
while read -r expected line; do
    got=$(verdict "$line")
    if [ "$got" != "$expected" ]; then
        echo "e2e: \"Problem solved in $line\": expected $expected, got $got" >&2
        failures=$((failures + 1))
    fi
done <<'CASES'
pass 12.3 msecs with sat 0.000
pass 40.1 msecs with sat 1.000
pass 40.0 msecs with sat -0.125
pass 52.7 msecs with sat -0.125
fail 39.9 msecs with sat -0.125
fail 52.7 msecs with sat -0.124
fail 52.7 msecs with sat -1.000
fail 52.7 msecs with sat -0.010
fail 12.3 msecs with sat 1.001
CASES
[ "$failures" = 0 ] || exit 1
echo "e2e: search lines test passed"
