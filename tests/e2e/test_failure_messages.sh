#!/usr/bin/env bash
# Start-up failures say what is wrong: a scene file that TinyXML cannot read gets TinyXML's reason (and its
# row and column when it knows them); a run without a render system says which configuration file is missing
# or which render system is unknown; a relative "-problem" path found nowhere says where it was looked for.
# A relative "-problem" path is read from the folder the program was started in when it names a file there,
# and E saves the view beside it. A time budget that is no finite number above 0, a particle count beyond an
# int and an empty "-problem" are refused; a "-problem" folder is called one; a problem without properties, or
# with a number that is not finite, is refused.
set -euo pipefail
source "$(dirname "$0")/driver.sh"
BUILD=$1

# expect_message NAME PREPARE LINE [program options...]: the run ends with status 1 and LINE ("$B" stands for
# the bundle copy's path, "$C" for the folder it starts in) begins a line of its standard error.
expect_message() {
    local name=$1 prepare=$2 line=$3
    shift 3
    demo_expect_failure "$name" "$prepare" "$BUILD" "$@"
    line=$(demo_expand "$line")
    grep -Fq -- "$line" <<<"$DEMO_ERR" && [[ $(grep -F -- "$line" <<<"$DEMO_ERR") == "$line"* ]] ||
        demo_fail "$name: no line beginning \"$line\": $DEMO_ERR"
    _demo_log "$name: $line"
}

SCENE_FAILURE="An exception has occured: InvalidStateException: Unable to load Diorama scene file:"
expect_message "empty scene" ": >empty.scene" "$SCENE_FAILURE empty.scene (Error document empty) in DioramaScene::Load" \
    -scene empty.scene
expect_message "binary scene" "printf '\\x89PNG\\r\\n\\x1a\\n\\x00\\x00' >binary.scene" \
    "$SCENE_FAILURE binary.scene (Error document empty: the text does not begin with XML markup) in DioramaScene::Load" \
    -scene binary.scene
# A scene cut off in its fourth line, inside an element's name.
expect_message "truncated scene" "printf '<scene formatVersion=\"1.0\">\\n  <nodes>\\n    <node name=\"a\">\\n      <posi' >cut.scene" \
    "$SCENE_FAILURE cut.scene (Failed to read Element name at row 4, column 8) in DioramaScene::Load" \
    -scene cut.scene
NO_RENDER_SYSTEM="An exception has occured: InvalidStateException: Cannot initialise - no render system has been selected:"
R='$B/Contents/Resources'
expect_message "missing ogre.cfg" "rm ogre.cfg" "$NO_RENDER_SYSTEM \"$R/ogre.cfg\" does not exist in TestApp::configure"
expect_message "empty ogre.cfg" ": >ogre.cfg" \
    "$NO_RENDER_SYSTEM \"$R/ogre.cfg\" names no render system (a line \"Render System=<name>\") in TestApp::configure"
expect_message "unknown render system" "sed -i 's/^Render System=.*/Render System=Vulkan Rendering Subsystem/' ogre.cfg" \
    "$NO_RENDER_SYSTEM \"$R/ogre.cfg\" names the render system \"Vulkan Rendering Subsystem\", which no plug-in of \"$R/plugins.cfg\" provides (they provide \"OpenGL Rendering Subsystem\") in TestApp::configure"
expect_message "missing plugins.cfg" "rm plugins.cfg" "$NO_RENDER_SYSTEM \"$R/plugins.cfg\" does not exist in TestApp::configure"
expect_message "empty plugins.cfg" ": >plugins.cfg" "$NO_RENDER_SYSTEM \"$R/plugins.cfg\" loads no render system in TestApp::configure"
expect_message "missing problem" "" \
    "The run failed: std::runtime_error: The problem file \"p/nosuch.pb.any\" does not exist: looked for \"\$C/p/nosuch.pb.any\" (from the folder the program was started in) and \"$R/p/nosuch.pb.any\" (from the Resources folder)" \
    -problem p/nosuch.pb.any
# A budget that cannot pay for one evaluation is refused before the search is ever asked for.
for budget in 0 -5 nan inf; do
    expect_message "-maxTime $budget" "" \
        "The run failed: std::invalid_argument: \"-maxTime $budget\": the search needs a time budget that is a finite number of milliseconds above 0" \
        -maxTime "$budget"
done
# A count beyond an int would wrap round into another count (4294967297 into 1) and search with it, and one
# above 2^24 reaches the library's float as another count (2147483647 as 2^31, no count at all).
for count in 4294967297 2147483647; do
    expect_message "-particles $count" "" \
        "The run failed: std::invalid_argument: \"-particles $count\": the search takes at most 16777216 particles" \
        -particles $count
done
# An empty name would be looked for as the folder the program started in, one of the run's own.
expect_message "empty -problem" "" "The run failed: std::invalid_argument: \"-problem\" is empty: it takes a problem file" \
    -problem ""
expect_message "problem that is a folder" "mkdir folder.pb.any" \
    "The run failed: G3D::ParseError: Could not read file: folder.pb.any: it is a folder, not a regular file" \
    -problem folder.pb.any
# A problem with nothing to search for, and a number that no view can be scored against, are refused before
# the first F: the search would find no view, or every view would read 0 for the wish.
expect_message "problem without properties" \
    "sed '/^    properties = {/,\$d' computer.office.pb.any >empty.pb.any && printf '    properties = {}\\n}\\n' >>empty.pb.any" \
    "The run failed: std::runtime_error: The problem file \"empty.pb.any\" holds no properties (its \"properties\" table is empty), so there is nothing to search for" \
    -problem empty.pb.any
expect_message "framing corner that is no number" \
    "sed 's/min = Vector2(0.2, 0.35)/min = Vector2(nan, 0.35)/' computer.office.pb.any >nan.pb.any" \
    "The run failed: G3D::ParseError: nan.pb.any:40(27): Property \"computerCentred\" has \"min\".x = nan; it must be a number (inf, -inf or one beyond a float's range leaves that side unbounded)" \
    -problem nan.pb.any

# A problem of the user's own, beside the folder the program is started in, read by its relative path; E
# writes its image beside it.
source "$(dirname "$0")/search_lines.sh"
DEMO_PREPARE='mkdir -p "$DEMO_CWD/mine" && cp computer.office.pb.any "$DEMO_CWD/mine/desk.pb.any"'
demo_start "$BUILD" -problem mine/desk.pb.any
DEMO_PREPARE=""
demo_wait_window
demo_wait_stderr "^using Ogre AABBs$" 60 || demo_fail "the run with a problem of the start folder did not start up"
demo_solve
expect_solved mine/desk.pb.any \
    "20 particles, 1.00 sat threshold, 0.0 random particles, 40.0 msecs max time, 1.00 c1, 1.00 c2, 1.00 w_init, 0.00 w_end"
demo_press_until e demo_wait_file "$DEMO_CWD/mine/desk.pb.any.png" 1
! grep -q "^Could not save" "$DEMO_DIR/stderr.txt" || demo_fail "E could not save: $(grep "^Could not save" "$DEMO_DIR/stderr.txt")"
demo_quit
[ "$DEMO_STATUS" = 0 ] || demo_fail "exit status $DEMO_STATUS after Escape"
echo "e2e: failure messages test passed"
