#pragma once

// A windowed Ogre root for tests that need a real render window: the GL render system on the X display
// that the test command provides (scripts/with-display.sh starts Xvfb when there is none), one window,
// a scene manager with a camera and a viewport, the overlay system, and the program's shipped media
// (overlays, fonts, materials) in the resource group "General", initialised.
//
// One per process: WindowedOgre::get() creates it on first use; shutdown() ends it for a test that needs to
// bring up Ogre its own way (Ogre allows one root at a time). It ends at the latest when the test program's
// tests are over, before static destruction: the plug-ins' own statics are gone by then. After every test
// the overlays are put back as their scripts made them (captions, overlays and elements shown or hidden),
// since the frame listeners under test change them.
// Another fixture's root in the same process (HeadlessOgre's) makes get() throw: the test files that include
// this header build into a test program of their own (tests/CMakeLists.txt). Needs OGRE_PLUGIN_DIR and
// ORVANE_SOURCE_DIR.

#include <OgreCamera.h>
#include <OgreLogManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreOverlaySystem.h>
#include <OgreRenderSystem.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreViewport.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class WindowedOgre {
public:
    static constexpr const char* windowTitle = "Orvane test window";
    static constexpr unsigned int width = 320;
    static constexpr unsigned int height = 240;

    static WindowedOgre& get() {
        std::unique_ptr<WindowedOgre>& instance = slot();
        if (!instance) {
            if (Ogre::Root::getSingletonPtr())
                throw std::runtime_error(
                    "WindowedOgre: another Ogre root exists in this test process; run "
                    "windowed tests in a process of their own (CTest runs each test alone)");
            instance.reset(new WindowedOgre());
        }
        return *instance;
    }

    static void shutdown() { slot().reset(); }

    static bool running() { return slot() != nullptr; }

    // True where a window-less root made earlier in this process stands in the way: Ogre allows one root at
    // a time (CTest runs every test in a process of its own). A fixture skips its test then.
    static bool anotherRootRuns() { return Ogre::Root::getSingletonPtr() && !running(); }

    // A scene manager of the test's own, named `prefix` and a number, so that tests leave each other nothing.
    Ogre::SceneManager* newSceneManager(const std::string& prefix) {
        static int count = 0;
        return root->createSceneManager("DefaultSceneManager", prefix + std::to_string(++count));
    }

    Ogre::Root* root = nullptr;
    Ogre::RenderWindow* window = nullptr;
    Ogre::SceneManager* sceneMgr = nullptr;
    Ogre::Camera* camera = nullptr;
    Ogre::Viewport* viewport = nullptr;
    Ogre::OverlaySystem* overlaySystem = nullptr;

    // Renders one frame into the window (frame listeners run).
    void renderFrame() { root->renderOneFrame(); }

    // Puts the overlays back as they were when the scripts had been read.
    void restoreOverlays() {
        for (const auto& shown : overlaysShown)
            shown.second ? shown.first->show() : shown.first->hide();
        for (const ElementState& element : elements) {
            element.element->setCaption(element.caption);
            element.visible ? element.element->show() : element.element->hide();
        }
    }

    ~WindowedOgre() {
        if (sceneMgr && overlaySystem)
            sceneMgr->removeRenderQueueListener(overlaySystem);
        delete overlaySystem;
        delete root;
        delete logManager;
    }

private:
    WindowedOgre() {
        if (!std::getenv("DISPLAY"))
            throw std::runtime_error(
                "WindowedOgre: no X display (run the tests through scripts/with-display.sh)");
        if (!Ogre::LogManager::getSingletonPtr()) {
            logManager = new Ogre::LogManager();
            logManager->createLog("WindowedOgre.log", true, false, true);
        }
        root = new Ogre::Root("", "", "");
        const std::string plugins = OGRE_PLUGIN_DIR;
        root->loadPlugin(plugins + "/RenderSystem_GL");
        root->loadPlugin(plugins + "/Plugin_OctreeSceneManager");
        root->loadPlugin(plugins + "/Codec_STBI");
        Ogre::RenderSystem* gl = root->getRenderSystemByName("OpenGL Rendering Subsystem");
        gl->setConfigOption("Full Screen", "No");
        gl->setConfigOption("VSync", "No");
        root->setRenderSystem(gl);
        root->initialise(false);
        window = root->createRenderWindow(windowTitle, width, height, false);
        overlaySystem = new Ogre::OverlaySystem();
        sceneMgr = root->createSceneManager("DefaultSceneManager");
        sceneMgr->addRenderQueueListener(overlaySystem);
        camera = sceneMgr->createCamera("TestCamera");
        camera->setNearClipDistance(0.2f);
        viewport = window->addViewport(camera);
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(std::string(ORVANE_SOURCE_DIR) + "/assets/media", "FileSystem", "General");
        groups.addResourceLocation("/usr/share/fonts/truetype/dejavu", "FileSystem", "General");
        groups.initialiseAllResourceGroups();
        recordOverlays();
    }

    struct ElementState {
        Ogre::OverlayElement* element;
        Ogre::DisplayString caption;
        bool visible;
    };

    void recordOverlays() {
        auto overlays = Ogre::OverlayManager::getSingleton().getOverlayIterator();
        while (overlays.hasMoreElements()) {
            Ogre::Overlay* overlay = overlays.getNext();
            overlaysShown.emplace_back(overlay, overlay->isVisible());
            for (Ogre::OverlayContainer* container : overlay->get2DElements())
                recordElement(container);
        }
    }

    void recordElement(Ogre::OverlayElement* element) {
        elements.push_back({element, element->getCaption(), element->isVisible()});
        if (!element->isContainer())
            return;
        for (const auto& child : static_cast<Ogre::OverlayContainer*>(element)->getChildren())
            recordElement(child.second);
    }

    static std::unique_ptr<WindowedOgre>& slot() {
        static std::unique_ptr<WindowedOgre> instance;
        return instance;
    }

    Ogre::LogManager* logManager = nullptr;
    std::vector<std::pair<Ogre::Overlay*, bool>> overlaysShown;
    std::vector<ElementState> elements;
};

class WindowedOgreEnvironment : public ::testing::Environment {
public:
    void TearDown() override { WindowedOgre::shutdown(); }
};

inline ::testing::Environment* const windowedOgreEnvironment =
    ::testing::AddGlobalTestEnvironment(new WindowedOgreEnvironment());

class WindowedOgreOverlayReset : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (WindowedOgre::running())
            WindowedOgre::get().restoreOverlays();
    }
};

inline const bool windowedOgreOverlayReset =
    (::testing::UnitTest::GetInstance()->listeners().Append(new WindowedOgreOverlayReset()), true);
