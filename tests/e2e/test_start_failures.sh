#!/usr/bin/env bash
# Runs that cannot start end by themselves with a message and status 1: a scene name that is no file is
# Ogre's failure (main's message); a problem file with a syntax error, or none at all, ends the run with a
# message that names the file (and the line).
set -euo pipefail
source "$(dirname "$0")/driver.sh"
BUILD=$1

demo_expect_failure "missing scene" "" "$BUILD" -scene nosuch
[[ $DEMO_ERR == *"An exception has occured: "*nosuch* ]] || demo_fail "missing scene: $DEMO_ERR"

problem=$(mktemp "${TMPDIR:-/tmp}/broken.XXXXXX.pb.any")
sed '12s/.*/        t3 = { name = "desk" ,, },/' "$BUILD/OrvaneOgreDemo.app/Contents/Resources/computer.office.pb.any" \
    >"$problem"
demo_expect_failure "problem file with a syntax error" "" "$BUILD" -problem "$problem"
rm -f "$problem"
[[ $DEMO_ERR == *"$problem:12("* ]] || demo_fail "the syntax error's message names no file and line: $DEMO_ERR"

demo_expect_failure "missing problem file" "" "$BUILD" -problem nosuch.pb.any
[[ $DEMO_ERR == *'The problem file "nosuch.pb.any" does not exist'* ]] || demo_fail "missing problem file: $DEMO_ERR"
echo "e2e: start failures test passed"
