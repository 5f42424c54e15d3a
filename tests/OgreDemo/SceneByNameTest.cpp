/*
 * Runs loadScene on small scene files that each test writes into a scratch directory, then checks
 * the Ogre scene, the collision world, the mesh bounds padding and the text printed to stderr. The
 * fixture makes that directory the current one, so scene names resolve to the files just written,
 * and load() wraps the call and hands back the captured text. Scene manager, camera and collision
 * world stay the same within a test, which lets a second load() show what is taken down from the
 * first. The padding factor and MgrAnimation are global state, so SetUp gives both a known start.
 */
#include "SceneByName.h"

#include "MgrAnimation.h"
#include "OgreCompat.h"

#include "CollisionWorld.h"

#include "HeadlessOgre.h"
#include "TestSupport.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <unistd.h>

#include <string>

namespace {

std::string sceneWith(const std::string& nodes) {
    return "<scene><nodes>" + nodes + "</nodes></scene>";
}

// Node and entity share one name, so tests can look up either by it. The text in extra goes
// directly behind the name attribute and therefore has to start with a space, as in "
// visibility=\"hidden\"".
std::string boxNode(const std::string& name, float x, const std::string& extra = "") {
    return "<node name=\"" + name + "\"" + extra + "><position x=\"" + std::to_string(x) +
           "\" y=\"0\" z=\"0\"/><entity name=\"" + name + "\" meshFile=\"unitbox.mesh\"/></node>";
}

class SceneByNameTest : public orvane_test::HeadlessOgreTest {
protected:
    void SetUp() override {
        HeadlessOgreTest::SetUp();
        // The padding in force when a mesh is made goes into its bounds.
        Ogre::MeshManager::getSingleton().setBoundsPaddingFactor(0.01f);
        // With padding 0.01 this box of edge length 1 gets bounds of ±0.51, the figures the
        // printing test expects.
        orvane_test::MakeBoxMesh("unitbox.mesh", Ogre::Vector3(0.5f, 0.5f, 0.5f));
        camera = sceneManager->createCamera("PlayerCam");
        world = std::make_shared<Orvane::CollisionWorld>();
        // getcwd returns the buffer it was given, or null on failure, so comparing with the buffer
        // checks for success.
        ASSERT_EQ(getcwd(previousDirectory, sizeof previousDirectory), previousDirectory);
        ASSERT_EQ(chdir(files.Path().c_str()), 0);
        MgrAnimation::Init(sceneManager); // so that TearDown's Reset has this scene even when a load failed
    }

    void TearDown() override {
        // The fixture's members are destroyed only after TearDown, so the process has left the
        // scratch directory before files goes away.
        EXPECT_EQ(chdir(previousDirectory), 0);
        MgrAnimation::Reset();
        HeadlessOgreTest::TearDown();
    }

    // Returns what loadScene wrote to stderr. The capture has to end on the throwing path too,
    // because googletest permits one stderr capture at a time; the exception then goes on to the
    // test that expects it.
    std::string load(const std::string& name) {
        testing::internal::CaptureStderr();
        try {
            loadScene(sceneManager, name, nullptr, camera, world);
        } catch (...) {
            testing::internal::GetCapturedStderr();
            throw;
        }
        return testing::internal::GetCapturedStderr();
    }

    orvane_test::ScratchDirectory files;
    char previousDirectory[4096] = {};
    Ogre::Camera* camera = nullptr;
    std::shared_ptr<Orvane::CollisionWorld> world;
};

struct NamedScene {
    std::string name;
    std::string sceneName; // what -scene says
    std::string file;      // the file that must have been read
    float paddingAfter;    // the mesh bounds padding factor in force afterwards
};

class SceneByNameTable : public SceneByNameTest, public testing::WithParamInterface<NamedScene> {};

// Only c.file is written, so a load that succeeds shows which file the name led to: "city" reads
// "city.scene", while "City" is taken as a file name as it stands. The fixture starts with padding
// 0.01, which no row expects afterwards, so an unchanged factor would fail.
TEST_P(SceneByNameTable, LoadsItsFileUnderTheNodeSceneAndSetsThePadding) {
    const NamedScene& c = GetParam();
    files.WriteFile(c.file, sceneWith(boxNode("thing", 0)));
    load(c.sceneName);
    ASSERT_TRUE(sceneManager->hasSceneNode("scene"));
    EXPECT_EQ(sceneManager->getEntity("thing")->getParentSceneNode()->getParentSceneNode()->getName(),
              "scene");
    EXPECT_FLOAT_EQ(Ogre::MeshManager::getSingleton().getBoundsPaddingFactor(), c.paddingAfter);
    EXPECT_EQ(world->getObjectsNumber(), 1);
}

INSTANTIATE_TEST_SUITE_P(BuiltInAndFileNames, SceneByNameTable,
                         testing::Values(NamedScene{"city", "city", "city.scene", -0.05f},
                                         NamedScene{"house", "house", "house.scene", -0.05f},
                                         NamedScene{"office", "office", "office.scene", 0.0f},
                                         NamedScene{"fileName", "lab.scene", "lab.scene", 0.0f},
                                         NamedScene{"letterCaseIsNoBuiltInName", "City", "City", 0.0f}),
                         orvane_test::CaseName());

// A scene's meshes are read from files: their bounds take the padding factor in force when they are read,
// as the built-in names intend (city and house read theirs with -0.05, office with the factor before).
struct PaddedRead {
    std::string name;
    std::string sceneName;
    float paddingBefore;
    // Padding adds the edge length times the factor on each side: 0.5 + 1 × -0.05 = 0.45 for city,
    // and 0.5 + 1 × 0.01 = 0.51 for office.
    float halfExtent; // of the read box, whose geometry spans ±0.5
};

class MeshFilePadding : public SceneByNameTest, public testing::WithParamInterface<PaddedRead> {};

TEST_P(MeshFilePadding, MeshesReadFromFilesTakeThePaddingInForce) {
    const PaddedRead& c = GetParam();
    {
        // The file holds the geometry's own bounds, without padding.
        Ogre::MeshPtr mesh = orvane_test::MakeBoxMesh("filebox.mesh", Ogre::Vector3(0.5f, 0.5f, 0.5f));
        mesh->_setBounds(Ogre::AxisAlignedBox(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), false);
        Ogre::MeshSerializer().exportMesh(mesh.get(), files.Path() + "/filebox.mesh");
        // While the mesh stays registered, a load would find it by name and never read the
        // exported file, so the padding under test would not be applied.
        Ogre::MeshManager::getSingleton().remove(mesh);
    }
    files.WriteFile(c.sceneName == "lab.scene" ? "lab.scene" : c.sceneName + ".scene",
                    "<scene><nodes><node name=\"thing\"><entity name=\"thing\" meshFile=\"filebox.mesh\"/>"
                    "</node></nodes></scene>");
    // Set after the box was made and exported, so it can affect only the read inside load().
    Ogre::MeshManager::getSingleton().setBoundsPaddingFactor(c.paddingBefore);
    load(c.sceneName);
    const Ogre::AxisAlignedBox& box = sceneManager->getEntity("thing")->getMesh()->getBounds();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(box.getMaximum()[axis], c.halfExtent, 1e-6f) << "axis " << axis;
        EXPECT_NEAR(box.getMinimum()[axis], -c.halfExtent, 1e-6f) << "axis " << axis;
    }
}

// Office reads its mesh with the 0.01 from before, although the table above expects 0.0 once it
// has loaded. The last row starts from 0.0, the factor that office or a scene given by file name
// leaves behind.
INSTANTIATE_TEST_SUITE_P(BuiltInAndFileNames, MeshFilePadding,
                         testing::Values(PaddedRead{"city", "city", 0.01f, 0.45f},
                                         PaddedRead{"house", "house", 0.01f, 0.45f},
                                         PaddedRead{"office", "office", 0.01f, 0.51f},
                                         PaddedRead{"fileNameAfterAnotherScene", "lab.scene", 0.0f, 0.5f}),
                         orvane_test::CaseName());

TEST_F(SceneByNameTest, NineteenEightyFourLoadsFourFilesAndSetsLightAndCamera) {
    files.WriteFile("Wendle6.scene", sceneWith(boxNode("a", 0)));
    files.WriteFile("Room.scene", sceneWith(boxNode("b", 2)));
    files.WriteFile("BraskBoxes6.scene", sceneWith(boxNode("c", 4)));
    files.WriteFile("TolveyBoxes.scene", sceneWith(boxNode("d", 6)));
    const std::string out = load("1984");
    for (const char* name : {"a", "b", "c", "d"})
        EXPECT_TRUE(sceneManager->hasEntity(name)) << name;
    EXPECT_EQ(sceneManager->getAmbientLight(), Ogre::ColourValue(0.75f, 0.75f, 0.75f, 1.0f));
    EXPECT_EQ(OgreCompat::getPosition(camera), Ogre::Vector3(2.0f, 1.3f, 3.0f));
    // The camera's direction is a unit vector, so the offset to the looked-at point, about (-7.02,
    // -0.24, -18.65), is normalised before the two are compared.
    const Ogre::Vector3 towardsLookAt =
        (Ogre::Vector3(-5.02158f, 1.05723f, -15.6532f) - Ogre::Vector3(2.0f, 1.3f, 3.0f)).normalisedCopy();
    EXPECT_LT((camera->getDerivedDirection() - towardsLookAt).length(), 1e-5f);
    EXPECT_FLOAT_EQ(Ogre::MeshManager::getSingleton().getBoundsPaddingFactor(), 0.01f); // unchanged
    EXPECT_NE(out.find("Objects in Collision World: 4\n\n"), std::string::npos) << out;
}

TEST_F(SceneByNameTest, NineteenEightyFourStopsAtAFailingFileAndKeepsTheFilesBeforeIt) {
    files.WriteFile("Wendle6.scene", sceneWith(boxNode("a", 0)));
    files.WriteFile("Room.scene", sceneWith(boxNode("b", 2)));
    files.WriteFile("TolveyBoxes.scene", sceneWith(boxNode("d", 6)));
    // Read before the load, so the check at the end compares with the value the failed load
    // started from.
    const Ogre::ColourValue ambient = sceneManager->getAmbientLight();
    EXPECT_THROW(load("1984"), Ogre::FileNotFoundException); // "BraskBoxes6.scene" is missing
    EXPECT_TRUE(sceneManager->hasEntity("a"));
    EXPECT_TRUE(sceneManager->hasEntity("b"));
    EXPECT_FALSE(sceneManager->hasEntity("d")) << "the fourth file comes after the failing third";
    EXPECT_EQ(sceneManager->getAmbientLight(), ambient) << "the settings follow the last file";
}

// The whole output is compared, so an extra line would fail. Were the hidden box at x = 10
// counted, the width would be 10.51 + 0.51 = 11.02 instead of 1.02; the volume is 1.02³, about
// 1.06. The collision world still counts both.
TEST_F(SceneByNameTest, PrintsBoundsOfVisibleEntitiesOnlyButEntersHiddenOnes) {
    files.WriteFile("two.scene",
                    sceneWith(boxNode("shown", 0) + boxNode("hidden", 10, " visibility=\"hidden\"")));
    const std::string out = load("two.scene");
    EXPECT_EQ(out, "Scene Features:\n"
                   "Scene AABB: 1.02 x 1.02 x 1.02, volume 1.06\n\n"
                   "Scene AABB min - max: (-0.51, -0.51, -0.51), (0.51, 0.51, 0.51)\n\n"
                   "Objects in Collision World: 2\n\n");
}

// A null Ogre box reports size zero but keeps its initial corners at ±0.5, which is why the two
// printed lines seem to disagree.
TEST_F(SceneByNameTest, SceneWithoutVisibleEntitiesPrintsTheNullBox) {
    files.WriteFile("empty.scene", sceneWith("<node name=\"nothing\"/>"));
    const std::string out = load("empty.scene");
    EXPECT_NE(out.find("Scene AABB: 0.00 x 0.00 x 0.00, volume 0.00\n\n"), std::string::npos) << out;
    EXPECT_NE(out.find("(-0.50, -0.50, -0.50), (0.50, 0.50, 0.50)"), std::string::npos) << out;
}

TEST_F(SceneByNameTest, SecondLoadTakesThePreviousSceneDown) {
    files.WriteFile("first.scene",
                    sceneWith("<node name=\"mover\"><animations><animation name=\"slide\" length=\"2\">"
                              "<keyframe time=\"0\"/><keyframe time=\"2\"><translation x=\"1\"/></keyframe>"
                              "</animation></animations><entity name=\"old\" meshFile=\"unitbox.mesh\"/>"
                              "<light name=\"lamp\"/><camera name=\"eye\"/></node>"));
    files.WriteFile("second.scene", sceneWith(boxNode("new", 3)));
    load("first.scene");
    // These three checks make sure the first scene really created what must be gone later;
    // otherwise the negative checks below would pass without proving anything.
    ASSERT_TRUE(world->getObject("old"));
    ASSERT_TRUE(MgrAnimation::HasAnimationGroup("animations"));
    ASSERT_TRUE(sceneManager->hasLight("lamp") && sceneManager->hasCamera("eye"));
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.createResourceGroup("scene"); // a group named like the node, as a scene's own locations make

    load("second.scene");
    EXPECT_FALSE(groups.resourceGroupExists("scene"));
    EXPECT_FALSE(sceneManager->hasEntity("old"));
    EXPECT_FALSE(sceneManager->hasLight("lamp"));
    EXPECT_FALSE(sceneManager->hasCamera("eye"));
    EXPECT_FALSE(sceneManager->hasSceneNode("mover"));
    EXPECT_FALSE(world->getObject("old"));
    // The old object left the Bullet world (and went with its record): the new one is all there is.
    ASSERT_EQ(world->world->getNumCollisionObjects(), 1);
    // Compares pointers: the single object left in Bullet is the very one that the record for
    // "new" holds.
    EXPECT_EQ(world->world->getCollisionObjectArray()[0], world->getObject("new")->collisionObject);
    EXPECT_FALSE(sceneManager->hasAnimation("slide"));
    EXPECT_TRUE(sceneManager->hasEntity("new"));
    EXPECT_EQ(world->getObjectsNumber(), 1);
    // second.scene defines no animation, yet the group is expected to exist after its load.
    EXPECT_TRUE(MgrAnimation::HasAnimationGroup("animations"));
}

// The animation manager remembers the scene manager of the last scene set up, which need not be the one
// loaded again: the second load takes down the animations of its own scene manager and no other's.
TEST_F(SceneByNameTest, SecondLoadResetsTheAnimationsOfItsOwnSceneManager) {
    files.WriteFile("slide.scene",
                    sceneWith("<node name=\"mover\"><animations><animation name=\"slide\" length=\"2\">"
                              "<keyframe time=\"0\"/></animation></animations></node>"));
    load("slide.scene");
    Ogre::SceneManager* other = orvane_test::HeadlessOgre::Instance().CreateSceneManager();
    other->createAnimation("keep", 1);
    // From here the animation manager refers to other, so the next load cannot rely on the
    // remembered scene manager to find the old "slide". Ogre refuses a second animation of the
    // same name in one scene manager, so a leftover "slide" would make that load throw.
    setupAnimations(other);

    load("slide.scene");
    EXPECT_TRUE(sceneManager->hasAnimation("slide"));
    EXPECT_TRUE(other->hasAnimation("keep"));
    EXPECT_EQ(MgrAnimation::mScene, sceneManager);
    // Destroyed last, after the load has pointed MgrAnimation::mScene back at the fixture's scene
    // manager.
    orvane_test::HeadlessOgre::Instance().DestroySceneManager(other);
}

TEST_F(SceneByNameTest, MissingSceneFilePassesTheLoadersException) {
    EXPECT_THROW(load("nowhere.scene"), Ogre::Exception);
}

} // namespace
