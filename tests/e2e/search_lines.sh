# Checks of the search lines on the program's standard error; source after driver.sh.
#
#   demo_press_until KEY COMMAND...              holds KEY until COMMAND succeeds (a frame may miss a short
#                                                hold, e.g. while the first frames are slow)
#   demo_solve                                   holds F until a new search starts, then waits for its result
#                                                line (each hold lasts DEMO_SOLVE_HOLD seconds, default
#                                                DEMO_HOLD; the search's budget, DEMO_SOLVE_MS milliseconds,
#                                                default 40, is waited for in full)
#   expect_solved PROBLEM PARAMETERS [TIMEOUT]   waits for a search's result line; checks the banner before it
#                                                ("Solving problem PROBLEM with PARAMETERS") and that the
#                                                satisfaction lies in [0, 1], or is that of a search that
#                                                evaluated nothing (below); sets SOLVED_LINE, SOLVED_SAT
#
# On a slow machine (valgrind, a sanitizer build) seeding alone can use the whole time budget: the search then
# evaluates nothing and its best satisfaction stays -1, which the program prints divided by the problem's total
# weight. That value, with a search time of at least the budget, is accepted; any other negative one is not.
#
# Each call takes the next result line that an earlier call has not taken.

SOLVED_COUNT=0

demo_press_until() {
    local key=$1 attempt
    shift
    for attempt in 1 2 3 4 5; do
        demo_hold "$key"
        local until_=$(($(date +%s) + 10 * DEMO_TIMEOUT_SCALE))
        while [ "$(date +%s)" -lt "$until_" ]; do
            "$@" && return 0
            _demo_running || demo_fail "the program ended after $key"
            sleep 0.2
        done
    done
    demo_fail "holding $key five times did not make \"$*\" true"
}

# How many lines of the program's standard error match PATTERN.
_demo_stderr_count() {
    grep -c "$1" "$DEMO_DIR/stderr.txt" 2>/dev/null || true
}

_demo_results_beyond() {
    [ "$(_demo_stderr_count "^Problem solved in ")" -gt "$1" ]
}

_demo_searches_beyond() {
    [ "$(_demo_stderr_count "^Solving problem ")" -gt "$1" ]
}

# Waits up to TIMEOUT seconds for a result line beyond the SOLVED_COUNT taken, else fails with WHEN after the
# missing line's description.
_demo_wait_result() {
    local timeout=$1 when=$2 deadline
    deadline=$(_demo_deadline "$timeout")
    until _demo_results_beyond "$SOLVED_COUNT"; do
        [ "$(date +%s)" -lt "$deadline" ] || demo_fail "no result line \"Problem solved in ...\" $when"
        _demo_running || demo_fail "the program ended during the search"
        sleep 0.2
    done
}

demo_solve() {
    # A hold that no frame saw starts no search, and no banner: it is held again. A search that has started
    # blocks the program's frames for its whole budget, and is waited for rather than pressed for again.
    DEMO_HOLD=${DEMO_SOLVE_HOLD:-$DEMO_HOLD} demo_press_until f _demo_searches_beyond "$SOLVED_COUNT"
    local wait
    wait=$(awk -v ms="${DEMO_SOLVE_MS:-40}" 'BEGIN { s = ms / 1000; if (!(s > 0)) s = 0; printf "%d", 60 + int(s) }')
    _demo_wait_result "$wait" "$wait s after the search began"
}

expect_solved() {
    local problem=$1 parameters=$2 timeout=${3:-60} next
    next=$((SOLVED_COUNT + 1))
    _demo_wait_result "$timeout" "after F"
    SOLVED_COUNT=$next
    grep -Fxq "Solving problem $problem with $parameters" "$DEMO_DIR/stderr.txt" ||
        demo_fail "no banner \"Solving problem $problem with $parameters\""
    SOLVED_LINE=$(grep "^Problem solved in " "$DEMO_DIR/stderr.txt" | sed -n "${next}p")
    [[ $SOLVED_LINE =~ ^Problem\ solved\ in\ ([0-9]+\.[0-9])\ msecs\ with\ sat\ (-?[0-9]+\.[0-9]{3})$ ]] ||
        demo_fail "malformed result line: $SOLVED_LINE"
    local msecs=${BASH_REMATCH[1]}
    SOLVED_SAT=${BASH_REMATCH[2]}
    if ! awk -v s="$SOLVED_SAT" 'BEGIN { exit !(s >= 0 && s <= 1) }'; then
        _search_evaluated_nothing "$problem" "$parameters" "$msecs" "$SOLVED_SAT" ||
            demo_fail "satisfaction $SOLVED_SAT is not in [0, 1]"
        _demo_log "the search evaluated nothing: seeding used the whole budget"
    fi
    _demo_log "$SOLVED_LINE"
}

# True when SAT is -1 divided by the total weight of PROBLEM (the sum of its properties' weights, from the bundle's
# copy of the file), as printed, and the search took at least the budget named in PARAMETERS.
_search_evaluated_nothing() {
    local problem=$1 parameters=$2 msecs=$3 sat=$4 budget total
    [[ $parameters =~ ([0-9]+\.[0-9])\ msecs\ max\ time ]] || return 1
    budget=${BASH_REMATCH[1]}
    total=$(sed 's|//.*||' "$DEMO_BUNDLE/Contents/Resources/$problem" 2>/dev/null |
        grep -oE '\<weight *= *[-+0-9.eE]+' | awk -F= '{ w += $2 } END { printf "%.9g", w }')
    awk -v s="$sat" -v w="$total" -v t="$msecs" -v b="$budget" \
        'BEGIN { exit !(w > 0 && t + 0 >= b + 0 && s == sprintf("%.3f", -1 / w)) }'
}
