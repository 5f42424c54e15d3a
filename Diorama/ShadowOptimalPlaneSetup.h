// The plane-optimal shadow camera setup of a scene. Ogre's setup only points at its plane, while the
// scene manager keeps the setup after the loader that owns the plane ("_shadowOptimalPlane") has deleted
// it. This setup follows the loader's plane while it exists and keeps its last value afterwards.
#pragma once

#include <OgreMovablePlane.h>
#include <OgreShadowCameraSetupPlaneOptimal.h>

#include <memory>

namespace Diorama {

class ShadowOptimalPlaneSetup : public Ogre::PlaneOptimalShadowCameraSetup {
public:
    // A setup over `plane`, which its owner may delete at any time.
    explicit ShadowOptimalPlaneSetup(Ogre::MovablePlane* plane);

    void getShadowCamera(const Ogre::SceneManager* sceneManager, const Ogre::Camera* camera,
                         const Ogre::Viewport* viewport, const Ogre::Light* light,
                         Ogre::Camera* textureCamera, size_t iteration) const override;

    // The plane the setup projects onto: the followed plane's current value, or its last one once it is gone.
    const Ogre::Plane& GetPlane() const;

private:
    void Refresh() const;

    mutable Ogre::MovablePlane ownPlane;                      // what the base setup points at
    std::shared_ptr<const Ogre::MovablePlane*> followedPlane; // null once the plane is deleted
};

} // namespace Diorama
