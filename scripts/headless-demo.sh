#!/usr/bin/env bash
# The program's main job without a user: start it in a window with a scene and its problem, press F to search
# the best view, save the window as it shows the view and again with the camera overlay hidden (H), print the
# search lines and the images' paths, end with Escape.
#
# Usage: headless-demo.sh BUILD_DIR [program options...]
#        headless-demo.sh BUILD_DIR --all [program options...]
#
# With --all it does this for each of the four built-in scenes with its problem (the options, e.g. -maxTime 160,
# go to every run) and writes a contact sheet of the four views without the overlay, each captioned with its
# scene and satisfaction. Images are copied to BUILD_DIR/demo-views/ as <scene>.png (as shown) and
# <scene>.plain.png (without the overlay); the sheet is BUILD_DIR/demo-views/contact-sheet.png. Each run's
# standard output and error, logs and screenshots stay in a folder of BUILD_DIR/demo-runs/, whose copy of the
# bundle is removed once the run has succeeded (a failed run keeps it, to be run again by hand).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
shift
source "$root/tests/e2e/driver.sh"
source "$root/tests/e2e/search_lines.sh"
DEMO_RUNS_DIR=$build/demo-runs
DEMO_KEEP=1
views=$build/demo-views
mkdir -p "$views"

# The built-in scenes and the problem each ships with.
builtin_scenes=(office city house 1984)
declare -A builtin_problem=([office]=computer.office.pb.any [city]=tower.city.pb.any [house]=sofa.house.pb.any
    [1984]=wendle.1984.pb.any)

# The camera panel's rectangle in the window (fractions, origin top left), which H hides.
overlay_region=(0 0 0.6 0.28)

# One run with the given program options; sets VIEW_SHOWN, VIEW_PLAIN, VIEW_SAT and prints what it did.
one_view() {
    local scene=office arg previous=""
    for arg in "$@"; do
        [ "$previous" = -scene ] && scene=$arg
        previous=$arg
    done
    DEMO_SHOTS=0
    SOLVED_COUNT=0
    demo_start "$build" "$@"
    demo_wait_window
    demo_wait_stderr "^using (Ogre|Bullet) AABBs$" 120 || demo_fail "the program did not start up"
    demo_solve
    # Let the moved camera's frame reach the window before it is saved.
    sleep 1
    demo_screenshot
    local shown=$DEMO_SHOT
    demo_toggle h
    sleep 1
    demo_screenshot
    local plain=$DEMO_SHOT
    # The same view, only the overlay gone: a difference outside the panel means that something moved.
    [ "$(demo_differing "$shown" "$plain" --region "${overlay_region[@]}")" -gt 0 ] ||
        demo_fail "H left the camera overlay in the picture"
    [ "$(demo_differing "$shown" "$plain" --exclude "${overlay_region[@]}")" = 0 ] ||
        demo_fail "the view changed between the two pictures"
    demo_quit
    grep -E "^(Solving problem |Problem solved in )" "$DEMO_DIR/stderr.txt" | head -2
    if [ "$DEMO_STATUS" != 0 ]; then
        cat "$DEMO_DIR/stderr.txt" >&2
        echo "The program ended with status $DEMO_STATUS." >&2
        exit "$DEMO_STATUS"
    fi
    VIEW_SAT=$(grep -m1 "^Problem solved in " "$DEMO_DIR/stderr.txt" | sed 's/.* with sat //')
    VIEW_SHOWN=$views/$scene.png
    VIEW_PLAIN=$views/$scene.plain.png
    cp "$shown" "$VIEW_SHOWN"
    cp "$plain" "$VIEW_PLAIN"
    # The run folder keeps what the run wrote (output, logs, its pictures) but not its 19 MB copy of the bundle.
    mv "$DEMO_BUNDLE/Contents/Resources/"*.png "$DEMO_DIR/"
    rm -rf "$DEMO_BUNDLE"
    echo "The best view found: $VIEW_SHOWN"
    echo "Without the camera overlay: $VIEW_PLAIN"
    echo "Program output and logs: $DEMO_DIR"
    _demo_cleanup
    trap - EXIT
}

if [ "${1:-}" != --all ]; then
    one_view "$@"
    exit 0
fi
shift
sheet_args=()
for scene in "${builtin_scenes[@]}"; do
    echo "== $scene"
    one_view -scene "$scene" -problem "${builtin_problem[$scene]}" "$@"
    sheet_args+=("$scene: sat $VIEW_SAT" "$VIEW_PLAIN")
done
"$build/tools/contactsheet/contactsheet" "$views/contact-sheet.png" 2 400 "${sheet_args[@]}"
echo "The contact sheet: $views/contact-sheet.png"
