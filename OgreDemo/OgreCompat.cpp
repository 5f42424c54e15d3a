/*
 * Forwards camera, scene-manager and window calls to Ogre 1.12, with deprecation warnings silenced
 * around them. The wrappers keep no state of their own; the one lasting object is the mesh
 * listener. For window events to arrive, a listener is added, its window is tracked, and a
 * WindowEventPump runs as a frame listener.
 */
#include "OgreCompat.h"

#include <OgreCamera.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

// The deprecated calls of the program live here and only here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace OgreCompat {

void setPosition(Ogre::Camera* camera, const Ogre::Vector3& position) {
    camera->setPosition(position);
}
Ogre::Vector3 getPosition(const Ogre::Camera* camera) {
    return camera->getPosition();
}
void lookAt(Ogre::Camera* camera, const Ogre::Vector3& target) {
    camera->lookAt(target);
}
void setDirection(Ogre::Camera* camera, const Ogre::Vector3& direction) {
    camera->setDirection(direction);
}
void setOrientation(Ogre::Camera* camera, const Ogre::Quaternion& orientation) {
    camera->setOrientation(orientation);
}
// By default Ogre yaws about a fixed vertical axis rather than the camera's own, so repeated turns
// do not tilt the horizon.
void yaw(Ogre::Camera* camera, const Ogre::Radian& angle) {
    camera->yaw(angle);
}
void pitch(Ogre::Camera* camera, const Ogre::Radian& angle) {
    camera->pitch(angle);
}
// The offset is in the camera's axes: a negative z moves it forward.
void moveRelative(Ogre::Camera* camera, const Ogre::Vector3& offset) {
    camera->moveRelative(offset);
}

namespace {

class PaddingMeshListener final : public Ogre::MeshSerializerListener {
public:
    // The interface requires these two; the empty bodies leave the names as read.
    void processMaterialName(Ogre::Mesh*, Ogre::String*) override {}
    void processSkeletonName(Ogre::Mesh*, Ogre::String*) override {}
    // Mesh::_setBounds with padding is the step 1.7's reader took after reading a mesh's bounds.
    void processMeshCompleted(Ogre::Mesh* mesh) override { mesh->_setBounds(mesh->getBounds(), true); }
};

} // namespace

void padMeshBoundsAsRead() {
    // Static because the mesh manager keeps only the pointer, which must stay valid for later
    // loads.
    static PaddingMeshListener listener;
    Ogre::MeshManager::getSingleton().setListener(&listener);
}

std::string sceneManagerTypeForMask(Ogre::Root* root, unsigned short typeMask) {
    // Compares the whole mask, not one bit: 2 looks for the octree manager, while 6 gets the
    // default.
    if (typeMask == SceneTypeExteriorClose) {
        // Searching the registered types first avoids asking Ogre for a type that no plug-in
        // supplied, which would throw.
        for (const Ogre::SceneManagerMetaData* meta : root->getSceneManagerMetaData())
            if (meta->typeName == "OctreeSceneManager")
                return meta->typeName;
    }
    return "DefaultSceneManager";
}

Ogre::SceneManager* createSceneManager(Ogre::Root* root, unsigned short typeMask,
                                       const std::string& instanceName) {
    return root->createSceneManager(sceneManagerTypeForMask(root, typeMask), instanceName);
}

void addWindowEventListener(Ogre::RenderWindow* window, WindowEventListener* listener) {
    OgreBites::WindowEventUtilities::addWindowEventListener(window, listener);
}
void removeWindowEventListener(Ogre::RenderWindow* window, WindowEventListener* listener) {
    OgreBites::WindowEventUtilities::removeWindowEventListener(window, listener);
}
void trackWindow(Ogre::RenderWindow* window) {
    OgreBites::WindowEventUtilities::_addRenderWindow(window);
}
void untrackWindow(Ogre::RenderWindow* window) {
    OgreBites::WindowEventUtilities::_removeRenderWindow(window);
}

// Close and resize events reach their listeners before the frame is rendered. The constant true
// leaves ending the loop to other frame listeners.
bool WindowEventPump::frameStarted(const Ogre::FrameEvent&) {
    OgreBites::WindowEventUtilities::messagePump();
    return true;
}

} // namespace OgreCompat

#pragma GCC diagnostic pop
