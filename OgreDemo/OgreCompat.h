#pragma once

// Ogre 1.7 operations that the program is written against, over their nearest Ogre 1.12 facilities.
//
// - The free-camera operations (position, look-at, yaw, pitch, relative moves, direction) are deprecated in
//   1.12 in favour of scene nodes; the program keeps flying an unattached camera, whose derived pose is its
//   own, so these wrappers hold the only deprecated calls of the program.
// - 1.12 ignores scene-type masks when creating a scene manager; createSceneManager maps a mask to the
//   scene-manager type that 1.7 chose for it.
// - Window events moved to OgreBites, and 1.12's render loop no longer pumps them: WindowEventPump is a
//   frame listener that does so once per frame for the windows registered with trackWindow.
// - 1.7's mesh reader padded the bounds it read from a mesh file by the mesh manager's bounds padding
//   factor; 1.12's takes the file's bounds as they stand, so the factor would only reach meshes made in
//   code. padMeshBoundsAsRead puts the padding back on every mesh read from a file.

#include <OgreFrameListener.h>
#include <OgrePrerequisites.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <Bites/OgreWindowEventUtilities.h>

#include <string>

namespace OgreCompat {

// Unattached-camera operations (world space, since the camera has no parent node).
void setPosition(Ogre::Camera* camera, const Ogre::Vector3& position);
Ogre::Vector3 getPosition(const Ogre::Camera* camera);
void lookAt(Ogre::Camera* camera, const Ogre::Vector3& target);
void setDirection(Ogre::Camera* camera, const Ogre::Vector3& direction);
void setOrientation(Ogre::Camera* camera, const Ogre::Quaternion& orientation);
void yaw(Ogre::Camera* camera, const Ogre::Radian& angle);
void pitch(Ogre::Camera* camera, const Ogre::Radian& angle);
void moveRelative(Ogre::Camera* camera, const Ogre::Vector3& offset);

// Scene-type mask of Ogre 1.7 (1 generic, 2 exterior close, 4 exterior far, 8 exterior real far, 16
// interior).
constexpr unsigned short SceneTypeExteriorClose = 2;

// The scene-manager type name 1.7 picked for a mask: the octree manager (1.7's terrain manager derived from
// it and ran as one without a terrain) for exterior-close, when its plug-in is loaded; the default manager
// otherwise.
std::string sceneManagerTypeForMask(Ogre::Root* root, unsigned short typeMask);
Ogre::SceneManager* createSceneManager(Ogre::Root* root, unsigned short typeMask,
                                       const std::string& instanceName = std::string());

using WindowEventListener = OgreBites::WindowEventListener;

// Window-event listeners of 1.7's Ogre::WindowEventUtilities; the window must also be tracked for its
// events to arrive.
void addWindowEventListener(Ogre::RenderWindow* window, WindowEventListener* listener);
void removeWindowEventListener(Ogre::RenderWindow* window, WindowEventListener* listener);
void trackWindow(Ogre::RenderWindow* window);
void untrackWindow(Ogre::RenderWindow* window);

// From this call on, every mesh read from a file takes the bounds padding factor in force when it is read,
// as Ogre 1.7's reader gave it (the box grows by factor × its extent on each side, the sphere by factor ×
// its radius). Installs a listener on the mesh manager once; later calls change nothing.
void padMeshBoundsAsRead();

// Pumps the window system's events at the start of every frame, as 1.7's render loop did.
class WindowEventPump : public Ogre::FrameListener {
public:
    bool frameStarted(const Ogre::FrameEvent& evt) override;
};

} // namespace OgreCompat
