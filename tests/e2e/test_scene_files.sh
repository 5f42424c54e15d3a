#!/usr/bin/env bash
# "-scene" reads a relative scene file as "-problem" does: from the folder the program was started in when it
# names a file there, else from the Resources folder; the built-in names stay built in. A scene file read from
# the start folder loads as the same file read from the Resources folder by name (its meshes with the same
# bounds), and F searches in it. A scene that is neither built in nor a file ends the run with the loader's
# line, then one that names the built-in scenes and where the file was looked for.
set -euo pipefail
source "$(dirname "$0")/driver.sh"
source "$(dirname "$0")/search_lines.sh"
BUILD=$1

# The scene's lines of a run that has started up, ended with Escape.
scene_lines() {
    demo_wait_window
    demo_wait_stderr "^using Ogre AABBs$" 60 || demo_fail "$1: the run did not start up"
    SCENE_LINES=$(grep "^Scene AABB" "$DEMO_DIR/stderr.txt")
}

DEMO_PREPARE='cp house.scene "$DEMO_CWD/myhouse.scene"'
demo_start "$BUILD" -scene myhouse.scene -problem sofa.house.pb.any
DEMO_PREPARE=""
scene_lines "scene of the start folder"
from_start=$SCENE_LINES
demo_solve
expect_solved sofa.house.pb.any \
    "20 particles, 1.00 sat threshold, 0.0 random particles, 40.0 msecs max time, 1.00 c1, 1.00 c2, 1.00 w_init, 0.00 w_end"
demo_quit
[ "$DEMO_STATUS" = 0 ] || demo_fail "scene of the start folder: exit status $DEMO_STATUS after Escape"
_demo_cleanup
_demo_log "scene of the start folder: $SOLVED_LINE"

demo_start "$BUILD" -scene house.scene -problem sofa.house.pb.any
scene_lines "scene of the Resources folder"
demo_quit
[ "$SCENE_LINES" = "$from_start" ] ||
    demo_fail "the start folder's copy of house.scene loaded as \"$from_start\", the Resources folder's as \"$SCENE_LINES\""
_demo_cleanup

demo_expect_failure "typo of a built-in name" "" "$BUILD" -scene House
expected="An exception has occured: FileNotFoundException: Could not open XML file: House in DioramaUtilities::LoadXmlDocument at "
note=$(demo_expand "\"-scene House\" names no built-in scene (office, city, house, 1984; compared exactly) and no scene file: looked for \"\$C/House\" (from the folder the program was started in) and \"\$B/Contents/Resources/House\" (from the Resources folder)")
[ "$(wc -l <<<"$DEMO_ERR")" = 2 ] || demo_fail "typo of a built-in name: not two lines: $DEMO_ERR"
[[ $(sed -n 1p <<<"$DEMO_ERR") == "$expected"* ]] || demo_fail "typo of a built-in name: first line: $DEMO_ERR"
[ "$(sed -n 2p <<<"$DEMO_ERR")" = "$note" ] || demo_fail "typo of a built-in name: second line is not \"$note\": $DEMO_ERR"
_demo_log "typo of a built-in name: $note"
echo "e2e: scene files test passed"
