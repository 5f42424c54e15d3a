#pragma once

// Stand-ins for OIS devices whose state a test sets directly, so that the unbuffered handlers of a frame
// listener can be driven frame by frame without a window system delivering keys.

#include <OISKeyboard.h>
#include <OISMouse.h>

#include <cstring>
#include <set>
#include <string>

class FakeKeyboard : public OIS::Keyboard {
public:
    FakeKeyboard() : OIS::Keyboard("fake", false, 0, nullptr) {}

    void press(OIS::KeyCode key) { held.insert(key); }
    void release(OIS::KeyCode key) { held.erase(key); }
    void releaseAll() { held.clear(); }

    bool isKeyDown(OIS::KeyCode key) const override { return held.count(key) != 0; }
    const std::string& getAsString(OIS::KeyCode) override { return name; }
    void copyKeyStates(char keys[256]) const override {
        std::memset(keys, 0, 256);
        for (OIS::KeyCode key : held)
            keys[key] = 1;
    }
    void setBuffered(bool buffered) override { mBuffered = buffered; }
    void capture() override {}
    OIS::Interface* queryInterface(OIS::Interface::IType) override { return nullptr; }
    void _initialize() override {}

private:
    std::set<OIS::KeyCode> held;
    std::string name = "key";
};

class FakeMouse : public OIS::Mouse {
public:
    FakeMouse() : OIS::Mouse("fake", false, 0, nullptr) {}

    // Relative motion of the next frame, with or without the right button held.
    void motion(int rx, int ry, bool rightButton) {
        mState.X.rel = rx;
        mState.Y.rel = ry;
        mState.buttons = rightButton ? (1 << OIS::MB_Right) : 0;
    }

    void setBuffered(bool buffered) override { mBuffered = buffered; }
    void capture() override {}
    OIS::Interface* queryInterface(OIS::Interface::IType) override { return nullptr; }
    void _initialize() override {}
};
