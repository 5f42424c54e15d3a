#!/usr/bin/env bash
# A working folder that cannot be written costs the user no session: E (which saves "<problem>.png") and SysRq
# (which saves "screenshot_<n>.png") report the failure on standard error and the run goes on; once the
# folder can be written again, both save, and the screenshot takes the number that could not be saved.
#
# The bundle's Resources folder (the working folder) is made really unwritable before the start: a read-only
# bind mount as root (a mode without write permission does not stop root), that mode otherwise. Where root
# may not mount, folders of the images' names stand in their way instead.
set -euo pipefail
source "$(dirname "$0")/driver.sh"
source "$(dirname "$0")/search_lines.sh"
BUILD=$1
IMAGE=computer.office.pb.any.png

# Sets LOCK (how the folder was locked) and locks the folder "$1".
lock() {
    if [ "$(id -u)" = 0 ]; then
        if mount --bind "$1" "$1" 2>/dev/null; then
            LOCK=mount
            mount -o remount,ro,bind "$1" "$1" && return 0
        fi
        LOCK=folders
        mkdir "$1/$IMAGE" "$1/screenshot_1.png"
    else
        LOCK=mode
        chmod a-w "$1"
    fi
}
unlock() {
    case ${LOCK:-} in
    mount) mount -o remount,rw,bind "$1" "$1" ;;
    folders) rmdir "$1/$IMAGE" "$1/screenshot_1.png" ;;
    mode) chmod u+w "$1" ;;
    esac
}
finish() {
    if [ -n "$DEMO_PID" ]; then kill "$DEMO_PID" 2>/dev/null || true; wait "$DEMO_PID" 2>/dev/null || true; fi
    DEMO_PID=""
    if [ "${LOCK:-}" = mount ]; then umount -l "$RESOURCES" 2>/dev/null || true; else unlock "$RESOURCES" 2>/dev/null || true; fi
    _demo_cleanup
}

DEMO_PREPARE='lock "$PWD"'
demo_start "$BUILD"
RESOURCES=$DEMO_BUNDLE/Contents/Resources
trap finish EXIT
[ "$LOCK" != folders ] && touch "$RESOURCES/probe" 2>/dev/null && demo_fail "the Resources folder is still writable ($LOCK)"
_demo_log "Resources folder locked ($LOCK)"
demo_wait_window
demo_wait_stderr "^using Ogre AABBs$" 60 || demo_fail "the program did not start up"

demo_press_until e grep -Fq "Could not save $IMAGE in $RESOURCES: " "$DEMO_DIR/stderr.txt"
demo_toggle Print
demo_wait_stderr "^Could not save screenshot_1.png in $RESOURCES: " 30 || demo_fail "no message for the failed screenshot"
sleep 1
_demo_running || demo_fail "the program ended after the failed saves"
xdotool search --name "^OGRE Render Window$" >/dev/null || demo_fail "the window is gone after the failed saves"
! grep -q "An exception has occured" "$DEMO_DIR/stderr.txt" || demo_fail "a failed save ended the run"

unlock "$RESOURCES"
demo_press_until e test -s "$RESOURCES/$IMAGE"
while ! "$DEMO_IMAGESTAT" stats "$RESOURCES/$IMAGE" >/dev/null 2>&1; do sleep 0.1; done
demo_screenshot
[ "$DEMO_SHOT" = "$RESOURCES/screenshot_1.png" ] || demo_fail "the first saved screenshot is $DEMO_SHOT"

demo_quit
[ "$DEMO_STATUS" = 0 ] || demo_fail "exit status $DEMO_STATUS after Escape"
echo "e2e: unwritable folder test passed ($LOCK)"
