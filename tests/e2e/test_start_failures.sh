#!/usr/bin/env bash
# Runs that cannot start end by themselves with a message: a scene name that is no file is Ogre's failure
# (main's message, status 0); a problem file with a syntax error, or none at all, ends the run with a message
# that names the file (and the line) and a non-zero status.
set -euo pipefail
source "$(dirname "$0")/driver.sh"

# Starts the program with the options, waits for it to end; sets DEMO_STATUS and ERR.
run_to_end() {
    demo_start "$BUILD" "$@"
    demo_wait_exit 60
    ERR=$(cat "$DEMO_DIR/stderr.txt")
    _demo_cleanup
}
BUILD=$1

run_to_end -scene nosuch
[ "$DEMO_STATUS" = 0 ] || demo_fail "exit status $DEMO_STATUS for a missing scene"
[[ $ERR == *"An exception has occured: "*nosuch* ]] || demo_fail "missing scene: $ERR"

problem=$(mktemp "${TMPDIR:-/tmp}/broken.XXXXXX.pb.any")
trap 'rm -f "$problem"; _demo_cleanup' EXIT
sed '12s/.*/        t3 = { name = "desk" ,, },/' "$BUILD/OrvaneOgreDemo.app/Contents/Resources/computer.office.pb.any" \
    >"$problem"
run_to_end -problem "$problem"
[ "$DEMO_STATUS" != 0 ] || demo_fail "status 0 for a problem file with a syntax error"
[[ $ERR == *"$problem:12("* ]] || demo_fail "the syntax error's message names no file and line: $ERR"

run_to_end -problem nosuch.pb.any
[ "$DEMO_STATUS" != 0 ] || demo_fail "status 0 for a missing problem file"
[[ $ERR == *"File does not exist: nosuch.pb.any"* ]] || demo_fail "missing problem file: $ERR"
echo "e2e: start failures test passed"
