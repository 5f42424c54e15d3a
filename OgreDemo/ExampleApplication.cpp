#include "ExampleApplication.h"

#include "BundlePath.h"
#include "ExampleFrameListener.h"
#include "OgreCompat.h"

#include <OgreCamera.h>
#include <OgreConfigFile.h>
#include <OgreLogManager.h>
#include <OgreOverlaySystem.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

std::string resolveResourceLocation(const std::string& bundle, const std::string& location) {
    if (!location.empty() && location[0] == '/')
        return location;
    return bundle + "/" + location;
}

ExampleApplication::ExampleApplication() : ExampleApplication(bundlePath()) {}

ExampleApplication::ExampleApplication(const std::string& bundleFolder)
    : root(nullptr), camera(nullptr), sceneMgr(nullptr), frameListener(nullptr), window(nullptr),
      resourcePath(bundleFolder + "/Contents/Resources/"), configPath(resourcePath), bundle(bundleFolder),
      logManager(nullptr), overlaySystem(nullptr), eventPump(nullptr) {}

ExampleApplication::~ExampleApplication() {
    if (frameListener) {
        if (root)
            root->removeFrameListener(frameListener);
        delete frameListener;
    }
    if (root) {
        if (eventPump)
            root->removeFrameListener(eventPump);
        if (window)
            OgreCompat::untrackWindow(window);
        if (overlaySystem) {
            if (sceneMgr)
                sceneMgr->removeRenderQueueListener(overlaySystem);
            OGRE_DELETE overlaySystem;
        }
        OGRE_DELETE root;
    }
    delete eventPump;
    if (logManager)
        OGRE_DELETE logManager;
}

void ExampleApplication::go() {
    if (!setup())
        return;
    root->startRendering();
    destroyScene();
}

bool ExampleApplication::setup() {
    const std::string pluginsPath = resourcePath + "plugins.cfg";
    // Before the root, so that Ogre's own messages go to "DefaultLog". A second set-up in one process (the
    // tests) keeps the log manager that exists: Ogre allows only one.
    if (!Ogre::LogManager::getSingletonPtr()) {
        logManager = OGRE_NEW Ogre::LogManager();
        logManager->createLog("DefaultLog", true, false, false);
    }
    root = OGRE_NEW Ogre::Root(pluginsPath, configPath + "ogre.cfg", resourcePath + "Ogre.log");
    setupResources();
    if (!configure())
        return false;
    OgreCompat::trackWindow(window);
    eventPump = new OgreCompat::WindowEventPump();
    root->addFrameListener(eventPump);
    // Overlay scripts are parsed while the resource groups initialise, so the overlay system comes first.
    overlaySystem = OGRE_NEW Ogre::OverlaySystem();
    chooseSceneManager();
    sceneMgr->addRenderQueueListener(overlaySystem);
    createCamera();
    createViewports();
    Ogre::TextureManager::getSingleton().setDefaultNumMipmaps(5);
    createResourceListener();
    loadResources();
    createScene();
    createFrameListener();
    return true;
}

bool ExampleApplication::configure() {
    if (!root->restoreConfig())
        return false;
    window = root->initialise(true, "OGRE Render Window");
    return true;
}

void ExampleApplication::chooseSceneManager() {
    sceneMgr = root->createSceneManager("DefaultSceneManager");
}

void ExampleApplication::createCamera() {
    camera = sceneMgr->createCamera("PlayerCam");
}

void ExampleApplication::createFrameListener() {
    frameListener = new ExampleFrameListener(window, camera);
    root->addFrameListener(frameListener);
}

void ExampleApplication::destroyScene() {}

void ExampleApplication::createViewports() {
    Ogre::Viewport* viewport = window->addViewport(camera, 0, 0, 0, 1, 1);
    viewport->setBackgroundColour(Ogre::ColourValue(0, 0, 0, 1));
    camera->setAspectRatio(Ogre::Real(viewport->getActualWidth()) / Ogre::Real(viewport->getActualHeight()));
}

void ExampleApplication::setupResources() {
    Ogre::ConfigFile config;
    config.load(resourcePath + "resources.cfg", "\t:=", true);
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const auto& section : config.getSettingsBySection())
        for (const auto& setting : section.second)
            groups.addResourceLocation(resolveResourceLocation(bundle, setting.second), setting.first,
                                       section.first, false);
}

void ExampleApplication::createResourceListener() {}

void ExampleApplication::loadResources() {
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
}
