// The node tree: node animations with their tracks, keyframes and states, look and track targets,
// visibility, node extra data and progress.
#include "DioramaScene.h"

#include "HeadlessOgre.h"
#include "NodeDepthGuard.h"
#include "SceneLoading.h"

#include <OGRE/OgreKeyFrame.h>

#include <gtest/gtest.h>

namespace {

using Diorama::DioramaScene;
using orvane_test::ExpectOgreFailure;

// Loads small node trees from XML text and checks what they leave in Ogre, in the loader and in
// the recorded events. LoadText() creates the nodes with their animations, extra data and attached
// objects first; look and track targets are resolved afterwards, since they may name a node that
// comes later in the text. Animation states stay with the loader, which moves them on in Update().
// The rotation cases further down have a fixture of their own, run once for each place that can
// hold a rotation.
class DioramaSceneNodesTest : public orvane_test::SceneLoaderTest {};

TEST_F(DioramaSceneNodesTest, NodeAnimationGetsOneTrackItsKeyframesAndAState) {
    LoadText(R"(<scene><nodes>
        <node name="mover">
          <position x="7" y="0" z="0"/>
          <animations>
            <animation name="move" length="4" interpolationMode="Linear" rotationInterpolationMode="spherical"
                       loop="false">
              <keyframe><translation x="1" y="0" z="0"/></keyframe>
              <keyframe time="2">
                <translation x="0" y="3" z="0"/>
                <rotation angle="1" axisX="0" axisY="1" axisZ="0"/>
                <scale x="2" y="2" z="2"/>
              </keyframe>
              <other/>
            </animation>
            <notAnAnimation name="ignored"/>
          </animations>
        </node>
      </nodes></scene>)");

    // The elements "other" and "notAnAnimation" are passed over without an error, so the counts
    // below are those of the known elements alone.
    Ogre::SceneNode* mover = sceneManager->getSceneNode("mover");
    Ogre::Animation* animation = sceneManager->getAnimation("move");
    EXPECT_FLOAT_EQ(animation->getLength(), 4);
    EXPECT_EQ(animation->getInterpolationMode(), Ogre::Animation::IM_LINEAR);
    EXPECT_EQ(animation->getRotationInterpolationMode(), Ogre::Animation::RIM_SPHERICAL);
    ASSERT_EQ(animation->getNumNodeTracks(), 1);
    ASSERT_TRUE(animation->hasNodeTrack(1)); // the first track has handle 1
    Ogre::NodeAnimationTrack* track = animation->getNodeTrack(1);
    EXPECT_EQ(track->getAssociatedNode(), mover);
    ASSERT_EQ(track->getNumKeyFrames(), 2);
    const Ogre::TransformKeyFrame* first = track->getNodeKeyFrame(0);
    // A keyframe without a time starts at 0, and one without a scale gets 1 on each axis, so parts
    // left out don't change the node.
    EXPECT_FLOAT_EQ(first->getTime(), 0);
    EXPECT_EQ(first->getTranslate(), Ogre::Vector3(1, 0, 0));
    EXPECT_EQ(first->getScale(), Ogre::Vector3::UNIT_SCALE);
    const Ogre::TransformKeyFrame* second = track->getNodeKeyFrame(1);
    EXPECT_FLOAT_EQ(second->getTime(), 2);
    EXPECT_EQ(second->getTranslate(), Ogre::Vector3(0, 3, 0));
    EXPECT_EQ(second->getScale(), Ogre::Vector3(2, 2, 2));
    // The angle is read in radians: 1 is about 57 degrees around Y. The comparison has a tolerance
    // because the quaternion comes from sines and cosines.
    EXPECT_TRUE(second->getRotation().equals(Ogre::Quaternion(Ogre::Radian(1), Ogre::Vector3::UNIT_Y),
                                             Ogre::Radian(1e-5f)));

    // The state is enabled because the file doesn't say otherwise, and the loop="false" of the
    // animation ends up here. An unknown name gives null, not an exception.
    Ogre::AnimationState* state = loader.GetAnimationState("move");
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->getEnabled());
    EXPECT_FALSE(state->getLoop());
    EXPECT_EQ(loader.GetAnimationState("absent"), nullptr);

    // The keyframes are relative to the identity, while the node keeps the file's transform.
    EXPECT_EQ(mover->getPosition(), Ogre::Vector3(7, 0, 0));
    // Ogre puts an animated node back to its initial state before it applies a track. With an
    // initial position of zero the first keyframe places the node at x = 1; had 7 been stored as
    // initial, it would end up at 8.
    EXPECT_EQ(mover->getInitialPosition(), Ogre::Vector3::ZERO);

    const std::vector<std::string> expected{"CreatingNodeAnimation:move", "CreatedNodeAnimation:move",
                                            "CreatedNodeAnimationTrack:mover",
                                            "CreatedNodeAnimationState:move"};
    std::vector<std::string> animationEvents;
    // Other events are mixed in with these, so they are filtered out by name. The order is kept,
    // which makes the comparison check it too: animation, track, then state.
    for (const std::string& event : events.events)
        if (event.find("NodeAnimation") != std::string::npos)
            animationEvents.push_back(event);
    EXPECT_EQ(animationEvents, expected);
}

// The first node that names an animation settles its length and state. The second one only adds a
// track, so its length of 9, enable="true" and loop="false" have no effect.
TEST_F(DioramaSceneNodesTest, AnimationSharedByTwoNodesIsMadeOnceWithTwoTracksAndTheFirstNodesState) {
    LoadText(R"(<scene><nodes>
        <node name="a"><animations><animation name="wave" length="2" enable="false"/></animations></node>
        <node name="b"><animations><animation name="wave" length="9" enable="true" loop="false"/></animations></node>
      </nodes></scene>)");
    Ogre::Animation* wave = sceneManager->getAnimation("wave");
    EXPECT_FLOAT_EQ(wave->getLength(), 2);
    // Track handles count up from 1 in the order of the nodes, so 1 belongs to "a" and 2 to "b".
    EXPECT_EQ(wave->getNodeTrack(1)->getAssociatedNode(), sceneManager->getSceneNode("a"));
    EXPECT_EQ(wave->getNodeTrack(2)->getAssociatedNode(), sceneManager->getSceneNode("b"));
    EXPECT_EQ(events.Starting("CreatingNodeAnimation").size(), 1u);
    EXPECT_EQ(events.Starting("CreatedNodeAnimationState").size(), 1u);
    EXPECT_FALSE(loader.GetAnimationState("wave")->getEnabled());
    // Node "a" doesn't mention looping, so this is the default of true and not the "false" written
    // on "b".
    EXPECT_TRUE(loader.GetAnimationState("wave")->getLoop());
}

// Without a state the animation and its track are still made, but Update() has nothing to advance.
// A caller can then create and drive a state itself.
TEST_F(DioramaSceneNodesTest, SkippingAnimationStatesKeepsTheTracks) {
    LoadText(
        R"(<scene><nodes><node name="a"><animations><animation name="idle"/></animations></node></nodes></scene>)",
        DioramaScene::LOAD_SKIP_ANIMATION_STATES);
    EXPECT_EQ(sceneManager->getAnimation("idle")->getNumNodeTracks(), 1);
    EXPECT_FALSE(sceneManager->hasAnimationState("idle"));
    EXPECT_TRUE(loader.GetAnimationStates().empty());
    EXPECT_EQ(events.Starting("CreatedNodeAnimationTrack").size(), 1u);
}

// The step is added to the time position of enabled states only. With a length of 10 the half
// second neither wraps nor reaches the end, so the values can be compared directly.
TEST_F(DioramaSceneNodesTest, UpdateAdvancesOnlyTheEnabledStates) {
    LoadText(R"(<scene><nodes>
        <node name="a"><animations><animation name="on" length="10"/></animations></node>
        <node name="b"><animations><animation name="off" length="10" enable="false"/></animations></node>
      </nodes></scene>)");
    loader.Update(0.5f);
    EXPECT_FLOAT_EQ(loader.GetAnimationState("on")->getTimePosition(), 0.5f);
    EXPECT_FLOAT_EQ(loader.GetAnimationState("off")->getTimePosition(), 0);
}

// Nearly every user of "target" stands before it in the text, and the target is a child of a moved
// node. Resolving has to wait until the whole tree is built, and has to use world positions.
TEST_F(DioramaSceneNodesTest, LookAndTrackTargetsAreResolvedAfterEveryNodeExists) {
    LoadText(R"(<scene><nodes>
        <node name="eye">
          <lookTarget nodeName="target"/>
        </node>
        <node name="pointer">
          <lookTarget nodeName="target" relativeTo="world"><position x="0" y="10" z="0"/>
            <localDirection x="0" y="0" z="1"/></lookTarget>
        </node>
        <node name="follower"><trackTarget nodeName="target"><offset x="0" y="1" z="0"/></trackTarget></node>
        <node name="holder">
          <camera name="cam"><lookTarget nodeName="target"/></camera>
          <camera name="tracker"><trackTarget nodeName="target"/></camera>
        </node>
        <node name="parent"><position x="5" y="0" z="0"/><node name="target"><position x="0" y="0" z="-5"/></node></node>
        <node name="raised"><position x="0" y="10" z="0"/>
          <node name="lowEye"><lookTarget nodeName="target" relativeTo="local"/></node>
        </node>
      </nodes></scene>)");

    // The parent at (5, 0, 0) plus the child's (0, 0, -5); the parent has no rotation or scale
    // that would change the sum.
    const Ogre::Vector3 target(5, 0, -5);
    Ogre::SceneNode* eye = sceneManager->getSceneNode("eye");
    // A node looks along its negative Z unless the file gives a localDirection. The eye is at the
    // origin, so its direction is simply the target's position at length 1, about (0.71, 0,
    // -0.71).
    const Ogre::Vector3 eyeForward = eye->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    EXPECT_TRUE(eyeForward.positionEquals(target.normalisedCopy(), 1e-4f)) << eyeForward;

    // Without a position the target's world position is looked at, whatever "relativeTo" says.
    Ogre::SceneNode* lowEye = sceneManager->getSceneNode("lowEye");
    // The derived orientation is read because this node has a parent. Seen from (0, 10, 0), the
    // direction is (5, -10, -5) before it is brought to length 1.
    const Ogre::Vector3 lowEyeForward = lowEye->_getDerivedOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    EXPECT_TRUE(lowEyeForward.positionEquals((target - Ogre::Vector3(0, 10, 0)).normalisedCopy(), 1e-4f))
        << lowEyeForward;

    // Here a position is given, so it is looked at and not the target node: (0, 10, 0) is straight
    // up from the origin. The localDirection makes positive Z the axis that turns there.
    Ogre::SceneNode* pointer = sceneManager->getSceneNode("pointer");
    EXPECT_TRUE(
        (pointer->getOrientation() * Ogre::Vector3::UNIT_Z).positionEquals(Ogre::Vector3::UNIT_Y, 1e-4f));

    // Tracking is only registered by the load; Ogre turns the node when it updates the scene. That
    // is why the target and offset are checked and not an orientation.
    Ogre::SceneNode* follower = sceneManager->getSceneNode("follower");
    EXPECT_EQ(follower->getAutoTrackTarget(), sceneManager->getSceneNode("target"));
    EXPECT_EQ(follower->getAutoTrackOffset(), Ogre::Vector3(0, 1, 0));

    Ogre::Camera* camera = sceneManager->getCamera("cam");
    EXPECT_TRUE(camera->getDerivedDirection().positionEquals(target.normalisedCopy(), 1e-4f));
}

// The node itself is valid and has been made by the time its target is looked up, so the failure
// comes late in the load. It is still reported as a failed end.
TEST_F(DioramaSceneNodesTest, TargetNamingNoNodeFailsTheLoadWhileResolving) {
    EXPECT_THROW(
        LoadText(R"(<scene><nodes><node name="eye"><lookTarget nodeName="nowhere"/></node></nodes></scene>)"),
        Ogre::ItemIdentityException);
    EXPECT_EQ(events.events.back(), "FinishedLoadingScene:false");
}

// "treeHidden" reaches the entities of the nodes below, while "hidden" stops at the node's own. An
// unknown word such as "invisible" is no error and leaves the entity visible. The entities have no
// names and take those of their nodes, which is how they are found here.
TEST_F(DioramaSceneNodesTest, VisibilityAppliesToTheNodeOrItsWholeTree) {
    orvane_test::MakeBoxMesh("vis.mesh", Ogre::Vector3(1, 1, 1));
    LoadText(R"(<scene><nodes>
        <node name="tree" visibility="treeHidden"><entity meshFile="vis.mesh"/>
          <node name="leaf"><entity meshFile="vis.mesh"/></node></node>
        <node name="own" visibility="hidden"><entity meshFile="vis.mesh"/>
          <node name="ownLeaf"><entity meshFile="vis.mesh"/></node></node>
        <node name="odd" visibility="invisible"><entity meshFile="vis.mesh"/></node>
      </nodes></scene>)");
    EXPECT_FALSE(sceneManager->getEntity("tree")->getVisible());
    EXPECT_FALSE(sceneManager->getEntity("leaf")->getVisible());
    EXPECT_FALSE(sceneManager->getEntity("own")->getVisible());
    EXPECT_TRUE(sceneManager->getEntity("ownLeaf")->getVisible());
    EXPECT_TRUE(sceneManager->getEntity("odd")->getVisible());
}

TEST_F(DioramaSceneNodesTest, NodeExtraDataIsMadeOnlyWhenTheNodeHasSome) {
    LoadText(R"(<scene><nodes>
        <node name="plain"/>
        <node name="tagged" id="tag"><userData>first</userData><userData>second</userData></node>
      </nodes></scene>)");
    // A node with neither an id nor user data has no entry, so callers must be ready for null.
    EXPECT_EQ(loader.GetObjectExtraData(static_cast<const Ogre::Node*>(sceneManager->getSceneNode("plain"))),
              nullptr);
    const Diorama::Types::ObjectExtraData* tagged =
        loader.GetObjectExtraData(static_cast<const Ogre::Node*>(sceneManager->getSceneNode("tagged")));
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(tagged->id, "tag");
    // A later userData replaces the earlier one, and the two together make one entry and one
    // event.
    EXPECT_EQ(tagged->userData, "second");
    ASSERT_EQ(events.extraData.size(), 1u);
    EXPECT_EQ(events.extraData[0]->node, sceneManager->getSceneNode("tagged"));
    // An entry has either a node or an object set, which tells a listener what it belongs to.
    EXPECT_EQ(events.extraData[0]->object, nullptr);
}

TEST_F(DioramaSceneNodesTest, ProgressCountsNodesAtEveryDepthButNotModelInstances) {
    // Three "node" elements at two depths; the two nodes elements each restart the range.
    LoadText(R"(<scene>
        <nodes><node name="a"><node name="b"/></node><node name="c"/></nodes>
      </scene>)");
    // The total of 3 is known before the first node is done, and a node counts only after its
    // children. So the order is b, a, c with 1/3, 2/3 and 3/3 of a range that ends at 0.5.
    ASSERT_EQ(events.progress.size(), 3u);
    EXPECT_FLOAT_EQ(events.progress[0], 0.5f / 3); // b finishes first
    EXPECT_FLOAT_EQ(events.progress[1], 1.0f / 3);
    EXPECT_FLOAT_EQ(events.progress[2], 0.5f);
}

TEST_F(DioramaSceneNodesTest, TransformsDirectlyUnderNodesMoveTheRootNodeAndSkippingNodesSkipsAll) {
    Ogre::SceneNode* holder = sceneManager->getRootSceneNode()->createChildSceneNode("holder");
    // Load() is called directly so that "holder" can be passed as the root node. Transforms
    // straight under "nodes" then apply to it and not to the scene root.
    loader.Load(R"(<scene><nodes><position x="0" y="4" z="0"/><scale x="3" y="3" z="3"/></nodes></scene>)",
                nullptr, DioramaScene::LOAD_FROM_XML_TEXT, sceneManager, holder, nullptr, Ogre::RGN_DEFAULT);
    EXPECT_EQ(holder->getPosition(), Ogre::Vector3(0, 4, 0));
    // The initial state follows the loaded transform here, unlike on an animated node, whose
    // initial state stays at the identity.
    EXPECT_EQ(holder->getInitialScale(), Ogre::Vector3(3, 3, 3));

    // The target names no node and would fail the load if it were collected, so a quiet end shows
    // that nothing below "nodes" was read.
    LoadText(R"(<scene><nodes><node name="skipped"><lookTarget nodeName="nowhere"/></node></nodes></scene>)",
             DioramaScene::LOAD_SKIP_NODES);
    EXPECT_FALSE(sceneManager->hasSceneNode("skipped"));
}

// An unnamed light takes its node's name. If two unnamed nodes shared a name, or had an empty one,
// the second would already clash in Ogre.
TEST_F(DioramaSceneNodesTest, UnnamedNodesGetDistinctNamesSoTheirUnnamedObjectsDoNotCollide) {
    LoadText(R"(<scene><nodes><node><light/></node><node><light/></node></nodes></scene>)");
    const std::vector<std::string> lights = events.Starting("CreatedLight");
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_NE(lights[0], lights[1]);
    // The event reads "CreatedLight:" followed by the name, so cutting off the prefix leaves the
    // name to look up.
    const std::string firstName = lights[0].substr(std::string("CreatedLight:").size());
    EXPECT_FALSE(firstName.empty());
    EXPECT_EQ(sceneManager->getLight(firstName)->getParentSceneNode()->getName(), firstName);
}

TEST_F(DioramaSceneNodesTest, NodesNestedDeeperThanTheBoundAreRefused) {
    // Opens and closes depth nodes inside each other: a depth of 2 gives
    // <node><node></node></node> between the "nodes" tags.
    auto nested = [](unsigned int depth) {
        std::string text = "<scene><nodes>";
        for (unsigned int level = 0; level < depth; ++level)
            text += "<node>";
        for (unsigned int level = 0; level < depth; ++level)
            text += "</node>";
        return text + "</nodes></scene>";
    };
    // The bound itself is still allowed and one level more is refused. The 1000 in the expected
    // message is MAX_NODE_DEPTH written out, so the two must be changed together.
    EXPECT_NO_THROW(LoadText(nested(Diorama::MAX_NODE_DEPTH)));
    ExpectOgreFailure([&] { LoadText(nested(Diorama::MAX_NODE_DEPTH + 1)); },
                      {&typeid(Ogre::InvalidParametersException), "Nodes are nested deeper than 1000 levels",
                       "DioramaScene::LoadNode"});
}

// ---------------------------------------------------------------------------------------------------------
// Rotations Ogre cannot normalise: it would turn them into NaN and spread it through the subtree.

struct RotationCase {
    const char* name;
    const char* xml; // "R" stands for the rotation element
    const char* rotation;
    // The owner and the four values in the order w, x, y, z, as they appear in the middle of the
    // message.
    std::string description;
    // The source named in the exception, which shows that the check of this very place refused the
    // rotation and not a later one.
    const char* source;
};

// Runs the one test below for each row, with a scene that differs only in where the rotation
// stands and what it holds.
class DioramaSceneRotationTest : public orvane_test::SceneLoaderTest,
                                 public ::testing::WithParamInterface<RotationCase> {};

TEST_P(DioramaSceneRotationTest, RotationWithoutLengthIsRefusedNamingItsOwner) {
    const RotationCase& rotation = GetParam();
    // The mesh and the "Terrain" node are made for each row, though few need them. Without them
    // those rows would fail on a missing mesh or node before their rotation mattered.
    orvane_test::MakeSkinnedBoxMesh("skinned.mesh", {"root", "hand"});
    sceneManager->getRootSceneNode()->createChildSceneNode("Terrain");
    std::string xml = rotation.xml;
    // Only the first capital R is replaced, so a row's xml must not have another one before the
    // place meant for the rotation.
    xml.replace(xml.find('R'), 1, rotation.rotation);
    ExpectOgreFailure([&] { LoadText(xml); },
                      {&typeid(Ogre::InvalidParametersException),
                       "Invalid rotation specified for " + rotation.description + " cannot be normalised",
                       rotation.source});
}

// Normalising divides by the length. With a length of 0 that multiplies 0 by infinity, which gives
// NaN in each component.
const char* const ZERO = R"(<rotation qw="0" qx="0" qy="0" qz="0"/>)";
// One row for each place that reads a rotation, plus the ways to reach a length of 0. For 1e-30
// the square is 1e-60, far below the smallest float, so it becomes 0 although the message still
// shows 1e-30. The two bone rows differ because an attachment with an object and one without are
// handled by different methods.
INSTANTIATE_TEST_SUITE_P(
    Places, DioramaSceneRotationTest,
    ::testing::Values(
        RotationCase{"NodeAllZeros",
                     R"(<scene><nodes><node name="n">R<node name="below"/></node></nodes></scene>)", ZERO,
                     "node n: 0 0 0 0", "DioramaScene::LoadNode"},
        // "nan" reads as 0, and too short a quaternion has a length of 0 in single precision.
        RotationCase{"NodeNan", R"(<scene><nodes><node name="n">R</node></nodes></scene>)",
                     R"(<rotation qw="nan" qx="0"/>)", "node n: 0 0 0 0", "DioramaScene::LoadNode"},
        RotationCase{"NodeTooShort", R"(<scene><nodes><node name="n">R</node></nodes></scene>)",
                     R"(<rotation qw="1e-30" qx="0"/>)", "node n: 1e-30 0 0 0", "DioramaScene::LoadNode"},
        RotationCase{"RootNode", R"(<scene><nodes>R<node name="n"/></nodes></scene>)", ZERO,
                     "node Ogre/SceneRoot: 0 0 0 0", "DioramaScene::LoadNodes"},
        RotationCase{
            "Keyframe",
            R"(<scene><nodes><node name="n"><animations><animation name="a" length="1"><keyframe time="0.5">R</keyframe></animation></animations></node></nodes></scene>)",
            ZERO, "keyframe at 0.5 of animation a on node n: 0 0 0 0",
            "DioramaScene::LoadNodeAnimationKeyFrame"},
        RotationCase{"Camera", R"(<scene><camera name="c">R</camera></scene>)", ZERO, "camera c: 0 0 0 0",
                     "DioramaScene::LoadCamera"},
        RotationCase{
            "BoneAttachment",
            R"(<scene><nodes><node name="n"><entity name="e" meshFile="skinned.mesh"><boneAttachments><boneAttachment bone="hand">R<light name="l"/></boneAttachment></boneAttachments></entity></node></nodes></scene>)",
            ZERO, "bone attachment on bone hand of entity e: 0 0 0 0", "MovableObjectOwner::Attach"},
        RotationCase{
            "BoneTagPoint",
            R"(<scene><nodes><node name="n"><entity name="e" meshFile="skinned.mesh"><boneAttachments><boneAttachment bone="root">R</boneAttachment></boneAttachments></entity></node></nodes></scene>)",
            ZERO, "bone attachment on bone root of entity e: 0 0 0 0", "MovableObjectOwner::AttachEmpty"},
        RotationCase{"Terrain", R"(<scene><terrain>R</terrain></scene>)", ZERO, "terrain: 0 0 0 0",
                     "DioramaScene::LoadTerrain"}),
    [](const ::testing::TestParamInfo<RotationCase>& param) { return std::string(param.param.name); });

// The limit of the check above: (0, 0, 3, 0) has length 3 and becomes (0, 0, 1, 0). The zero axis
// with an angle of pi leaves only w, the cosine of half of pi, which in single precision is about
// 4e-8 in size and not exactly 0. That is still a length, so normalising works and gives no NaN.
TEST_F(DioramaSceneNodesTest, RotationsThatAreNoUnitQuaternionsButHaveALengthAreNormalised) {
    LoadText(R"(<scene><nodes><node name="n"><rotation qw="0" qx="0" qy="3" qz="0"/></node>
      <node name="m"><rotation axisX="0" axisY="0" axisZ="0" angle="3.14159265"/></node></nodes></scene>)");
    EXPECT_TRUE(sceneManager->getSceneNode("n")->getOrientation().equals(Ogre::Quaternion(0, 0, 1, 0),
                                                                         Ogre::Radian(1e-6f)));
    EXPECT_FALSE(sceneManager->getSceneNode("m")->getOrientation().isNaN());
}

// The loader doesn't rename or merge nodes of the same name. The second one is refused by Ogre,
// and that exception ends the load.
TEST_F(DioramaSceneNodesTest, TwoNodesOfOneFullNameFailInOgre) {
    EXPECT_THROW(LoadText(R"(<scene><nodes><node name="twin"/><node name="twin"/></nodes></scene>)"),
                 Ogre::ItemIdentityException);
}

} // namespace
