// Flying in the shipped scenes: from the pose in which the program starts, a second of W, S, A or D at the
// base listener's speed, and the coasting after it, leave the camera inside the scene, so that a user can fly
// to a view of their own. "1984" is left out: its fixed camera placement keeps the metre of its room, which a
// second of flight crosses.

#include "CollisionWorldCleanup.h"
#include "FakeInputListener.h"
#include "MgrAnimation.h"
#include "OgreCompat.h"
#include "SceneByName.h"
#include "TestSupport.h"
#include "WindowedOgre.h"

#include "CollisionWorld.h"

#include <OgreMeshManager.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

namespace {

const std::string resources = std::string(ORVANE_BINARY_DIR) + "/OrvaneOgreDemo.app/Contents/Resources";

struct Flight {
    std::string name;
    std::string scene;
    OIS::KeyCode key;
};

void PrintTo(const Flight& flight, std::ostream* os) {
    *os << flight.name;
}

class ShippedScenesFlightTest : public testing::TestWithParam<Flight> {
protected:
    void SetUp() override {
        ogre = &WindowedOgre::get();
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        if (!groups.resourceLocationExists(resources + "/media", "General"))
            groups.addResourceLocation(resources + "/media", "FileSystem", "General");
        ASSERT_EQ(getcwd(previousDirectory, sizeof previousDirectory), previousDirectory);
        ASSERT_EQ(chdir(resources.c_str()), 0) << resources;
        camera = ogre->camera;
        world = std::make_shared<Orvane::CollisionWorld>();
        testing::internal::CaptureStderr();
        loadScene(ogre->sceneMgr, GetParam().scene, ogre->window, camera, world);
        testing::internal::GetCapturedStderr();
        // Where the program's camera "PlayerCam" starts.
        OgreCompat::setOrientation(camera, Ogre::Quaternion::IDENTITY);
        OgreCompat::setPosition(camera, Ogre::Vector3(1, 12, 16));
        OgreCompat::lookAt(camera, Ogre::Vector3::ZERO);
    }

    void TearDown() override {
        if (ogre->sceneMgr->hasSceneNode("scene")) {
            Ogre::SceneNode* scene = ogre->sceneMgr->getSceneNode("scene");
            MgrLoaderRemove(scene);
        }
        orvane_test::freeCollisionObjects(*world);
        MgrAnimation::Reset();
        EXPECT_EQ(chdir(previousDirectory), 0);
    }

    WindowedOgre* ogre = nullptr;
    Ogre::Camera* camera = nullptr;
    std::shared_ptr<Orvane::CollisionWorld> world;
    char previousDirectory[4096] = {};
};

TEST_P(ShippedScenesFlightTest, ASecondOfFlightAndTheCoastingAfterItStayInsideTheScene) {
    const Ogre::AxisAlignedBox scene = GetBoundingBox(ogre->sceneMgr->getSceneNode("scene"));
    ASSERT_TRUE(scene.contains(camera->getDerivedPosition())) << "the camera starts outside the scene";
    FakeInputListener listener(ogre->window, camera);
    // Slow frames: the coasting after the key, which takes the last frame's motion on, is the longer.
    const float dt = 0.1f;
    listener.keys.press(GetParam().key);
    listener.frames(dt, 1.0f);
    listener.keys.releaseAll();
    listener.frames(dt, 4.0f);
    const Ogre::Vector3 end = camera->getDerivedPosition();
    EXPECT_GT(end.distance(Ogre::Vector3(1, 12, 16)), 50.0f) << "the camera did not fly";
    EXPECT_TRUE(scene.contains(end)) << "the flight ended at " << end << ", outside " << scene;
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ShippedScenesFlightTest,
    testing::Values(Flight{"officeW", "office", OIS::KC_W}, Flight{"officeS", "office", OIS::KC_S},
                    Flight{"officeA", "office", OIS::KC_A}, Flight{"officeD", "office", OIS::KC_D},
                    Flight{"houseW", "house", OIS::KC_W}, Flight{"houseS", "house", OIS::KC_S},
                    Flight{"houseA", "house", OIS::KC_A}, Flight{"houseD", "house", OIS::KC_D},
                    Flight{"cityW", "city", OIS::KC_W}, Flight{"cityS", "city", OIS::KC_S},
                    Flight{"cityA", "city", OIS::KC_A}, Flight{"cityD", "city", OIS::KC_D}),
    orvane_test::CaseName());

} // namespace
