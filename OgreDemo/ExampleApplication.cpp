#include "ExampleApplication.h"

#include "BundlePath.h"
#include "ExampleFrameListener.h"
#include "FrameRateCap.h"
#include "OgreCompat.h"

#include <OgreCamera.h>
#include <OgreConfigFile.h>
#include <OgreLogManager.h>
#include <OgreOverlaySystem.h>
#include <OgreRenderSystem.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

#include <dlfcn.h>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Keeps the plug-in libraries of a "plugins.cfg" loaded while the root comes up and goes down.
//
// A plug-in that fails to start (the GL render system without an X display) is unloaded again before its
// exception leaves Root's constructor, and the exception's type name, source file and destructor live in
// that library: reporting it, or merely destroying it, would then crash. Holding a reference of our own
// keeps the library mapped until the root is gone.
std::vector<void*> pinPlugins(const std::string& pluginsFile) {
    std::vector<void*> pins;
    Ogre::ConfigFile config;
    try {
        config.load(pluginsFile);
    } catch (const Ogre::Exception&) {
        return pins; // Ogre itself reports the missing file
    }
    std::string folder = config.getSetting("PluginFolder");
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    for (const std::string& name : config.getMultiSetting("Plugin")) {
        std::string path = folder + name;
        if (path.size() < 3 || path.compare(path.size() - 3, 3, ".so") != 0)
            path += ".so";
        if (void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_GLOBAL))
            pins.push_back(handle);
    }
    return pins;
}

} // namespace

std::string noRenderSystemReason(Ogre::Root* root, const std::string& pluginsFile,
                                 const std::string& configFile) {
    const auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
    std::error_code unknown;
    if (root->getAvailableRenderers().empty())
        return std::filesystem::exists(pluginsFile, unknown) ? quoted(pluginsFile) + " loads no render system"
                                                             : quoted(pluginsFile) + " does not exist";
    if (!std::filesystem::exists(configFile, unknown))
        return quoted(configFile) + " does not exist";
    Ogre::ConfigFile config;
    try {
        // As Root::restoreConfig reads it.
        config.load(configFile, "\t:=", false);
    } catch (const Ogre::Exception& e) {
        return quoted(configFile) + " cannot be read: " + e.getDescription();
    }
    const std::string name = config.getSetting("Render System");
    if (name.empty())
        return quoted(configFile) + " names no render system (a line \"Render System=<name>\")";
    Ogre::RenderSystem* renderSystem = root->getRenderSystemByName(name);
    if (!renderSystem) {
        std::string available;
        for (const Ogre::RenderSystem* candidate : root->getAvailableRenderers())
            available += (available.empty() ? "" : ", ") + quoted(candidate->getName());
        return quoted(configFile) + " names the render system " + quoted(name) + ", which no plug-in of " +
               quoted(pluginsFile) + " provides (they provide " + available + ")";
    }
    const std::string refused = renderSystem->validateConfigOptions();
    if (!refused.empty())
        return "the options of " + quoted(name) + " in " + quoted(configFile) + " are refused: " + refused;
    return std::string();
}

std::string resolveResourceLocation(const std::string& bundle, const std::string& location) {
    if (!location.empty() && location[0] == '/')
        return location;
    return bundle + "/" + location;
}

ExampleApplication::ExampleApplication() : ExampleApplication(bundlePath()) {}

ExampleApplication::ExampleApplication(const std::string& bundleFolder)
    : root(nullptr), camera(nullptr), sceneMgr(nullptr), frameListener(nullptr), window(nullptr),
      resourcePath(bundleFolder + "/Contents/Resources/"), configPath(resourcePath), bundle(bundleFolder),
      logManager(nullptr), overlaySystem(nullptr), eventPump(nullptr), frameRateCap(nullptr) {}

ExampleApplication::~ExampleApplication() {
    if (frameListener) {
        if (root)
            root->removeFrameListener(frameListener);
        delete frameListener;
    }
    if (root) {
        if (eventPump)
            root->removeFrameListener(eventPump);
        if (frameRateCap)
            root->removeFrameListener(frameRateCap);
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
    delete frameRateCap;
    // 1.7's skeleton left its log manager to the end of the process. Deleting it once the root is gone
    // closes "DefaultLog" in order and leaves no leak for a leak checker to report.
    if (logManager)
        OGRE_DELETE logManager;
    for (void* pin : pluginPins)
        dlclose(pin);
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
    pluginPins = pinPlugins(pluginsPath);
    root = OGRE_NEW Ogre::Root(pluginsPath, configPath + "ogre.cfg", resourcePath + "Ogre.log");
    setupResources();
    if (!configure())
        return false;
    OgreCompat::trackWindow(window);
    eventPump = new OgreCompat::WindowEventPump();
    root->addFrameListener(eventPump);
    if (!window->isVSyncEnabled()) {
        frameRateCap = new FrameRateCap(framesPerSecondWithoutVSync);
        root->addFrameListener(frameRateCap);
    }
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
