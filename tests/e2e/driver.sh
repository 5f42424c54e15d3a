# End-to-end driver of OrvaneOgreDemo: source it, then call the demo_* functions.
#
# It runs a private copy of the built bundle in a fresh folder (so runs never share screenshots or logs),
# finds the window, holds keys long enough for an unbuffered frame to see them, and waits on conditions
# (window present, line on standard error, file written) with generous time-outs. Needs an X display
# (scripts/with-display.sh gives one).
#
#   demo_start BUILD_DIR [program options...]   start the program; sets DEMO_PID, DEMO_DIR, DEMO_BUNDLE, DEMO_CWD
#                                                (DEMO_PREPARE, when set, is a shell command run in the copy's
#                                                Resources folder before the start, e.g. to damage it; what it
#                                                sets stays set)
#                                                (DEMO_PRELOAD, when set, is preloaded into the program only)
#   demo_run_to_end BUILD_DIR [options...]       start, wait for the end, clean up; sets DEMO_STATUS, DEMO_ERR
#   demo_expect_failure NAME PREPARE BUILD_DIR [options...]
#                                                the same with DEMO_PREPARE=PREPARE; fails unless the run ends
#                                                with status 1
#   demo_expand TEXT                             prints TEXT with "$B" replaced by the last run's bundle copy
#                                                and "$C" by the folder it started in
#   demo_wait_window                             wait for its window; sets DEMO_WID
#   demo_hold KEY [SECONDS]                      hold an X key (xdotool key name) on the window
#   demo_toggle KEY                              a toggle key: wait out the program's toggle delay, then hold
#   demo_hold_until_end KEY [TIMEOUT]            hold KEY once a second until the program ends
#   demo_screenshot                              SysRq until a new "screenshot_<n>.png" is complete; sets DEMO_SHOT
#   demo_wait_stderr PATTERN [TIMEOUT]           wait for a line matching the extended regex on standard error
#   demo_wait_file PATH [TIMEOUT]                wait for a file to exist and be non-empty
#   demo_differing A B [--exclude X0 Y0 X1 Y1]    prints how many pixels differ (rectangle in fractions)
#   demo_wait_rest                               screenshots until two in a row are the same outside
#                                                DEMO_EXCLUDE (camera at rest); sets DEMO_SHOT
#   demo_resize WIDTH HEIGHT                     resize the window (as a window manager would)
#   demo_close_window                            ask the window to close (as a window manager would)
#   demo_quit                                    Escape, then wait for the exit; sets DEMO_STATUS
#   demo_wait_exit [TIMEOUT]                     wait for the program to end by itself; sets DEMO_STATUS
#   demo_fail MESSAGE                            report, show the program's output (its reason last), exit 1
#
# Time-outs scale with DEMO_TIMEOUT_SCALE (default 1); the key hold lasts DEMO_HOLD seconds (default 0.4).
# Run folders are made in DEMO_RUNS_DIR (default $TMPDIR or /tmp) and removed at the end unless DEMO_KEEP is
# set (a failure keeps them too). DEMO_AT_EXIT, when set, names a shell function or command run (without
# arguments) at the script's exit once the driver has ended the program and its helpers.

DEMO_TIMEOUT_SCALE=${DEMO_TIMEOUT_SCALE:-1}
DEMO_HOLD=${DEMO_HOLD:-0.4}
DEMO_PID=""
DEMO_WM_PID=""
DEMO_STATUS=""

_demo_log() { echo "driver: $*" >&2; }

_demo_deadline() { echo $(($(date +%s) + $1 * DEMO_TIMEOUT_SCALE)); }

# The report ends with why the run failed, then the kept folder: a program that has ended said why last on its
# standard error (shown last); one that still runs has not, and the driver's reason comes after its output.
demo_fail() {
    if [ -z "${DEMO_DIR:-}" ]; then
        _demo_log "FAILED: $*"
        exit 1
    fi
    local running=""
    _demo_running && running=1
    [ -n "$running" ] || _demo_log "FAILED: $*"
    _demo_log "--- end of DefaultLog ---"
    [ -z "${DEMO_CWD:-}" ] || tail -20 "$DEMO_CWD/DefaultLog" >&2 2>/dev/null || true
    _demo_log "--- program stderr ---"
    cat "$DEMO_DIR/stderr.txt" >&2 2>/dev/null || true
    [ -z "$running" ] || _demo_log "FAILED: $*"
    _demo_log "run folder kept: $DEMO_DIR"
    DEMO_KEEP=1
    exit 1
}

_demo_cleanup() {
    if [ -n "$DEMO_WM_PID" ]; then
        kill "$DEMO_WM_PID" 2>/dev/null || true
        wait "$DEMO_WM_PID" 2>/dev/null || true
    fi
    if [ -n "$DEMO_PID" ] && kill -0 "$DEMO_PID" 2>/dev/null; then
        kill "$DEMO_PID" 2>/dev/null || true
        wait "$DEMO_PID" 2>/dev/null || true
    fi
    if [ -n "${DEMO_DIR:-}" ] && [ -z "${DEMO_KEEP:-}" ]; then
        rm -rf "$DEMO_DIR"
    fi
}

demo_start() {
    local build=$1
    shift
    DEMO_BUILD=$(cd "$build" && pwd)
    DEMO_IMAGESTAT=$DEMO_BUILD/tools/imagestat/imagestat
    DEMO_WMCLOSE=$DEMO_BUILD/tools/wmclose/wmclose
    [ -x "$DEMO_BUILD/OrvaneOgreDemo.app/Contents/MacOS/OrvaneOgreDemo" ] || demo_fail "no program in $DEMO_BUILD"
    [ -x "$DEMO_IMAGESTAT" ] || demo_fail "no imagestat tool in $DEMO_BUILD"
    [ -x "$DEMO_WMCLOSE" ] || demo_fail "no wmclose tool in $DEMO_BUILD"
    command -v xdotool >/dev/null || demo_fail "xdotool is not installed"
    mkdir -p "${DEMO_RUNS_DIR:=${TMPDIR:-/tmp}}"
    DEMO_DIR=$(mktemp -d "$DEMO_RUNS_DIR/orvane-run.XXXXXX")
    # From the folder on, as copying the bundle fails on a full disk too.
    trap '_demo_cleanup; ${DEMO_AT_EXIT:+"$DEMO_AT_EXIT"}' EXIT
    DEMO_BUNDLE=$DEMO_DIR/OrvaneOgreDemo.app
    DEMO_CWD=$DEMO_DIR/run
    cp -r "$DEMO_BUILD/OrvaneOgreDemo.app" "$DEMO_BUNDLE"
    # The bundle ships no picture in Resources: any there were written by earlier runs of the program (E's
    # images, Print Screen's numbered ones) and would pass for this run's.
    find "$DEMO_BUNDLE/Contents/Resources" -maxdepth 1 -name '*.png' -delete
    mkdir -p "$DEMO_CWD"
    if [ -n "${DEMO_PREPARE:-}" ]; then
        # In this shell, so that what the command sets stays set for the caller.
        local here=$PWD
        cd "$DEMO_BUNDLE/Contents/Resources"
        eval "$DEMO_PREPARE" || demo_fail "DEMO_PREPARE failed: $DEMO_PREPARE"
        cd "$here"
    fi
    # Without a window manager nobody makes the close-request atoms that the program looks up at start-up.
    "$DEMO_WMCLOSE" --hold >"$DEMO_DIR/wm.txt" &
    DEMO_WM_PID=$!
    demo_wait_file "$DEMO_DIR/wm.txt" 30 || demo_fail "wmclose --hold did not come up"
    (cd "$DEMO_CWD" && exec env ${DEMO_PRELOAD:+LD_PRELOAD=$DEMO_PRELOAD} \
        "$DEMO_BUNDLE/Contents/MacOS/OrvaneOgreDemo" "$@" \
        >"$DEMO_DIR/stdout.txt" 2>"$DEMO_DIR/stderr.txt") &
    DEMO_PID=$!
    _demo_log "started pid $DEMO_PID in $DEMO_CWD"
}

_demo_running() { kill -0 "$DEMO_PID" 2>/dev/null; }

demo_wait_window() {
    local deadline
    deadline=$(_demo_deadline 60)
    DEMO_WID=""
    while [ "$(date +%s)" -lt "$deadline" ]; do
        _demo_running || demo_fail "the program ended before its window appeared"
        DEMO_WID=$(xdotool search --name "^OGRE Render Window$" 2>/dev/null | head -1 || true)
        [ -n "$DEMO_WID" ] && break
        sleep 0.2
    done
    [ -n "$DEMO_WID" ] || demo_fail "no window \"OGRE Render Window\" within the time-out"
    _demo_log "window $DEMO_WID"
}

demo_hold() {
    local key=$1 seconds=${2:-$DEMO_HOLD}
    _demo_running || demo_fail "the program is not running (key $key)"
    # The window may be gone while the program is still ending (a slow exit, e.g. under the sanitizers).
    xdotool keydown --window "$DEMO_WID" "$key" 2>/dev/null || true
    sleep "$seconds"
    xdotool keyup --window "$DEMO_WID" "$key" 2>/dev/null || true
}

# Holds KEY, once a second, until the program ends (a key that ends it, or one whose action does) or TIMEOUT
# seconds (default 60) have passed; a slow frame may miss one hold.
demo_hold_until_end() {
    local key=$1 deadline
    deadline=$(_demo_deadline "${2:-60}")
    while _demo_running && [ "$(date +%s)" -lt "$deadline" ]; do
        demo_hold "$key"
        sleep 1
    done
}

# The program's toggles (G, T, R, P, SysRq) wait up to one second of frame time after each other.
demo_toggle() {
    sleep 1.1
    demo_hold "$1"
}

demo_wait_file() {
    local path=$1 deadline
    deadline=$(_demo_deadline "${2:-30}")
    while [ "$(date +%s)" -lt "$deadline" ]; do
        [ -s "$path" ] && return 0
        sleep 0.1
    done
    return 1
}

demo_wait_stderr() {
    local pattern=$1 deadline
    deadline=$(_demo_deadline "${2:-60}")
    while [ "$(date +%s)" -lt "$deadline" ]; do
        grep -Eq "$pattern" "$DEMO_DIR/stderr.txt" 2>/dev/null && return 0
        _demo_running || break
        sleep 0.2
    done
    grep -Eq "$pattern" "$DEMO_DIR/stderr.txt" 2>/dev/null
}

# Screenshots go to the program's working directory: the start folder, or the bundle's Resources once the
# program has changed to it.
_demo_find_screenshot() {
    local name=screenshot_$1.png d
    for d in "$DEMO_CWD" "$DEMO_BUNDLE/Contents/Resources"; do
        if [ -e "$d/$name" ]; then
            echo "$d/$name"
            return 0
        fi
    done
    return 1
}

DEMO_SHOTS=0

demo_screenshot() {
    local next=$((DEMO_SHOTS + 1)) deadline path="" attempt
    deadline=$(_demo_deadline 60)
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
        [ "$(date +%s)" -lt "$deadline" ] || break
        demo_toggle Print
        local wait_until=$(($(date +%s) + 3 * DEMO_TIMEOUT_SCALE))
        while [ "$(date +%s)" -lt "$wait_until" ]; do
            path=$(_demo_find_screenshot "$next") && break
            sleep 0.1
        done
        [ -n "$path" ] && break
    done
    [ -n "$path" ] || demo_fail "no screenshot_$next.png after holding SysRq"
    # Complete once it decodes.
    while ! "$DEMO_IMAGESTAT" stats "$path" >/dev/null 2>&1; do
        [ "$(date +%s)" -lt "$deadline" ] || demo_fail "$path never became a readable image"
        sleep 0.1
    done
    # A slow frame may have let one hold take two pictures: continue from the newest.
    while _demo_find_screenshot $((next + 1)) >/dev/null; do
        next=$((next + 1))
        path=$(_demo_find_screenshot "$next")
    done
    DEMO_SHOTS=$next
    DEMO_SHOT=$path
    _demo_log "screenshot $path"
}

# Pixels that differ between two screenshots outside the excluded rectangle (fractions X0 Y0 X1 Y1).
demo_differing() {
    local out
    out=$("$DEMO_IMAGESTAT" diff "$@") || demo_fail "imagestat diff $*"
    echo "$out" | awk '{print $2}'
}

demo_wait_rest() {
    local previous deadline
    deadline=$(_demo_deadline 60)
    demo_screenshot
    previous=$DEMO_SHOT
    while [ "$(date +%s)" -lt "$deadline" ]; do
        demo_screenshot
        # shellcheck disable=SC2086 # DEMO_EXCLUDE holds several words
        if [ "$(demo_differing "$previous" "$DEMO_SHOT" ${DEMO_EXCLUDE:-})" = 0 ]; then
            return 0
        fi
        previous=$DEMO_SHOT
    done
    demo_fail "the view never came to rest"
}

demo_resize() {
    _demo_running || demo_fail "the program is not running (resize)"
    xdotool windowsize "$DEMO_WID" "$1" "$2" 2>/dev/null || demo_fail "cannot resize window $DEMO_WID"
}

demo_close_window() {
    _demo_running || demo_fail "the program is not running (close)"
    "$DEMO_WMCLOSE" "$DEMO_WID" || demo_fail "cannot send the close request to window $DEMO_WID"
}

# Waits for the program to end by itself; sets DEMO_STATUS.
demo_wait_exit() {
    local deadline
    deadline=$(_demo_deadline "${1:-60}")
    while _demo_running && [ "$(date +%s)" -lt "$deadline" ]; do sleep 0.1; done
    _demo_running && demo_fail "the program did not end"
    DEMO_STATUS=0
    wait "$DEMO_PID" || DEMO_STATUS=$?
    DEMO_PID=""
    _demo_log "program ended with status $DEMO_STATUS"
}

# A run that is expected to end by itself (a start-up failure): its standard error goes to DEMO_ERR.
demo_run_to_end() {
    demo_start "$@"
    demo_wait_exit 60
    DEMO_ERR=$(cat "$DEMO_DIR/stderr.txt")
    _demo_cleanup
    DEMO_DIR=""
}

demo_expect_failure() {
    local name=$1
    DEMO_PREPARE=$2
    shift 2
    demo_run_to_end "$@"
    DEMO_PREPARE=""
    [ "$DEMO_STATUS" = 1 ] || demo_fail "$name: exit status $DEMO_STATUS, not 1: $DEMO_ERR"
}

demo_expand() {
    local text=${1//\$B/$DEMO_BUNDLE}
    echo "${text//\$C/$DEMO_CWD}"
}

demo_quit() {
    local deadline
    deadline=$(_demo_deadline 60)
    while _demo_running && [ "$(date +%s)" -lt "$deadline" ]; do
        demo_hold Escape
        local until_=$(($(date +%s) + 5))
        while _demo_running && [ "$(date +%s)" -lt "$until_" ]; do sleep 0.1; done
    done
    _demo_running && demo_fail "the program did not end after Escape"
    demo_wait_exit
}
