/*
 * Polls the OIS keyboard, mouse and optional joystick once a frame, turns what they report into a
 * camera move and turn, and writes frame statistics to Ogre's debug overlay. Each frame the input
 * handlers fill moveVector, yawStep and pitchStep, frameRenderingQueued scales the move by a speed
 * ramp, and moveCamera applies the result; frameEnded then refreshes the captions. Messages for
 * the user travel through statusText, which the next refresh displays. The devices live from the
 * constructor until windowClosed, and a null inputManager marks them as gone.
 */
#include "ExampleFrameListener.h"

#include "G3D/debugPrint.h"

#include <OgreCamera.h>
#include <OgreException.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreRenderWindow.h>
#include <OgreStringConverter.h>

#include <filesystem>
#include <system_error>

// Static, so the setting is shared by all listeners and outlives each of them.
bool ExampleFrameListener::displayCameraDetails = false;

// The overlay is looked up by name here, so overlay scripts must be loaded before a listener is
// built; without that overlay the pointer is null and showDebugOverlay does nothing. A failure to
// open the keyboard or the mouse leaves as an exception, while a missing joystick is tolerated.
ExampleFrameListener::ExampleFrameListener(Ogre::RenderWindow* win, Ogre::Camera* cam, bool bufferedKeys,
                                           bool bufferedMouse, bool bufferedJoy)
    : camera(cam), moveVector(Ogre::Vector3::ZERO), speedFactor(0), window(win), statsVisible(true),
      screenshotCount(0), moveStep(0), turnStep(0), toggleDelay(0), yawStep(0), pitchStep(0),
      textureFiltering(1), anisotropy(1), polygonModeIndex(0), moveSpeed(100), rotateSpeed(36),
      debugOverlay(Ogre::OverlayManager::getSingleton().getByName("Core/DebugOverlay")),
      inputManager(nullptr), mouse(nullptr), keyboard(nullptr), joystick(nullptr) {
    Ogre::LogManager::getSingletonPtr()->logMessage("*** Initializing OIS ***", Ogre::LML_NORMAL);

    std::size_t windowHandle = 0;
    // Ogre writes the native window handle through the pointer. OIS takes its parameters as text,
    // hence the conversion to a string below.
    window->getCustomAttribute("WINDOW", &windowHandle);
    OIS::ParamList params;
    params.insert(std::make_pair(std::string("WINDOW"), Ogre::StringConverter::toString(windowHandle)));
    inputManager = OIS::InputManager::createInputSystem(params);

    keyboard =
        static_cast<OIS::Keyboard*>(inputManager->createInputObject(OIS::OISKeyboard, bufferedKeys, ""));
    mouse = static_cast<OIS::Mouse*>(inputManager->createInputObject(OIS::OISMouse, bufferedMouse, ""));
    // OIS throws when no joystick is available. The null pointer then tells the later code to
    // leave the joystick out.
    try {
        joystick =
            static_cast<OIS::JoyStick*>(inputManager->createInputObject(OIS::OISJoyStick, bufferedJoy, ""));
    } catch (...) {
        joystick = nullptr;
    }

    // Called by hand because no resize event has arrived yet and the mouse needs the window's size
    // from the start. It writes to the mouse state, so it must follow the creation of the mouse.
    windowResized(window);
    showDebugOverlay(true);
    OgreCompat::addWindowEventListener(window, this);
}

ExampleFrameListener::~ExampleFrameListener() {
    // Unregistering comes first, so that no window event reaches an object being destroyed. The
    // call after it does nothing if the window's closing has already released the devices.
    OgreCompat::removeWindowEventListener(window, this);
    windowClosed(window);
}

// Returning false ends Ogre's render loop. The closed check must precede the captures, since
// windowClosed may already have destroyed the devices.
bool ExampleFrameListener::frameRenderingQueued(const Ogre::FrameEvent& evt) {
    if (window->isClosed())
        return false;
    const float dt = evt.timeSinceLastFrame;

    keyboard->capture();
    mouse->capture();
    if (joystick)
        joystick->capture();

    const bool unbuffered =
        !mouse->buffered() || !keyboard->buffered() || (joystick && !joystick->buffered());
    // Saved before the reset below, because coasting needs the previous frame's motion.
    const Ogre::Vector3 lastMotion = moveVector;

    if (unbuffered) {
        // Seconds until another toggle key is accepted; it stops falling once it is negative.
        if (toggleDelay >= 0)
            toggleDelay -= dt;
        // Steps are per frame: at moveSpeed 100 and rotateSpeed 36, a frame of 0.02 s gives 2
        // units and 0.72 degrees.
        moveStep = moveSpeed * dt;
        turnStep = rotateSpeed * dt;
        yawStep = pitchStep = Ogre::Radian(0);
        moveVector = Ogre::Vector3::ZERO;
    }

    if (!keyboard->buffered() && !processUnbufferedKeyInput(evt))
        return false;
    if (!mouse->buffered() && !processUnbufferedMouseInput(evt))
        return false;

    // Speed ramp: up over one second while a move is asked for; without one the camera coasts on the last,
    // already scaled, motion while the factor runs down.
    if (moveVector == Ogre::Vector3::ZERO) {
        // The factor takes about 3.3 seconds to fall from 1 to 0, but the motion fades faster,
        // since each frame scales the already scaled one. With frames of 0.1 s the factors 0.97,
        // 0.94 and 0.91 leave 0.97, then about 0.91, then 0.83 of the motion.
        speedFactor = static_cast<float>(speedFactor + dt * -0.3);
        moveVector = lastMotion;
    } else {
        speedFactor += dt;
    }
    if (speedFactor > 1)
        speedFactor = 1;
    // A negative factor would make the coasting camera run backwards.
    if (speedFactor < 0)
        speedFactor = 0;
    moveVector *= speedFactor;

    if (unbuffered)
        moveCamera();
    return true;
}

bool ExampleFrameListener::frameEnded(const Ogre::FrameEvent&) {
    updateStats();
    return true;
}

// Components are assigned, not added, so with opposite keys held the later test wins: A with D
// moves right, Page Up with Page Down moves down. False asks the caller to end the run.
bool ExampleFrameListener::processUnbufferedKeyInput(const Ogre::FrameEvent&) {
    float v = moveStep;
    // Shift speeds up moves only, for example from 2 to 20 units a frame; turnStep is unaffected.
    if (keyboard->isKeyDown(OIS::KC_LSHIFT))
        v *= 10;

    if (keyboard->isKeyDown(OIS::KC_A))
        moveVector.x = -v;
    if (keyboard->isKeyDown(OIS::KC_D))
        moveVector.x = v;
    if (keyboard->isKeyDown(OIS::KC_UP) || keyboard->isKeyDown(OIS::KC_W))
        moveVector.z = -v;
    if (keyboard->isKeyDown(OIS::KC_DOWN) || keyboard->isKeyDown(OIS::KC_S))
        moveVector.z = v;
    if (keyboard->isKeyDown(OIS::KC_PGUP))
        moveVector.y = v;
    if (keyboard->isKeyDown(OIS::KC_PGDOWN))
        moveVector.y = -v;
    if (keyboard->isKeyDown(OIS::KC_RIGHT))
        OgreCompat::yaw(camera, Ogre::Degree(-turnStep));
    if (keyboard->isKeyDown(OIS::KC_LEFT))
        OgreCompat::yaw(camera, Ogre::Degree(turnStep));

    if (keyboard->isKeyDown(OIS::KC_ESCAPE) || keyboard->isKeyDown(OIS::KC_Q))
        return false;

    // All toggle keys share toggleDelay, so a held key does not flip its setting every frame, and
    // one accepted toggle also blocks the others until the delay runs out. Holding G flips the
    // overlay about once a second.
    if (keyboard->isKeyDown(OIS::KC_G) && toggleDelay <= 0) {
        statsVisible = !statsVisible;
        showDebugOverlay(statsVisible);
        toggleDelay = 1;
    }
    if (keyboard->isKeyDown(OIS::KC_T) && toggleDelay <= 0) {
        // Cycles 1, 2, 3 and back to 1, which the cast below reads as Ogre's bilinear, trilinear
        // and anisotropic filtering. Only the last uses an anisotropy above 1.
        switch (textureFiltering) {
        case 1:
            textureFiltering = 2;
            anisotropy = 1;
            break;
        case 2:
            textureFiltering = 3;
            anisotropy = 8;
            break;
        default:
            textureFiltering = 1;
            anisotropy = 1;
            break;
        }
        Ogre::MaterialManager::getSingleton().setDefaultTextureFiltering(
            static_cast<Ogre::TextureFilterOptions>(textureFiltering));
        Ogre::MaterialManager::getSingleton().setDefaultAnisotropy(static_cast<unsigned int>(anisotropy));
        showDebugOverlay(statsVisible);
        toggleDelay = 1;
    }
    if (keyboard->isKeyDown(OIS::KC_SYSRQ) && toggleDelay <= 0) {
        const std::string name =
            "screenshot_" + Ogre::StringConverter::toString(screenshotCount + 1) + ".png";
        // The counter advances only on success, so a failed "screenshot_1.png" is tried again
        // under the same name.
        if (saveWindow(name)) {
            ++screenshotCount;
            statusText = "Saved: " + name;
        }
        // Set after a failure too, or a held key would retry the save every frame.
        toggleDelay = 0.5f;
    }
    if (keyboard->isKeyDown(OIS::KC_R) && toggleDelay <= 0) {
        // The modulus must match the number of entries in modes.
        polygonModeIndex = (polygonModeIndex + 1) % 3;
        static const Ogre::PolygonMode modes[] = {Ogre::PM_SOLID, Ogre::PM_WIREFRAME, Ogre::PM_POINTS};
        camera->setPolygonMode(modes[polygonModeIndex]);
        toggleDelay = 0.5f;
    }
    if (keyboard->isKeyDown(OIS::KC_P) && toggleDelay <= 0) {
        displayCameraDetails = !displayCameraDetails;
        toggleDelay = 0.5f;
        // Without this the last position would stay on the overlay after the display is switched
        // off.
        if (!displayCameraDetails)
            statusText.clear();
    }
    // Rewritten every frame while the display is on, so it replaces any screenshot message set
    // above.
    if (displayCameraDetails)
        statusText = "P: " + Ogre::StringConverter::toString(camera->getDerivedPosition()) + " " +
                     "O: " + Ogre::StringConverter::toString(camera->getDerivedOrientation());
    return true;
}

bool ExampleFrameListener::processUnbufferedMouseInput(const Ogre::FrameEvent&) {
    const OIS::MouseState& state = mouse->getMouseState();
    // With the right button held the mouse shifts the camera, otherwise it turns it. Ten counts to
    // the right give 1.3 units along x or a yaw of -1.3 degrees. Only the shift passes through the
    // speed ramp.
    if (state.buttonDown(OIS::MB_Right)) {
        // Summed in double with the key-driven move of this frame, and only the sum rounded to float.
        moveVector.x = static_cast<float>(moveVector.x + state.X.rel * 0.13);
        moveVector.y = static_cast<float>(moveVector.y - state.Y.rel * 0.13);
    } else {
        yawStep = Ogre::Degree(static_cast<float>(-state.X.rel * 0.13));
        pitchStep = Ogre::Degree(static_cast<float>(-state.Y.rel * 0.13));
    }
    return true;
}

// The turns come before the move, so moveRelative starts from this frame's orientation. Arrow-key
// turns are already applied by then.
void ExampleFrameListener::moveCamera() {
    OgreCompat::yaw(camera, yawStep);
    OgreCompat::pitch(camera, pitchStep);
    OgreCompat::moveRelative(camera, moveVector);
}

bool ExampleFrameListener::saveWindow(const std::string& fileName) {
    try {
        window->writeContentsToFile(fileName);
        return true;
    } catch (const Ogre::Exception& e) {
        // The working folder is where a relative name went; an absolute one (E's image beside a problem of
        // the user's own) went where it says, and naming the working folder there would misplace it.
        const std::filesystem::path path(fileName);
        std::string where = fileName;
        if (path.is_relative()) {
            // This overload reports failure through the error code instead of throwing from inside
            // the handler.
            std::error_code unknown;
            where += " in " + std::filesystem::current_path(unknown).string();
        }
        G3D::debugPrint("Could not save " + where + ": " + e.getDescription() + "\n");
        // The statistics overlay's line holds about a hundred characters: the file's own name, the whole path
        // being on standard error.
        statusText = "Could not save " + path.filename().string() + ": " + e.getDescription();
        // Kept in step with the overlay forced visible below, so that the next G hides it.
        statsVisible = true;
        showDebugOverlay(true);
        return false;
    }
}

void ExampleFrameListener::showDebugOverlay(bool show) {
    if (!debugOverlay)
        return;
    if (show)
        debugOverlay->show();
    else
        debugOverlay->hide();
}

void ExampleFrameListener::updateStats() {
    static const std::string currFps = "Current FPS: ";
    static const std::string avgFps = "Average FPS: ";
    static const std::string bestFps = "Best FPS: ";
    static const std::string worstFps = "Worst FPS: ";
    static const std::string tris = "Triangle Count: ";
    static const std::string batches = "Batch Count: ";
    using Ogre::StringConverter;
    // The first exception skips all remaining captions, including the status text, which comes
    // last.
    try {
        Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
        const Ogre::RenderTarget::FrameStats& stats = window->getStatistics();
        overlays.getOverlayElement("Core/AverageFps")
            ->setCaption(avgFps + StringConverter::toString(stats.avgFPS));
        overlays.getOverlayElement("Core/CurrFps")
            ->setCaption(currFps + StringConverter::toString(stats.lastFPS));
        overlays.getOverlayElement("Core/BestFps")
            ->setCaption(bestFps + StringConverter::toString(stats.bestFPS) + " " +
                         StringConverter::toString(stats.bestFrameTime) + " ms");
        overlays.getOverlayElement("Core/WorstFps")
            ->setCaption(worstFps + StringConverter::toString(stats.worstFPS) + " " +
                         StringConverter::toString(stats.worstFrameTime) + " ms");
        overlays.getOverlayElement("Core/NumTris")
            ->setCaption(tris + StringConverter::toString(stats.triangleCount));
        overlays.getOverlayElement("Core/NumBatches")
            ->setCaption(batches + StringConverter::toString(stats.batchCount));
        overlays.getOverlayElement("Core/DebugText")->setCaption(statusText);
    } catch (...) {
        // The statistics are a convenience: an overlay script without these elements must not end the run.
    }
}

void ExampleFrameListener::windowResized(Ogre::RenderWindow* rw) {
    // A resize that arrives after the devices are closed has no mouse left to tell.
    if (!inputManager)
        return;
    unsigned int width, height, depth;
    int left, top;
    rw->getMetrics(width, height, depth, left, top);
    // OIS declares width and height mutable, so they can be set through the const reference; it
    // confines the absolute mouse position to them.
    const OIS::MouseState& state = mouse->getMouseState();
    state.width = static_cast<int>(width);
    state.height = static_cast<int>(height);
}

// Reached from the window event and from the destructor; the null test makes the second call
// harmless. Events of other windows are ignored.
void ExampleFrameListener::windowClosed(Ogre::RenderWindow* rw) {
    if (rw != window || !inputManager)
        return;
    inputManager->destroyInputObject(mouse);
    inputManager->destroyInputObject(keyboard);
    if (joystick)
        inputManager->destroyInputObject(joystick);
    // The devices belong to this input system, so they are destroyed before it.
    OIS::InputManager::destroyInputSystem(inputManager);
    // The device pointers are not reset, so code that may run after closing must test
    // inputManager.
    inputManager = nullptr;
}
