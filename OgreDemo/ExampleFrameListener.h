#pragma once

#include "OgreCompat.h"

#include <OgreFrameListener.h>
#include <OgreMath.h>
#include <OgreVector.h>

#include <OISJoyStick.h>
#include <OISInputManager.h>
#include <OISKeyboard.h>
#include <OISMouse.h>

#include <string>

namespace Ogre {
class Overlay;
}

// Free flight of one camera from unbuffered keyboard and mouse input, and the statistics overlay.
//
// Keys: W/A/S/D, the arrows and Page Up/Down move and turn (Left Shift: moves ten times faster), Escape or Q
// end the render loop, G statistics overlay, T texture filtering, SysRq screenshot "screenshot_<n>.png" in
// the working directory (a number whose picture could not be saved is used again), R polygon mode, P camera
// details. The toggles share one delay, so at most one acts
// per frame. The right mouse button moves, the mouse otherwise turns.
class ExampleFrameListener : public Ogre::FrameListener, public OgreCompat::WindowEventListener {
public:
    // Opens the keyboard, the mouse and (when there is one) a joystick on the window, buffered as the flags
    // say. OIS's exception passes to the caller when the keyboard or the mouse cannot be opened.
    ExampleFrameListener(Ogre::RenderWindow* window, Ogre::Camera* camera, bool bufferedKeys = false,
                         bool bufferedMouse = false, bool bufferedJoy = false);
    // Closes the input devices unless the window's close event has done so.
    ~ExampleFrameListener() override;

    // Input and camera motion of one frame; false ends the render loop (window closed, Escape, Q).
    bool frameRenderingQueued(const Ogre::FrameEvent& evt) override;
    bool frameEnded(const Ogre::FrameEvent& evt) override;

    // Statistics captions of the "Core/" elements; a failure (a missing element) ends it silently.
    virtual void updateStats();
    // Gives the mouse the window's area.
    void windowResized(Ogre::RenderWindow* rw) override;
    // Closes the input devices, for the listener's own window only.
    void windowClosed(Ogre::RenderWindow* rw) override;

    virtual bool processUnbufferedKeyInput(const Ogre::FrameEvent& evt);
    virtual bool processUnbufferedMouseInput(const Ogre::FrameEvent& evt);
    virtual void moveCamera();
    virtual void showDebugOverlay(bool show);

protected:
    // Writes the window's contents to `fileName` (a relative one from the working directory). Saving is a
    // side effect of a key: a failure (a folder that cannot be written) is printed on standard error as
    // "Could not save <fileName>[ in <working directory>, for a relative name]: <Ogre's reason>" and shown in
    // the statistics overlay's debug text, which is then shown, with the file's name alone, which fits
    // the line's hundred characters where a path may not; the run goes on. True when saved.
    bool saveWindow(const std::string& fileName);

    Ogre::Camera* camera;
    Ogre::Vector3 moveVector; // translation of this frame, camera space
    float speedFactor;        // speed ramp in [0, 1]
    Ogre::RenderWindow* window;
    bool statsVisible;
    std::string statusText; // caption of "Core/DebugText"
    unsigned int screenshotCount;
    float moveStep;    // units of one key-driven move in this frame
    float turnStep;    // degrees of one key-driven turn in this frame
    float toggleDelay; // seconds before a toggle key acts again; may go below zero
    Ogre::Radian yawStep;
    Ogre::Radian pitchStep;
    int textureFiltering; // 1 bilinear, 2 trilinear, 3 anisotropic
    int anisotropy;
    int polygonModeIndex;            // 0 solid, 1 wireframe, 2 points
    float moveSpeed;                 // units per second
    float rotateSpeed;               // degrees per second
    Ogre::Overlay* debugOverlay;     // "Core/DebugOverlay", null when the resources lack it
    OIS::InputManager* inputManager; // null once the devices are closed
    OIS::Mouse* mouse;
    OIS::Keyboard* keyboard;
    OIS::JoyStick* joystick; // null without a joystick

    // Whether the key handler shows the camera's pose in the status text; shared by every listener.
    static bool displayCameraDetails;
};
