#pragma once

// Render windows for loader tests that need only a window's size and colour depth, without a render
// system: a FakeRenderWindow renders nothing and can hold no viewport (a viewport needs a render system).
// WindowList hands any number of them to a load as its render-window iterator.
//     orvane_test::FakeRenderWindow window(1280, 720);
//     orvane_test::WindowList windows({&window});
//     loader.Load(xml, windows, options, sceneManager, nullptr, &callback, Ogre::RGN_DEFAULT);

#include "DioramaRenderWindowIterator.h"

#include <OGRE/OgreRenderWindow.h>

#include <vector>

namespace orvane_test {

class FakeRenderWindow : public Ogre::RenderWindow {
public:
    FakeRenderWindow(unsigned int width, unsigned int height, unsigned int colourDepth = 32) {
        mName = "FakeRenderWindow";
        mWidth = width;
        mHeight = height;
        mColourDepth = colourDepth;
    }

    void create(const Ogre::String&, unsigned int, unsigned int, bool,
                const Ogre::NameValuePairList*) override {}
    void destroy() override {}
    void resize(unsigned int, unsigned int) override {}
    void reposition(int, int) override {}
    bool isClosed() const override { return false; }
    void copyContentsToMemory(const Ogre::Box&, const Ogre::PixelBox&, FrameBuffer) override {}
    bool requiresTextureFlipping() const override { return false; }
};

// Iterates the given windows in order; an empty list has no window.
class WindowList : public Diorama::DioramaRenderWindowIterator {
public:
    explicit WindowList(std::vector<Ogre::RenderWindow*> list) : windows(std::move(list)) {}

    bool Start() override {
        current = 0;
        return !windows.empty();
    }
    Ogre::RenderWindow* GetCurrent() override {
        return current < windows.size() ? windows[current] : nullptr;
    }
    bool MoveNext() override { return ++current < windows.size(); }

private:
    std::vector<Ogre::RenderWindow*> windows;
    size_t current = 0;
};

} // namespace orvane_test
