#pragma once

#include <OgrePrerequisites.h>

#include <string>
#include <vector>

namespace Ogre {
class OverlaySystem;
}
namespace OgreCompat {
class WindowEventPump;
}
class ExampleFrameListener;
class FrameRateCap;

// A small application skeleton: go() runs setup() in a fixed order of virtual steps, then Ogre's render loop
// until a frame listener returns false. The files "plugins.cfg", "ogre.cfg" and "resources.cfg" are read from
// the bundle's Resources folder.
class ExampleApplication {
public:
    // The bundle is found from the executable's own location.
    ExampleApplication();
    // The bundle at an explicit folder (no trailing "/").
    explicit ExampleApplication(const std::string& bundle);
    // Shuts Ogre down: input devices with the frame listener first, then the overlays, the root, the log.
    virtual ~ExampleApplication();

    ExampleApplication(const ExampleApplication&) = delete;
    ExampleApplication& operator=(const ExampleApplication&) = delete;

    // Set-up, then rendering until a frame listener ends it. Ogre's exceptions pass to the caller.
    virtual void go();

protected:
    // Log, root, resource locations, window, scene manager, camera, viewport, mipmaps, resources, scene,
    // frame listener. False when configure() fails; nothing is rendered then.
    virtual bool setup();
    // Restores the saved render configuration and creates the window; false when there is none.
    virtual bool configure();
    virtual void chooseSceneManager();
    virtual void createCamera();
    virtual void createFrameListener();
    virtual void createScene() = 0;
    virtual void destroyScene();
    // One viewport over the whole window, black background; the camera takes the viewport's aspect ratio.
    virtual void createViewports();
    // Registers every setting of "resources.cfg" (key: location type, value: location, section: resource
    // group). A location that does not begin with "/" is taken relative to the bundle folder.
    virtual void setupResources();
    virtual void createResourceListener();
    virtual void loadResources();

    Ogre::Root* root;
    Ogre::Camera* camera;
    Ogre::SceneManager* sceneMgr;
    ExampleFrameListener* frameListener;
    Ogre::RenderWindow* window;
    std::string resourcePath; // bundle path + "/Contents/Resources/"
    std::string configPath;   // where "ogre.cfg" lives: resourcePath

    // Ogre 1.12 needs an overlay system and an event pump of its own; both live between the window and the
    // root's end.
    std::string bundle;
    Ogre::LogManager* logManager; // created here unless one exists already
    Ogre::OverlaySystem* overlaySystem;
    OgreCompat::WindowEventPump* eventPump;
    // Frames of a window without vertical sync are held to framesPerSecondWithoutVSync; a window with it
    // is held to the display's refresh by its buffer swaps. Null with vertical sync.
    FrameRateCap* frameRateCap;
    static constexpr double framesPerSecondWithoutVSync = 60;
    std::vector<void*> pluginPins; // plug-in libraries held until the root is gone
};

// Why `root` has no render system after restoring the saved configuration `configFile` with the plug-ins
// of `pluginsFile`: which of the two files is missing, that the plug-ins hold no render system, that
// "ogre.cfg" names none, the render system it names that no plug-in provides, or the options the render
// system refuses. Empty when none of these is the cause.
std::string noRenderSystemReason(Ogre::Root* root, const std::string& pluginsFile,
                                 const std::string& configFile);

// The resource location of a "resources.cfg" setting: `location` unchanged when it begins with "/", else
// bundle + "/" + location (so "media", "./media" and "../media" all hang below the bundle folder).
std::string resolveResourceLocation(const std::string& bundle, const std::string& location);
