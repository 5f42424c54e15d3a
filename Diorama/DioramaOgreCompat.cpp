/*
 * Turns text into numbers with standard streams, opens resources with a fallback to other groups,
 * and forwards positioning calls to Ogre's lights and cameras. The number readers share one
 * template that answers bad text with the caller's default instead of an exception. The
 * positioning functions hold no state and dereference their pointer unchecked, so the light or
 * camera must exist.
 */
#include "DioramaOgreCompat.h"

#include <OGRE/OgreResourceGroupManager.h>
#include <OGRE/OgreSceneNode.h>

#include <cmath>
#include <sstream>

// The node-less positioning calls below are deprecated in Ogre 1.12 but still carry the loader's meaning;
// this file is the one place that uses them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace Diorama {
namespace OgreCompat {

// A new stream reads in base 10, which is why leading zeros do not switch the base. Extraction
// stops at the first character that does not fit, and the unread rest is no failure: "12abc" gives
// 12.
template <typename T> static T ParseDecimal(const Ogre::String& text, T defaultValue) {
    std::istringstream stream(text);
    T value;
    // Empty text leaves the value unset, and an overflow stores a limit, so it may be returned
    // only after the failure test.
    stream >> value;
    return stream.fail() ? defaultValue : value;
}

int ParseInt(const Ogre::String& text, int defaultValue) {
    return ParseDecimal<int>(text, defaultValue);
}

unsigned int ParseUnsignedInt(const Ogre::String& text, unsigned int defaultValue) {
    return ParseDecimal<unsigned int>(text, defaultValue);
}

Ogre::Real ParseReal(const Ogre::String& text, Ogre::Real defaultValue) {
    const Ogre::Real value = ParseDecimal<Ogre::Real>(text, defaultValue);
    // Covers a stream that accepts a non-finite number; the default itself is returned unchecked.
    return std::isfinite(value) ? value : defaultValue;
}

Ogre::DataStreamPtr OpenResource(const Ogre::String& resourceName, const Ogre::String& groupName,
                                 bool searchGroupsIfNotFound, Ogre::Resource* resourceBeingLoaded) {
    Ogre::ResourceGroupManager& manager = Ogre::ResourceGroupManager::getSingleton();
    Ogre::DataStreamPtr stream = manager.openResource(resourceName, groupName, resourceBeingLoaded, false);
    // The last argument of openResource turns a missing resource into a null stream, which leads
    // here. The existence test must come first, because findGroupContainingResource throws when no
    // group has the resource.
    if (!stream && searchGroupsIfNotFound && manager.resourceExistsInAnyGroup(resourceName)) {
        const Ogre::String& otherGroup = manager.findGroupContainingResource(resourceName);
        stream = manager.openResource(resourceName, otherGroup, resourceBeingLoaded, false);
    }
    return stream;
}

void SetPosition(Ogre::Light* light, const Ogre::Vector3& position) {
    light->setPosition(position);
}
void SetDirection(Ogre::Light* light, const Ogre::Vector3& direction) {
    light->setDirection(direction);
}
Ogre::Vector3 GetPosition(const Ogre::Light* light) {
    return light->getPosition();
}
Ogre::Vector3 GetDirection(const Ogre::Light* light) {
    return light->getDirection();
}

void SetPosition(Ogre::Camera* camera, const Ogre::Vector3& position) {
    camera->setPosition(position);
}
void SetOrientation(Ogre::Camera* camera, const Ogre::Quaternion& orientation) {
    camera->setOrientation(orientation);
}
void SetDirection(Ogre::Camera* camera, const Ogre::Vector3& direction) {
    camera->setDirection(direction);
}
// The direction is worked out from the camera's current position, so set the position, and any
// fixed yaw axis, before this call.
void LookAt(Ogre::Camera* camera, const Ogre::Vector3& targetPoint) {
    camera->lookAt(targetPoint);
}
void SetAutoTracking(Ogre::Camera* camera, bool enabled, Ogre::SceneNode* target,
                     const Ogre::Vector3& offset) {
    camera->setAutoTracking(enabled, target, offset);
}
void SetFixedYawAxis(Ogre::Camera* camera, bool useFixed, const Ogre::Vector3& fixedAxis) {
    camera->setFixedYawAxis(useFixed, fixedAxis);
}
Ogre::Vector3 GetPosition(const Ogre::Camera* camera) {
    return camera->getPosition();
}
Ogre::Quaternion GetOrientation(const Ogre::Camera* camera) {
    return camera->getOrientation();
}
Ogre::Vector3 GetDirection(const Ogre::Camera* camera) {
    return camera->getDirection();
}

} // namespace OgreCompat
} // namespace Diorama

#pragma GCC diagnostic pop
