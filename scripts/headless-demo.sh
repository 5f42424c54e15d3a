#!/usr/bin/env bash
# The program's main job without a user: start it in a window with a scene and its problem, press F to search
# the best view, save the window as it shows the view and again with the camera overlay hidden (H), print the
# lines of the last search (the one whose view the pictures show) and the images' paths, end with Escape.
#
# Usage: headless-demo.sh BUILD_DIR [program options...]
#        headless-demo.sh BUILD_DIR --all [program options...]
#
# With --all it does this for each of the four built-in scenes with its problem (the options, e.g. -maxTime 160,
# go to every run) and writes a contact sheet of the four views without the overlay, each captioned with its
# scene and satisfaction. A relative -scene or -problem file is read from the folder this script was started in.
# Images are copied to BUILD_DIR/demo-views/ as <scene>.png (as shown) and <scene>.plain.png (without the
# overlay), <scene> being the built-in scene's name or the scene file's name without its folders; the sheet is
# BUILD_DIR/demo-views/contact-sheet.png. Each run's standard output and error, logs and screenshots stay in a
# folder of BUILD_DIR/demo-runs/, whose copy of the bundle is removed once the run has succeeded (a failed run
# keeps it, to be run again by hand, and ends with the program's reason and that folder's path). Only the newest
# 20 run folders stay, and only the newest 3 failed runs keep their bundle copy (prune_runs).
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

# The program's options that take the next word as their value, whatever it is (parseCommandLine in
# OgreDemo/Demo.cpp); every other word stands alone. Walking the words as the program does tells which word is the
# value of a -scene or a -problem.
valued_options=" -scene -problem -testFile -maxSat -checkAccuracy -repetitions -particles -maxTime -randomParticles "
resources=$build/OrvaneOgreDemo.app/Contents/Resources

# The program starts in a run folder of its own, so a file named on the command line is made absolute here when
# it names something in the caller's folder, or nothing in the bundle's Resources folder and its media either (a
# mistyped name is then reported where the caller meant it, not in the run folder). Anything else stays as it
# is: an absolute path, a built-in scene's name, the name of a file in Resources that the caller's folder lacks.
# Sets CALLER_VALUE.
from_caller() {
    local option=$1 value=$2
    CALLER_VALUE=$value
    [[ $value == /* || -z $value ]] && return 0
    [ "$option" = -scene ] && [[ " ${builtin_scenes[*]} " == *" $value "* ]] && return 0
    if [ -e "$value" ] || { [ ! -e "$resources/$value" ] && [ ! -e "$resources/media/$value" ]; }; then
        while [[ $value == ./* ]]; do value=${value#./}; done
        CALLER_VALUE=${PWD%/}/$value
    fi
}

# Sets WORDS to the given program words, each -scene and -problem value through from_caller when the first
# argument is "convert", WORDS_SCENE to the scene the program loads (the last -scene, or office) and
# WORDS_MAXTIME to the search's budget in milliseconds (the last -maxTime, or 40).
read_words() {
    local convert=$1 i=2 word
    WORDS=()
    WORDS_SCENE=office
    WORDS_MAXTIME=40
    while [ "$i" -le $# ]; do
        word=${!i}
        WORDS+=("$word")
        i=$((i + 1))
        if [[ $valued_options != *" $word "* ]] || [ "$i" -gt $# ]; then
            continue
        fi
        CALLER_VALUE=${!i}
        case $word in -scene | -problem) [ "$convert" = convert ] && from_caller "$word" "$CALLER_VALUE" ;; esac
        [ "$word" = -scene ] && WORDS_SCENE=$CALLER_VALUE
        [ "$word" = -maxTime ] && WORDS_MAXTIME=$CALLER_VALUE
        WORDS+=("$CALLER_VALUE")
        i=$((i + 1))
    done
}

# The pictures' name for a scene: a built-in scene's name, else the file's name without its folders, with each
# byte but ASCII letters, digits, ".", "_" and "-" made "_" (so that no value makes a path out of demo-views/).
picture_name() {
    local name=$1
    while [[ $name == */ ]]; do name=${name%/}; done
    name=${name##*/}
    # Byte by byte, so that a name is the same whatever the locale.
    name=$(printf '%s' "$name" | LC_ALL=C tr -c 'A-Za-z0-9._-' _)
    [[ $name =~ ^\.*$ ]] && name=scene
    echo "$name"
}

# The lines of the run's last search: every frame that sees F held searches again, and the camera, so the
# picture, shows the last one's view.
last_search() {
    grep -E "^(Solving problem |Problem solved in )" "$DEMO_DIR/stderr.txt" | tail -2
}

# A failed run's bundle copy is about 20 MB and a user tries many times, so demo-runs/ is kept to the newest
# runs_kept run folders, of which only the newest bundles_kept failed runs keep their copy; an older failed run
# keeps its output and logs, which say why it failed.
runs_kept=20
bundles_kept=3

# Prunes DEMO_RUNS_DIR at the end of a run, its own folder counted. Another main job's run folder is not to be
# touched, whatever its age: every job holds a shared lock on demo-runs/ from its start, before it makes a folder
# there (the program and the driver's helpers inherit it, so a program that outlived its job still holds it), and
# a run prunes only while its job holds the lock alone; one that ends while another job runs leaves it to a later
# run. Newest is by the folder's modification time, which a failed run's folder gets at its start and a
# succeeded one's at its end. Only real folders named as the driver names them are looked at, never through a
# link.
prune_runs() {
    local entry time folder runs=0 bundles=0 trying
    # A failed try for the lock alone drops the shared one until it is taken again (flock(2)), and in between
    # another job's try would succeed and could prune this run's folder: jobs try one at a time.
    exec {trying}>>"$DEMO_RUNS_DIR/.prune.lock"
    flock -x "$trying"
    if flock -n -x "$runs_lock"; then
        while IFS= read -r -d '' entry; do
            time=${entry%% *}
            folder=${entry#* }
            runs=$((runs + 1))
            if [ "$runs" -gt "$runs_kept" ]; then
                rm -rf -- "$folder" || true
            elif [ -d "$folder/OrvaneOgreDemo.app" ]; then
                bundles=$((bundles + 1))
                if [ "$bundles" -gt "$bundles_kept" ]; then
                    rm -rf -- "$folder/OrvaneOgreDemo.app" || true
                    # Removing an entry dates the folder now, which would make it the newest run next time.
                    touch -d "@$time" -- "$folder" || true
                fi
            fi
        done < <(find "$DEMO_RUNS_DIR" -mindepth 1 -maxdepth 1 -type d -name 'orvane-run.*' -printf '%T@ %p\0' |
            sort -z -r -n)
    fi
    flock -s "$runs_lock"
    exec {trying}>&-
}

mkdir -p "$DEMO_RUNS_DIR"
exec {runs_lock}>>"$DEMO_RUNS_DIR/.lock"
flock -s "$runs_lock"
# A failed run ends at an exit of the driver's, and prunes there, once the driver has ended the program.
DEMO_AT_EXIT=prune_runs

# The camera panel's rectangle in the window (fractions, origin top left), which H hides.
overlay_region=(0 0 0.6 0.28)

# One run with the given program options; sets VIEW_SHOWN, VIEW_PLAIN, VIEW_SAT and prints what it did.
one_view() {
    local scene
    read_words keep "$@"
    scene=$(picture_name "$WORDS_SCENE")
    DEMO_SHOTS=0
    SOLVED_COUNT=0
    demo_start "$build" "$@"
    demo_wait_window
    demo_wait_stderr "^using (Ogre|Bullet) AABBs$" 120 || demo_fail "the program did not start up"
    DEMO_SOLVE_MS=$WORDS_MAXTIME demo_solve
    # Let the moved camera's frame reach the window before it is saved.
    sleep 1
    # A search that scored no view leaves the camera where it was and says why on the line after the result.
    if grep -q "^No view was evaluated: " "$DEMO_DIR/stderr.txt"; then
        last_search
        demo_fail "$(grep "^No view was evaluated: " "$DEMO_DIR/stderr.txt" | tail -1)"
    fi
    demo_screenshot
    local shown=$DEMO_SHOT
    demo_toggle h
    sleep 1
    demo_screenshot
    local plain=$DEMO_SHOT
    # The same view, only the overlay gone: a difference outside the panel means that something moved.
    [ "$(demo_differing "$shown" "$plain" --region "${overlay_region[@]}")" -gt 0 ] ||
        demo_fail "H left the camera overlay in the picture: nothing changed in its panel, as when a scene object in \
render queue 101 to 105 is drawn over the overlays there"
    [ "$(demo_differing "$shown" "$plain" --exclude "${overlay_region[@]}")" = 0 ] ||
        demo_fail "the view changed between the two pictures"
    demo_quit
    # What the program reported of the command line (skipped words, values not taken), then the search.
    grep -E '^(Ignored "|The options are |"-)' "$DEMO_DIR/stderr.txt" || true
    last_search
    [ "$DEMO_STATUS" = 0 ] || demo_fail "the program ended with status $DEMO_STATUS"
    VIEW_SAT=$(last_search | sed -n 's/^Problem solved in .* with sat //p')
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
    prune_runs
}

all=""
if [ "${1:-}" = --all ]; then
    all=1
    shift
fi
read_words convert "$@"
set -- ${WORDS[@]+"${WORDS[@]}"}
if [ -z "$all" ]; then
    one_view "$@"
    exit 0
fi
sheet_args=()
for scene in "${builtin_scenes[@]}"; do
    echo "== $scene"
    one_view -scene "$scene" -problem "${builtin_problem[$scene]}" "$@"
    sheet_args+=("$scene: sat $VIEW_SAT" "$VIEW_PLAIN")
done
"$build/tools/contactsheet/contactsheet" "$views/contact-sheet.png" 2 400 "${sheet_args[@]}"
echo "The contact sheet: $views/contact-sheet.png"
