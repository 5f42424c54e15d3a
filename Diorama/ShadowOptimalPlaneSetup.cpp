/*
 * Keeps a private copy of a movable plane current for Ogre's plane-optimal shadow camera setup.
 * The listener on the followed plane and the setups share one cell with the plane's address, which
 * is set to null on deletion. Setups read that cell in Refresh before each use of their copy.
 */
#include "ShadowOptimalPlaneSetup.h"

namespace Diorama {

namespace {
// Listens to a followed plane and tells every setup over it when it is deleted; deletes itself with the
// plane.
class PlaneLifeGuard : public Ogre::MovableObject::Listener {
public:
    static std::shared_ptr<const Ogre::MovablePlane*> Follow(Ogre::MovablePlane* plane) {
        // A movable object has a single listener slot, so a guard already there is reused and
        // further setups over the plane share its cell.
        PlaneLifeGuard* guard = dynamic_cast<PlaneLifeGuard*>(plane->getListener());
        if (!guard) {
            guard = new PlaneLifeGuard(plane);
            plane->setListener(guard);
        }
        return guard->life;
    }

    void objectDestroyed(Ogre::MovableObject* plane) override {
        // The plane still calls its listener while it is torn down.
        plane->setListener(nullptr);
        *life = nullptr;
        // The shared cell outlives the guard for as long as a setup holds it.
        delete this;
    }

private:
    explicit PlaneLifeGuard(const Ogre::MovablePlane* plane)
        : life(std::make_shared<const Ogre::MovablePlane*>(plane)) {}

    std::shared_ptr<const Ogre::MovablePlane*> life;
};
} // namespace

// The base is constructed before ownPlane, so only the address is passed on; Refresh fills in the
// values afterwards.
ShadowOptimalPlaneSetup::ShadowOptimalPlaneSetup(Ogre::MovablePlane* plane)
    : Ogre::PlaneOptimalShadowCameraSetup(&ownPlane), ownPlane(plane->getName() + "/ShadowCameraSetup"),
      followedPlane(PlaneLifeGuard::Follow(plane)) {
    Refresh();
}

void ShadowOptimalPlaneSetup::getShadowCamera(const Ogre::SceneManager* sceneManager,
                                              const Ogre::Camera* camera, const Ogre::Viewport* viewport,
                                              const Ogre::Light* light, Ogre::Camera* textureCamera,
                                              size_t iteration) const {
    Refresh();
    Ogre::PlaneOptimalShadowCameraSetup::getShadowCamera(sceneManager, camera, viewport, light, textureCamera,
                                                         iteration);
}

const Ogre::Plane& ShadowOptimalPlaneSetup::GetPlane() const {
    Refresh();
    return ownPlane;
}

void ShadowOptimalPlaneSetup::Refresh() const {
    if (const Ogre::MovablePlane* plane = *followedPlane) {
        // The derived plane includes the transform of the parent node, which ownPlane, attached to
        // no node, could not work out itself.
        const Ogre::Plane& current = plane->_getDerivedPlane();
        ownPlane.normal = current.normal;
        ownPlane.d = current.d;
    }
}

} // namespace Diorama
