// The render windows a scene load may touch: their viewports take the scene's background colour and their
// sizes limit shadow texture sizes.
#pragma once

namespace Ogre {
class RenderWindow;
}

namespace Diorama {

// Readers call Start; when it returns true they take GetCurrent, use it, and go on for as long as MoveNext
// returns true.
class DioramaRenderWindowIterator {
public:
    virtual ~DioramaRenderWindowIterator() {}
    // True when there is a first window; the iteration begins.
    virtual bool Start() = 0;
    // The current window, or null when there is none.
    virtual Ogre::RenderWindow* GetCurrent() = 0;
    // True when there is a further window.
    virtual bool MoveNext() = 0;
};

// Iterates over at most one window; a null window yields no window at all.
class DioramaOneRenderWindow : public DioramaRenderWindowIterator {
public:
    explicit DioramaOneRenderWindow(Ogre::RenderWindow* renderWindow = nullptr)
        : window(renderWindow), hasCurrent(false) {}

    bool Start() override {
        hasCurrent = window != nullptr;
        return hasCurrent;
    }
    Ogre::RenderWindow* GetCurrent() override {
        if (!hasCurrent)
            return nullptr;
        hasCurrent = false;
        return window;
    }
    bool MoveNext() override {
        hasCurrent = false;
        return false;
    }

    Ogre::RenderWindow* window;
    bool hasCurrent;
};

} // namespace Diorama
