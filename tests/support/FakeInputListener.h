#pragma once

// The program's base frame listener on a real window with its keyboard and mouse replaced by fakes
// (FakeInput.h), driven frame by frame with a chosen frame time. The real devices are put back before the
// base closes them. Needs a window (WindowedOgre.h).

#include "ExampleFrameListener.h"
#include "FakeInput.h"

class FakeInputListener : public ExampleFrameListener {
public:
    FakeInputListener(Ogre::RenderWindow* win, Ogre::Camera* cam) : ExampleFrameListener(win, cam) {
        realKeyboard = keyboard;
        realMouse = mouse;
        keyboard = &keys;
        mouse = &pointer;
    }
    ~FakeInputListener() override { useRealDevices(); }
    void useRealDevices() {
        keyboard = realKeyboard;
        mouse = realMouse;
    }

    bool frame(float dt) {
        Ogre::FrameEvent evt;
        evt.timeSinceLastEvent = dt;
        evt.timeSinceLastFrame = dt;
        return frameRenderingQueued(evt);
    }
    // Frames of dt seconds for `seconds` of frame time.
    void frames(float dt, float seconds) {
        for (float t = 0; t < seconds - dt / 2; t += dt)
            frame(dt);
    }

    FakeKeyboard keys;
    FakeMouse pointer;

private:
    OIS::Keyboard* realKeyboard;
    OIS::Mouse* realMouse;
};
