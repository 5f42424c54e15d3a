/*
 * Drives a frame listener with fake keys and a fake mouse and checks what its frames do to the
 * camera, the overlay, the material defaults and the screenshots on disk. A test sets up input on
 * the listener's keys and pointer, runs one frame with frame or a stretch of time with frames,
 * then reads the camera, the probe or Ogre's singletons. Each test gets a new listener, but the
 * window, the camera and the singletons are shared, so their state has to be reset between tests.
 * Movement ramps up frame by frame and toggles wait out a delay, so the number and length of the
 * frames are part of each expectation.
 */
#include "ExampleFrameListener.h"
#include "FakeInputListener.h"
#include "OgreCompat.h"
#include "WindowedOgre.h"

#include <OgreMaterialManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreStringConverter.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The base listener on the test window with fake devices, and a look at its state.
class ListenerProbe : public FakeInputListener {
public:
    ListenerProbe(Ogre::RenderWindow* win, Ogre::Camera* cam) : FakeInputListener(win, cam) {
        // Gives P a known start, so that its first press turns the camera details on.
        displayCameraDetails = false;
    }

    float speed() const { return speedFactor; }
    bool stats() const { return statsVisible; }
    const std::string& status() const { return statusText; }
    int filtering() const { return textureFiltering; }
    int anisotropyLevel() const { return anisotropy; }
    bool devicesOpen() const { return inputManager != nullptr; }
};

// Puts the shared camera back to a known state before each test and owns only the listener; ogre
// and camera are borrowed pointers.
class ExampleFrameListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ogre = &WindowedOgre::get();
        camera = ogre->camera;
        // The camera keeps the pose and polygon mode the previous test gave it. The expected
        // positions and angles count from the origin with no rotation, and the R cycle counts from
        // solid.
        OgreCompat::setPosition(camera, Ogre::Vector3::ZERO);
        OgreCompat::setOrientation(camera, Ogre::Quaternion::IDENTITY);
        camera->setPolygonMode(Ogre::PM_SOLID);
        listener.reset(new ListenerProbe(ogre->window, camera));
    }
    // Ends the listener at a fixed point. Resetting an empty pointer does nothing, so a test may
    // already have dropped the listener itself.
    void TearDown() override { listener.reset(); }

    Ogre::Vector3 position() const { return camera->getDerivedPosition(); }
    Ogre::Degree yawAngle() const { return camera->getDerivedOrientation().getYaw(); }

    WindowedOgre* ogre = nullptr;
    Ogre::Camera* camera = nullptr;
    std::unique_ptr<ListenerProbe> listener;
};

TEST_F(ExampleFrameListenerTest, HoldingWRampsUpOverOneSecondThenCoastsToAStop) {
    listener->keys.press(OIS::KC_W);
    listener->frames(0.1f, 1.0f);
    // Frame k moves 10 units x speed 0.1 k: 55 units in the first second.
    EXPECT_NEAR(listener->speed(), 1.0f, 1e-5f);
    EXPECT_NEAR(position().z, -55.0f, 1e-3f);
    // The ramp stops at 1, so the eleventh frame moves 10 units and not 11: -55 becomes -65.
    listener->frame(0.1f);
    EXPECT_NEAR(position().z, -65.0f, 1e-3f) << "full speed is 100 units per second";

    listener->keys.releaseAll();
    const float released = position().z;
    // The first frame without a key still moves forward, because the speed falls gradually instead
    // of dropping to zero.
    listener->frame(0.1f);
    EXPECT_LT(position().z, released) << "the camera coasts on";
    listener->frames(0.1f, 3.4f);
    // Must be exactly zero: any remainder would keep the camera creeping, and the comparison of
    // positions below would fail.
    EXPECT_EQ(listener->speed(), 0.0f);
    const Ogre::Vector3 stopped = position();
    listener->frame(0.1f);
    EXPECT_EQ(position(), stopped);
    EXPECT_EQ(position().x, 0.0f);
    EXPECT_EQ(position().y, 0.0f);
}

struct MoveCase {
    std::string name;
    std::vector<OIS::KeyCode> keys;
    Ogre::Vector3 moved; // after one frame of 0.1 s from rest: move step 10 x speed 0.1
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from ::testing::Test, so this adds WithParamInterface; TestWithParam
// would bring in Test a second time.
class MoveKeysTest : public ExampleFrameListenerTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveKeysTest, MovesRelativeToTheCamera) {
    for (OIS::KeyCode key : GetParam().keys)
        listener->keys.press(key);
    listener->frame(0.1f);
    const Ogre::Vector3 moved = position();
    // Checking axis by axis allows a small rounding error and lets a failure name the axis.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(moved[i], GetParam().moved[i], 1e-5f) << "axis " << i;
}

// Opposite keys do not cancel: D wins over A, and Down wins over Up. Shift makes the step 100, so
// the first frame moves 100 x 0.1 = 10 units. Each axis gets the full step, so W with D gives (10,
// 0, -10) and not a diagonal of length 10.
INSTANTIATE_TEST_SUITE_P(
    Keys, MoveKeysTest,
    ::testing::Values(
        MoveCase{"A", {OIS::KC_A}, {-1, 0, 0}}, MoveCase{"D", {OIS::KC_D}, {1, 0, 0}},
        MoveCase{"AAndDGoRight", {OIS::KC_A, OIS::KC_D}, {1, 0, 0}}, MoveCase{"W", {OIS::KC_W}, {0, 0, -1}},
        MoveCase{"Up", {OIS::KC_UP}, {0, 0, -1}}, MoveCase{"S", {OIS::KC_S}, {0, 0, 1}},
        MoveCase{"UpAndDownGoBack", {OIS::KC_UP, OIS::KC_DOWN}, {0, 0, 1}},
        MoveCase{"PageUp", {OIS::KC_PGUP}, {0, 1, 0}}, MoveCase{"PageDown", {OIS::KC_PGDOWN}, {0, -1, 0}},
        MoveCase{"ShiftMovesTenTimesFaster", {OIS::KC_LSHIFT, OIS::KC_W, OIS::KC_D}, {10, 0, -10}}),
    [](const ::testing::TestParamInfo<MoveCase>& tc) { return tc.param.name; });

// Turning has no ramp: each frame of 0.1 s adds the same 3.6 degrees, which is 36 degrees per
// second. A turn to the right is a negative yaw.
TEST_F(ExampleFrameListenerTest, ArrowsTurnAtRotateSpeedWhateverShift) {
    listener->keys.press(OIS::KC_RIGHT);
    listener->frame(0.1f);
    EXPECT_NEAR(yawAngle().valueDegrees(), -3.6f, 1e-4f);
    // Right is still held, so this frame turns again; with shift acting on turns it would not stop
    // at -7.2.
    listener->keys.press(OIS::KC_LSHIFT);
    listener->frame(0.1f);
    EXPECT_NEAR(yawAngle().valueDegrees(), -7.2f, 1e-4f);
    listener->keys.releaseAll();
    listener->keys.press(OIS::KC_LEFT);
    listener->frame(0.1f);
    EXPECT_NEAR(yawAngle().valueDegrees(), -3.6f, 1e-4f);
}

TEST_F(ExampleFrameListenerTest, MouseTurnsAndRightButtonMoves) {
    // Ten counts to the right turn the camera by 10 x 0.13 = 1.3 degrees, whatever the frame's
    // length. Without the right button the position must not change.
    listener->pointer.motion(10, -5, false);
    listener->frame(0.1f);
    EXPECT_NEAR(yawAngle().valueDegrees(), -1.3f, 1e-4f);
    EXPECT_EQ(position(), Ogre::Vector3::ZERO);

    // Takes back the turn, so that the move below runs along the world's axes and the yaw can be
    // checked against zero.
    OgreCompat::setOrientation(camera, Ogre::Quaternion::IDENTITY);
    listener->pointer.motion(10, -5, true);
    listener->frame(0.1f);
    // (1.3, 0.65) counts, no time scaling, times the speed ramp's 0.1 of the first frame.
    EXPECT_NEAR(position().x, 0.13f, 1e-5f);
    // A motion of -5 raises the camera, so y comes out positive.
    EXPECT_NEAR(position().y, 0.065f, 1e-5f);
    EXPECT_NEAR(yawAngle().valueDegrees(), 0.0f, 1e-4f);
}

TEST_F(ExampleFrameListenerTest, RightButtonMotionAddsToTheKeyMoveBeforeRounding) {
    // A's -10 plus 12 x 0.13 is -8.43999958 when summed in double and rounded once, -8.44000053 when the
    // product is rounded to float before the sum.
    listener->keys.press(OIS::KC_A);
    listener->pointer.motion(12, 0, true);
    listener->frame(0.1f);
    // Repeats the expected arithmetic with its single rounding to float and compares exactly; a
    // tolerance would hide the difference described above.
    EXPECT_EQ(position().x, static_cast<float>(-10.0 + 12 * 0.13) * 0.1f);
}

TEST_F(ExampleFrameListenerTest, BufferedDevicesLeaveTheCameraAlone) {
    // A buffered device delivers its input as events, so the listener must not act on the state it
    // could poll. The exact comparisons below catch even a slight drift.
    listener->keys.setBuffered(true);
    listener->pointer.setBuffered(true);
    listener->keys.press(OIS::KC_W);
    listener->keys.press(OIS::KC_RIGHT);
    listener->pointer.motion(10, 10, false);
    listener->frames(0.1f, 0.5f);
    EXPECT_EQ(position(), Ogre::Vector3::ZERO);
    EXPECT_EQ(camera->getDerivedOrientation(), Ogre::Quaternion::IDENTITY);
}

TEST_F(ExampleFrameListenerTest, EscapeAndQEndTheRenderLoop) {
    EXPECT_TRUE(listener->frame(0.1f));
    listener->keys.press(OIS::KC_ESCAPE);
    EXPECT_FALSE(listener->frame(0.1f));
    // Escape has to be up again, or the last check would pass without Q.
    listener->keys.releaseAll();
    listener->keys.press(OIS::KC_Q);
    EXPECT_FALSE(listener->frame(0.1f));
}

TEST_F(ExampleFrameListenerTest, TogglesShareOneDelay) {
    Ogre::Overlay* stats = Ogre::OverlayManager::getSingleton().getByName("Core/DebugOverlay");
    // ASSERT ends the test here, since the next lines use the pointer.
    ASSERT_NE(stats, nullptr);
    EXPECT_TRUE(stats->isVisible()) << "shown when the listener starts";

    // Both keys are down for one frame. G is handled first and starts the delay, which holds back
    // T in that same frame.
    listener->keys.press(OIS::KC_G);
    listener->keys.press(OIS::KC_T);
    listener->frame(0.1f);
    EXPECT_FALSE(listener->stats());
    EXPECT_FALSE(stats->isVisible());
    EXPECT_EQ(listener->filtering(), 1) << "G took the frame's toggle";

    listener->keys.release(OIS::KC_G);
    listener->frames(0.1f, 0.9f);
    EXPECT_EQ(listener->filtering(), 1) << "still within G's delay of one second";
    // Ten steps of 0.1 in float need not land exactly on one second, so a further frame makes sure
    // the delay is over.
    listener->frame(0.1f);
    listener->frame(0.1f);
    EXPECT_EQ(listener->filtering(), 2);
    EXPECT_EQ(listener->anisotropyLevel(), 1);
    EXPECT_EQ(Ogre::MaterialManager::getSingleton().getDefaultTextureFiltering(Ogre::FT_MIP),
              Ogre::FO_LINEAR);
    // T is still held. Eleven frames leave room for one more toggle but not for two, so the
    // filtering moves on by a single step.
    listener->frames(0.1f, 1.1f);
    EXPECT_EQ(listener->filtering(), 3);
    EXPECT_EQ(listener->anisotropyLevel(), 8);
    EXPECT_EQ(Ogre::MaterialManager::getSingleton().getDefaultAnisotropy(), 8u);
    listener->frames(0.1f, 1.1f);
    // After 3 the cycle returns to 1, and the anisotropy must drop from 8 back to 1 with it.
    EXPECT_EQ(listener->filtering(), 1);
    EXPECT_EQ(Ogre::MaterialManager::getSingleton().getDefaultAnisotropy(), 1u);
    // The material manager outlives the listener, so the default filtering is set to bilinear for
    // the tests that follow.
    Ogre::MaterialManager::getSingleton().setDefaultTextureFiltering(Ogre::TFO_BILINEAR);
}

TEST_F(ExampleFrameListenerTest, RCyclesWireframePointsSolid) {
    const Ogre::PolygonMode expected[] = {Ogre::PM_WIREFRAME, Ogre::PM_POINTS, Ogre::PM_SOLID};
    for (Ogre::PolygonMode mode : expected) {
        listener->keys.press(OIS::KC_R);
        listener->frame(0.1f);
        EXPECT_EQ(camera->getPolygonMode(), mode);
        // Four frames stay within the delay. The two after the release bring the total to 0.6 s,
        // so the press in the next round is not held back.
        listener->frames(0.1f, 0.4f);
        EXPECT_EQ(camera->getPolygonMode(), mode) << "held within the half-second delay";
        listener->keys.releaseAll();
        listener->frames(0.1f, 0.2f);
    }
}

// Makes a new temporary folder the working folder for as long as the object lives, so that files
// saved under a relative name land there. The working folder belongs to the whole process, so the
// destructor has to restore it for later tests.
class InTempFolder {
public:
    InTempFolder() : previous(fs::current_path()) {
        // mkdtemp replaces the six X characters in place, so the string must be writable and
        // cannot be const.
        std::string pattern = (fs::temp_directory_path() / "orvane-shots.XXXXXX").string();
        folder = mkdtemp(pattern.data());
        fs::current_path(folder);
    }
    ~InTempFolder() {
        // Goes back first, so that the process does not stand in a folder that is being deleted.
        fs::current_path(previous);
        fs::remove_all(folder);
    }
    fs::path folder;

private:
    fs::path previous;
};

TEST_F(ExampleFrameListenerTest, SysRqSavesNumberedScreenshotsAndSaysSo) {
    InTempFolder here;
    ogre->renderFrame();
    listener->keys.press(OIS::KC_SYSRQ);
    listener->frame(0.1f);
    EXPECT_TRUE(fs::is_regular_file(here.folder / "screenshot_1.png"));
    EXPECT_GT(fs::file_size(here.folder / "screenshot_1.png"), 0u);
    EXPECT_EQ(listener->status(), "Saved: screenshot_1.png");
    // With the key still held, 0.6 s is enough for one more save but not for two: the second file
    // must exist and the third must not.
    listener->frames(0.1f, 0.6f);
    EXPECT_TRUE(fs::is_regular_file(here.folder / "screenshot_2.png")) << "again after the delay while held";
    EXPECT_FALSE(fs::exists(here.folder / "screenshot_3.png"));

    // Brings the status text to the overlay, where the caption must show the latest save and not
    // the first.
    listener->updateStats();
    EXPECT_EQ(Ogre::OverlayManager::getSingleton().getOverlayElement("Core/DebugText")->getCaption(),
              "Saved: screenshot_2.png");
}

// A folder in the way of the file stops even root from writing it.
TEST_F(ExampleFrameListenerTest, SysRqThatCannotSaveSaysSoAndTheRunGoesOnWithTheSameNumber) {
    InTempFolder here;
    // Takes the name of the first screenshot, so that opening it as a file fails.
    fs::create_directory(here.folder / "screenshot_1.png");
    ogre->renderFrame();
    // Hidden on purpose: the overlay must be visible again at the end, so that the failure can be
    // read.
    listener->showDebugOverlay(false);
    listener->keys.press(OIS::KC_SYSRQ);
    ::testing::internal::CaptureStderr();
    // A failed save must not end the render loop, so the frame still returns true.
    EXPECT_TRUE(listener->frame(0.1f));
    const std::string err = ::testing::internal::GetCapturedStderr();

    // A relative name is saved in the working folder, which standard error names.
    EXPECT_EQ(err, "Could not save screenshot_1.png in " + here.folder.string() + ": could not open file\n");
    EXPECT_EQ(listener->status(), "Could not save screenshot_1.png: could not open file");
    listener->updateStats();
    EXPECT_EQ(Ogre::OverlayManager::getSingleton().getOverlayElement("Core/DebugText")->getCaption(),
              listener->status());
    EXPECT_TRUE(Ogre::OverlayManager::getSingleton().getByName("Core/DebugOverlay")->isVisible());

    // With the name free again and the key still held, the next try after the delay must use
    // number 1: a failed save does not use up its number.
    fs::remove(here.folder / "screenshot_1.png");
    listener->frames(0.1f, 0.6f);
    EXPECT_TRUE(fs::is_regular_file(here.folder / "screenshot_1.png"));
    EXPECT_EQ(listener->status(), "Saved: screenshot_1.png");
}

TEST_F(ExampleFrameListenerTest, PShowsTheCameraPoseUntilPressedAgain) {
    OgreCompat::setPosition(camera, Ogre::Vector3(1, 2, 3));
    listener->keys.press(OIS::KC_P);
    listener->frame(0.1f);
    // Builds the expected text with Ogre's own converter, so the check does not depend on how Ogre
    // formats numbers.
    EXPECT_EQ(listener->status(), "P: " + Ogre::StringConverter::toString(Ogre::Vector3(1, 2, 3)) +
                                      " O: " + Ogre::StringConverter::toString(Ogre::Quaternion::IDENTITY));
    listener->keys.releaseAll();
    // Waits out the toggle's delay; a second P pressed too early would be ignored and the details
    // would stay.
    listener->frames(0.1f, 0.6f);
    listener->keys.press(OIS::KC_P);
    listener->frame(0.1f);
    EXPECT_EQ(listener->status(), "");
}

TEST_F(ExampleFrameListenerTest, UpdateStatsWritesEveryCaption) {
    // Renders a frame first, so that the window has statistics to report.
    ogre->renderFrame();
    listener->updateStats();
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    const std::pair<const char*, const char*> captions[] = {
        {"Core/AverageFps", "Average FPS: "}, {"Core/CurrFps", "Current FPS: "},
        {"Core/BestFps", "Best FPS: "},       {"Core/WorstFps", "Worst FPS: "},
        {"Core/NumTris", "Triangle Count: "}, {"Core/NumBatches", "Batch Count: "}};
    for (const auto& [element, prefix] : captions) {
        const std::string caption = overlays.getOverlayElement(element)->getCaption();
        // rfind with position 0 can match only at the very start, so this asks whether the caption
        // begins with the prefix. The next check asks for a value after it.
        EXPECT_EQ(caption.rfind(prefix, 0), 0u) << element << ": " << caption;
        EXPECT_GT(caption.size(), std::string(prefix).size()) << element;
    }
    const std::string best = overlays.getOverlayElement("Core/BestFps")->getCaption();
    EXPECT_EQ(best.substr(best.size() - 3), " ms");
}

TEST_F(ExampleFrameListenerTest, ClosingTheWindowClosesTheDevicesOnce) {
    listener->useRealDevices();
    // Null is not the listener's window, so it stands in for some other window being closed.
    listener->windowClosed(nullptr);
    EXPECT_TRUE(listener->devicesOpen()) << "another window's close leaves the devices alone";
    listener->windowClosed(ogre->window);
    EXPECT_FALSE(listener->devicesOpen());
    listener->windowResized(ogre->window); // a late resize finds no mouse and does nothing
    listener.reset();                      // and the teardown does not close them again
}

} // namespace
