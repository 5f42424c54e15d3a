#!/usr/bin/env bash
# A failed run of the main job ends with the program's reason, then the kept run folder's path, after Ogre's log:
# a scene read from the caller's folder by a relative path with a problem whose targets it lacks (the scene report
# comes before the reason), a mistyped relative problem path or bare name, reported as the caller's path, and a
# search that scored no view (camera bounds whose corners are swapped), which leaves no best view to show; and a
# view that a scene object in render queue 101 covers, drawn over the overlays, so that H changes nothing in the
# camera panel.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
resources=$build/OrvaneOgreDemo.app/Contents/Resources

caller=$(mktemp -d "${TMPDIR:-/tmp}/orvane-caller.XXXXXX")
trap 'rm -rf "$caller"' EXIT
mkdir -p "$caller/mine"
cp "$resources/house.scene" "$caller/mine/rooms.scene"
cp "$resources/computer.office.pb.any" "$caller/mine/table.office.pb.any"
sed 's/AABox(Vector3(-480, -130, -200), Vector3(480, 130, 560))/AABox(Vector3(480, 130, 560), Vector3(-480, -130, -200))/' \
    "$resources/computer.office.pb.any" >"$caller/swapped.office.pb.any"
grep -q "Vector3(480, 130, 560), Vector3(-480" "$caller/swapped.office.pb.any" || {
    echo "e2e: the office problem's posBounds are not as this test expects" >&2
    exit 1
}
# A red wall in queue 101 between the office's monitor and a camera fixed in front of it, filling the view.
sed 's#^    </nodes>#        <node name="veil"><position x="0" y="-30" z="100"/><scale x="400" y="400" z="1"/>\
            <entity name="veil" meshFile="Box.mesh" materialFile="Orvane/Red" renderQueue="101"/></node>\
    </nodes>#' "$resources/office.scene" >"$caller/veiled.scene"
grep -q 'renderQueue="101"' "$caller/veiled.scene" || {
    echo "e2e: office.scene does not end its nodes as this test expects" >&2
    exit 1
}
cat >"$caller/fixed.office.pb.any" <<'EOF'
{
    camera = {
        posBounds = AABox(Vector3(0, -30, 150)),
        lookAtBounds = AABox(Vector3(0, -48, -140)),
        rollBounds = Vector2(0, 0),
        yFOVBounds = Vector2(45, 45)
    },
    targets = { monitor = { name = "computer" } },
    properties = {
        monitorVisible = inscreen { target = "computer", sat = { ctrlX = (0, 1), ctrlY = (0, 1) }, weight = 1 }
    }
}
EOF
out=$caller/out.txt
failures=0

# Runs headless-demo.sh from the caller's folder with the options after the first argument, and checks that it
# ends with status 1 and that its last two lines are REASON and the kept folder of demo-runs/.
expect_last_lines() {
    local reason=$1 status=0 kept
    shift
    (cd "$caller" && bash "$root/scripts/headless-demo.sh" "$build" "$@") >"$out" 2>&1 || status=$?
    kept=$(tail -1 "$out" | sed -n 's/^driver: run folder kept: //p')
    if [ "$status" != 1 ] || [ "$(tail -2 "$out" | head -1)" != "$reason" ] ||
        [[ $kept != "$build/demo-runs/orvane-run."* || ! -d $kept ]]; then
        echo "e2e: $*: status $status, expected 1, and the last lines"
        echo "$reason"
        echo "driver: run folder kept: $build/demo-runs/orvane-run.XXXXXX"
        echo "--- got:"
        cat "$out"
        failures=$((failures + 1))
    fi >&2
    grep -q "^driver: --- end of DefaultLog ---$" "$out" || {
        echo "e2e: $*: Ogre's log is not shown before the reason" >&2
        failures=$((failures + 1))
    }
    [ -z "$kept" ] || rm -rf "$kept"
}

lacking="names 4 targets that the scene \"$caller/mine/rooms.scene\" does not have"
expect_last_lines "The run failed: std::runtime_error: The problem file \"$caller/mine/table.office.pb.any\" $lacking: \
\"computer\", \"desk\", \"keyboard\", \"tower\"" -scene mine/rooms.scene -problem mine/table.office.pb.any
expect_last_lines "The run failed: G3D::ParseError: File does not exist: $caller/mine/tabel.office.pb.any" \
    -problem mine/tabel.office.pb.any
expect_last_lines "The run failed: G3D::ParseError: File does not exist: $caller/tabel.office.pb.any" \
    -problem tabel.office.pb.any
expect_last_lines "driver: FAILED: No view was evaluated: every view the search tried lay outside the problem's \
camera bounds. The camera stays where it was." -problem swapped.office.pb.any
expect_last_lines "driver: FAILED: H left the camera overlay in the picture: nothing changed in its panel, as when a \
scene object in render queue 101 to 105 is drawn over the overlays there" \
    -scene veiled.scene -problem fixed.office.pb.any
[ "$failures" = 0 ] || exit 1
echo "e2e: the main job's failed run test passed"
