#!/usr/bin/env bash
# A scene node that instances a model of two unnamed boxes loads in the program, and a problem whose target
# is the first box, named by the instance's node alone as it was before the second box got a name of its
# own, is accepted at start-up.
set -euo pipefail
source "$(dirname "$0")/driver.sh"

# In the bundle copy's Resources: the scene beside the shipped ones, the model where the resource group
# finds meshes.
DEMO_PREPARE='
cat >media/unnamed.model <<EOF
<node>
  <node><position x="1" y="0" z="0"/><entity meshFile="Box.mesh"/></node>
  <node><position x="-1" y="0" z="0"/><entity meshFile="Box.mesh"/></node>
</node>
EOF
cat >unnamed.scene <<EOF
<scene formatVersion="1.0"><nodes><node name="house" modelFile="unnamed.model"/></nodes></scene>
EOF
cat >unnamed.pb.any <<EOF
{
    camera = {
        posBounds = AABox(Vector3(-10, -10, 4), Vector3(10, 10, 20)),
        lookAtBounds = AABox(Vector3(-2, -2, -2), Vector3(2, 2, 2)),
        rollBounds = Vector2(0, 0),
        yFOVBounds = Vector2(30, 60)
    },
    targets = { first = { name = "house" } },
    properties = {
        firstVisible = inscreen { target = "house", sat = { ctrlX = (0, 1), ctrlY = (0, 1) }, weight = 1 }
    }
}
EOF'
demo_start "$1" -scene unnamed.scene -problem unnamed.pb.any
DEMO_PREPARE=""
demo_wait_window
demo_wait_stderr "^using Ogre AABBs$" 60 || demo_fail "the scene with a model of unnamed boxes did not start up"
demo_quit
[ "$DEMO_STATUS" = 0 ] || demo_fail "exit status $DEMO_STATUS after Escape"
echo "e2e: unnamed model objects test passed"
