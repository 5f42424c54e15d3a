#!/usr/bin/env bash
# A bundle whose media lack one of the program's overlay scripts ends the run at start-up with a message that
# names the missing overlay, the script that defines it and the resource locations looked in, and status 1
# (it used to crash without a word).
set -euo pipefail
source "$(dirname "$0")/driver.sh"
BUILD=$1

# expect_missing NAME PREPARE FRAGMENT...: the run ends with status 1 and a message holding every FRAGMENT
# ("$B" stands for the bundle copy's path).
expect_missing() {
    local name=$1 prepare=$2 fragment
    shift 2
    demo_expect_failure "$name" "$prepare" "$BUILD"
    for fragment in "$@"; do
        fragment=$(demo_expand "$fragment")
        [[ $DEMO_ERR == *"$fragment"* ]] || demo_fail "$name: the message does not hold \"$fragment\": $DEMO_ERR"
    done
    _demo_log "$name: status 1"
}

expect_missing "no OrvaneTester.overlay" "rm media/OrvaneTester.overlay" \
    'An exception has occured: ItemIdentityException: The overlay "OrvaneTester/CameraOverlay" is missing: no overlay script defines it (the program'"'"'s is "OrvaneTester.overlay"); looked in the resource locations $B/Contents/Resources/media'
expect_missing "no Core.overlay" "rm media/Core.overlay" \
    'The overlay "Core/DebugOverlay" is missing: no overlay script defines it (the program'"'"'s is "Core.overlay"); looked in the resource locations $B/Contents/Resources/media'
expect_missing "empty resources.cfg" ": >resources.cfg" \
    'The overlay "Core/DebugOverlay" is missing' 'looked in no resource location ("resources.cfg" lists none)'
echo "e2e: missing overlay test passed"
