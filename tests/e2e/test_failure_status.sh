#!/usr/bin/env bash
# A run that fails reports it in its exit status: every run that Ogre ends ("An exception has occured: ...")
# exits with 1, with that one message line on standard error; a run that the user ends with Q exits with 0
# (Escape and closing the window: test_program_window.sh, test_window_close.sh).
set -euo pipefail
source "$(dirname "$0")/driver.sh"
BUILD=$1

# expect_failure NAME FRAGMENT PREPARE [program options...]: the run ends by itself with status 1 and one
# line "An exception has occured: ..." that holds FRAGMENT.
expect_failure() {
    local name=$1 fragment=$2 prepare=$3
    shift 3
    demo_expect_failure "$name" "$prepare" "$BUILD" "$@"
    [ "$(grep -c "^An exception has occured: " <<<"$DEMO_ERR")" = 1 ] ||
        demo_fail "$name: no single line \"An exception has occured: \": $DEMO_ERR"
    [[ $DEMO_ERR == *"$fragment"* ]] || demo_fail "$name: the message does not hold \"$fragment\": $DEMO_ERR"
    _demo_log "$name: status 1"
}

expect_failure "missing scene" "nosuch.scene" "" -scene nosuch.scene
expect_failure "scene naming a missing mesh" "Nosuch.mesh" \
    "sed 's/\"Box.mesh\"/\"Nosuch.mesh\"/' office.scene >nomesh.scene" -scene nomesh.scene
expect_failure "empty scene" "empty.scene" ": >empty.scene" -scene empty.scene
expect_failure "binary scene" "binary.scene" "printf '\\x89PNG\\r\\n\\x1a\\n\\x00\\x00\\x00\\rIHDR' >binary.scene" \
    -scene binary.scene
expect_failure "truncated scene" "cut.scene" "head -c 300 office.scene >cut.scene" -scene cut.scene
expect_failure "missing ogre.cfg" "no render system" "rm ogre.cfg"
expect_failure "empty ogre.cfg" "no render system" ": >ogre.cfg"
expect_failure "missing plugins.cfg" "no render system" "rm plugins.cfg"
expect_failure "empty plugins.cfg" "no render system" ": >plugins.cfg"
expect_failure "missing resources.cfg" "resources.cfg" "rm resources.cfg"
expect_failure "unknown render system" "no render system" \
    "sed -i 's/^Render System=.*/Render System=Vulkan Rendering Subsystem/' ogre.cfg"

# Q ends the run as Escape does.
demo_start "$BUILD"
demo_wait_window
demo_wait_stderr "^using Ogre AABBs$" 60 || demo_fail "the program did not start up"
demo_hold_until_end q
demo_wait_exit
[ "$DEMO_STATUS" = 0 ] || demo_fail "exit status $DEMO_STATUS after Q"
echo "e2e: failure status test passed"
