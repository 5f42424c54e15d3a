/*
 * Exercises the static MgrAnimation registry and the groups it hands out on an Ogre scene that
 * needs no window. The fixture ties the registry to a fresh scene manager before a test and resets
 * it before that scene manager goes, so groups and states do not leak into the next test. Tests
 * build keyframed node animations with slide() and animatedNode(), then drive time by hand: the
 * registry's Update takes milliseconds, a group's update takes seconds. They read back node
 * positions, state times, play flags and the names a listener was given.
 */
#include "MgrAnimation.h"

#include "HeadlessOgre.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the names in order of arrival, so a test can check both which group ended and how often it
// was reported.
struct RecordingListener : ListenerAnimationGroup {
    std::vector<std::string> ended;
    void animationGroupEnded(std::string groupName) override { ended.push_back(groupName); }
};

class MgrAnimationTest : public orvane_test::HeadlessOgreTest {
protected:
    void SetUp() override {
        // Init is handed the base fixture's sceneManager, so the base has to be set up first.
        HeadlessOgreTest::SetUp();
        MgrAnimation::Init(sceneManager);
    }

    void TearDown() override {
        // Reset deletes the scene's animations and states, so it must run while the scene manager
        // still exists; the base TearDown comes last.
        MgrAnimation::Reset();
        // The flag is static and outlives the test. Clearing it gives the next test the same start
        // whatever this one did.
        MgrAnimation::playing = false;
        HeadlessOgreTest::TearDown();
    }

    // A node animation moving `node` along x from 0 to `distance` over `length` seconds.
    Ogre::Animation* slide(const std::string& name, Ogre::SceneNode* node, float length, float distance) {
        Ogre::Animation* animation = sceneManager->createAnimation(name, length);
        // Linear interpolation between the two keys makes x equal distance * t / length, so
        // expected positions can be worked out by hand: length 4 and distance 4 give 1.5 at 1.5 s.
        animation->setInterpolationMode(Ogre::Animation::IM_LINEAR);
        Ogre::NodeAnimationTrack* track = animation->createNodeTrack(1, node);
        track->createNodeKeyFrame(0)->setTranslate(Ogre::Vector3::ZERO);
        track->createNodeKeyFrame(length)->setTranslate(Ogre::Vector3(distance, 0, 0));
        return animation;
    }

    Ogre::SceneNode* animatedNode(const std::string& name) {
        Ogre::SceneNode* node = sceneManager->getRootSceneNode()->createChildSceneNode(name);
        // Ogre's node tracks add to the node's current transform. The recorded initial state is
        // what a reset goes back to, so that repeated updates do not pile up offsets.
        node->setInitialState();
        return node;
    }
};

TEST_F(MgrAnimationTest, CreateGroupRefusesATakenName) {
    AnimationGroup* first = MgrAnimation::CreateGroup("g", nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(MgrAnimation::CreateGroup("g", nullptr), nullptr);
    EXPECT_EQ(MgrAnimation::GetAnimationGroup("g"), first);
    EXPECT_TRUE(MgrAnimation::HasAnimationGroup("g"));
    EXPECT_FALSE(MgrAnimation::HasAnimationGroup("h"));
    EXPECT_EQ(MgrAnimation::GetAnimationGroup("h"), nullptr);
}

TEST_F(MgrAnimationTest, DestroyingADuplicateKeepsTheRegisteredGroup) {
    AnimationGroup* registered = MgrAnimation::CreateGroup("g", nullptr);
    // Built directly, past CreateGroup's refusal of the taken name. A destructor that unregistered
    // by name alone would remove the other group's entry here.
    delete new AnimationGroup("g", nullptr);
    EXPECT_EQ(MgrAnimation::GetAnimationGroup("g"), registered);
}

TEST_F(MgrAnimationTest, GlobalPauseStopsUpdateButNotTheGroupsOwnFlags) {
    AnimationGroup* group = MgrAnimation::CreateGroup("g", nullptr);
    MgrAnimation::Play("g");
    // The empty name toggles the manager's own flag. This call stops Update and the second one
    // below resumes it, so the first 500 ms are lost and the group ends at 0.5 s.
    MgrAnimation::Pause("");
    MgrAnimation::Update(500);
    EXPECT_FLOAT_EQ(group->time, 0.0f);
    EXPECT_TRUE(group->playing);
    MgrAnimation::Pause("");
    MgrAnimation::Update(500);
    EXPECT_FLOAT_EQ(group->time, 0.5f);
    MgrAnimation::Pause("g");
    EXPECT_FALSE(group->playing);
    MgrAnimation::Pause("unknown"); // no such group: nothing happens
    EXPECT_TRUE(MgrAnimation::playing);
}

TEST_F(MgrAnimationTest, UpdateAdvancesEveryPlayingGroupInSeconds) {
    AnimationGroup* walking = MgrAnimation::CreateGroup("walking", nullptr);
    AnimationGroup* running = MgrAnimation::CreateGroup("running", nullptr);
    AnimationGroup* stopped = MgrAnimation::CreateGroup("stopped", nullptr);
    MgrAnimation::Play("walking");
    MgrAnimation::Play("running");
    // 500 ms become 0.5 s on the two groups that were played; the third was created but not played
    // and stays at 0.
    MgrAnimation::Update(500);
    EXPECT_FLOAT_EQ(walking->time, 0.5f);
    EXPECT_FLOAT_EQ(running->time, 0.5f);
    EXPECT_FLOAT_EQ(stopped->time, 0.0f);
}

TEST_F(MgrAnimationTest, CuedAnimationsTakeTheTimeAtTheNextUpdate) {
    Ogre::SceneNode* node = animatedNode("n");
    AnimationGroup* group = MgrAnimation::CreateGroup("g", nullptr);
    group->add(slide("A", node, 4.0f, 4.0f));
    group->play();
    // For a plain animation cue sets just the group's clock; the node moves at the next update, at
    // 1.0 + 0.5 = 1.5 s.
    group->cue(1.0f);
    EXPECT_EQ(node->getPosition(), Ogre::Vector3::ZERO) << "cue leaves the animations alone";
    group->update(0.5f);
    EXPECT_NEAR(node->getPosition().x, 1.5f, 1e-5f) << "applied at the cued time plus the update's";
}

TEST_F(MgrAnimationTest, ListenerHearsTheEndOnceAndTheGroupStops) {
    RecordingListener listener;
    AnimationGroup* group = MgrAnimation::CreateGroup("walk", &listener);
    group->add(slide("A", animatedNode("n"), 2.0f, 4.0f));
    group->play();
    group->update(1.5f);
    EXPECT_TRUE(group->playing);
    EXPECT_TRUE(listener.ended.empty());
    // 1.5 + 1.5 = 3.0 s passes the 2 s length, so the listener is told and the group stops itself.
    group->update(1.5f);
    EXPECT_FALSE(group->playing);
    EXPECT_EQ(listener.ended, std::vector<std::string>{"walk"});
    // A stopped group ignores further updates: its time stays at 3.0, neither advanced nor cut
    // back to the length.
    group->update(1.5f);
    EXPECT_EQ(listener.ended.size(), 1u);
    EXPECT_FLOAT_EQ(group->time, 3.0f);
}

TEST_F(MgrAnimationTest, WithoutListenerTheGroupPlaysOnAtTheAnimationsLength) {
    Ogre::SceneNode* node = animatedNode("n");
    AnimationGroup* group = MgrAnimation::CreateGroup("g", nullptr);
    group->add(slide("A", node, 2.0f, 4.0f));
    group->play();
    group->update(1.0f);
    EXPECT_NEAR(node->getPosition().x, 2.0f, 1e-5f);
    // Without a listener the end neither stops the group nor wraps its clock: time reaches 1 + 2 =
    // 3 s while the node stays at the last key, x 4.
    group->update(2.0f);
    EXPECT_TRUE(group->playing);
    EXPECT_FLOAT_EQ(group->time, 3.0f);
    EXPECT_NEAR(node->getPosition().x, 4.0f, 1e-5f);
}

TEST_F(MgrAnimationTest, LaterAnimationOfTheSameNodeWins) {
    Ogre::SceneNode* node = animatedNode("n");
    AnimationGroup* group = MgrAnimation::CreateGroup("g", nullptr);
    group->add(slide("A", node, 2.0f, 10.0f));
    group->add(slide("B", node, 2.0f, -2.0f));
    group->play();
    // Half way through, A alone would give 5 and B alone -1. The result is B's value, not the sum
    // 4.
    group->update(1.0f);
    EXPECT_NEAR(node->getPosition().x, -1.0f, 1e-5f);
}

TEST_F(MgrAnimationTest, CueMovesStatesAtOnceAndAddRestartsOnlyTheClock) {
    Ogre::SceneNode* node = animatedNode("n");
    slide("A", node, 4.0f, 4.0f);
    slide("B", animatedNode("m"), 6.0f, 1.0f);
    Ogre::AnimationState* a = sceneManager->createAnimationState("A");
    Ogre::AnimationState* b = sceneManager->createAnimationState("B");
    AnimationGroup* group = MgrAnimation::CreateGroup("g", nullptr);
    group->add(a);
    EXPECT_TRUE(a->getEnabled());
    group->cue(1.0f);
    EXPECT_FLOAT_EQ(a->getTimePosition(), 1.0f);
    EXPECT_FLOAT_EQ(group->time, 1.0f);
    // Adding sets the group's clock back to 0 but leaves a at 1.0, so the two states stay 1 s
    // apart: update(0.5) moves each from its own position. The group's length is the longest
    // member's, max(4, 6) = 6.
    group->add(b);
    EXPECT_FLOAT_EQ(group->time, 0.0f);
    EXPECT_FLOAT_EQ(a->getTimePosition(), 1.0f);
    EXPECT_FLOAT_EQ(b->getTimePosition(), 0.0f);
    EXPECT_FLOAT_EQ(group->length, 6.0f);
    group->play();
    group->update(0.5f);
    EXPECT_FLOAT_EQ(a->getTimePosition(), 1.5f);
    EXPECT_FLOAT_EQ(b->getTimePosition(), 0.5f);
}

TEST_F(MgrAnimationTest, ResetDeletesGroupsThenEveryAnimationAndState) {
    slide("A", animatedNode("n"), 1.0f, 1.0f);
    // Belongs to no group, so it disappears only if Reset clears the whole scene and not just what
    // the groups refer to.
    slide("Unused", animatedNode("m"), 1.0f, 1.0f);
    sceneManager->createAnimationState("A");
    sceneManager->createAnimationState("Unused");
    MgrAnimation::CreateGroup("g1", nullptr)->add(sceneManager->getAnimationState("A"));
    MgrAnimation::CreateGroup("g2", nullptr);
    MgrAnimation::Reset();
    EXPECT_TRUE(MgrAnimation::ANIMATION_GROUPS->empty());
    EXPECT_TRUE(sceneManager->getAnimations().empty());
    EXPECT_TRUE(sceneManager->getAnimationStates().empty());
}

TEST_F(MgrAnimationTest, SetupAnimationsPlaysEveryStateOfTheSceneFromZero) {
    slide("Drive", animatedNode("car"), 5.0f, 3.0f);
    // A leftover position that setupAnimations has to set back to 0, as the loop below checks.
    sceneManager->createAnimationState("Drive")->setTimePosition(2.0f);
    Ogre::MeshPtr mesh = orvane_test::MakeSkinnedBoxMesh("figure.mesh", {"Root", "Arm"});
    // Added before the entities are created, because an entity takes its animation states from the
    // skeleton at creation.
    mesh->getSkeleton()->createAnimation("Wave", 7.0f);
    Ogre::Entity* figure = sceneManager->createEntity("figure", "figure.mesh");
    sceneManager->getRootSceneNode()->attachObject(figure);
    sceneManager->getRootSceneNode()->attachObject(sceneManager->createEntity("still", "figure.mesh"));

    setupAnimations(sceneManager);

    AnimationGroup* group = MgrAnimation::GetAnimationGroup("animations");
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->playing);
    EXPECT_TRUE(MgrAnimation::playing);
    ASSERT_EQ(group->states->size(), 3u); // the node animation, then each entity's "Wave"
    EXPECT_EQ(group->states->at(0)->getAnimationName(), "Drive");
    for (Ogre::AnimationState* state : *group->states) {
        EXPECT_TRUE(state->getEnabled());
        EXPECT_FLOAT_EQ(state->getTimePosition(), 0.0f);
    }
    EXPECT_FLOAT_EQ(group->length, 7.0f);

    // Set up again without a Reset: the group starts afresh instead of failing.
    setupAnimations(sceneManager);
    EXPECT_EQ(MgrAnimation::GetAnimationGroup("animations")->states->size(), 3u);
}

} // namespace
