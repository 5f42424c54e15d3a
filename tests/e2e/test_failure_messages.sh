#!/usr/bin/env bash
# Start-up failures say what is wrong: a scene file that TinyXML cannot read gets TinyXML's reason (and its
# row and column when it knows them).
set -euo pipefail
source "$(dirname "$0")/driver.sh"
BUILD=$1

# expect_message NAME PREPARE LINE [program options...]: the run ends with status 1 and LINE ("$B" stands for
# the bundle copy's path) begins a line of its standard error.
expect_message() {
    local name=$1 line
    DEMO_PREPARE=$2
    line=$3
    shift 3
    demo_run_to_end "$BUILD" "$@"
    DEMO_PREPARE=""
    line=${line//\$B/$DEMO_BUNDLE}
    [ "$DEMO_STATUS" = 1 ] || demo_fail "$name: exit status $DEMO_STATUS, not 1: $DEMO_ERR"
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
echo "e2e: failure messages test passed"
