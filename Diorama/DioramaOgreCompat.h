#pragma once

// The loader's operations that Ogre 1.12 deprecated or removed, offered under their old meaning.
// Every deprecated engine call of the loader goes through here, so that the deprecation warnings stay
// confined to DioramaOgreCompat.cpp. Add further such calls here rather than at their users.

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreDataStream.h>
#include <OGRE/OgreLight.h>
#include <OGRE/OgrePrerequisites.h>
#include <OGRE/OgreQuaternion.h>
#include <OGRE/OgreVector.h>

namespace Diorama {

// Ogre's scene-type mask values (deprecated in Ogre 1.12, where the mask no longer selects a scene
// manager: map it to a scene manager type name instead).
enum SceneType {
    ST_GENERIC = 1,
    ST_EXTERIOR_CLOSE = 2,
    ST_EXTERIOR_FAR = 4,
    ST_EXTERIOR_REAL_FAR = 8,
    ST_INTERIOR = 16
};

namespace OgreCompat {

// Integers as Ogre 1.7 read them: optional blanks and sign, then decimal digits up to the first other
// character ("7.4" reads 7, "010" reads 10); `defaultValue` when no integer starts the text or it
// overflows. Ogre 1.12's StringConverter reads "010" as octal 8, "08" as 0 and "0x10" as 16.
int ParseInt(const Ogre::String& text, int defaultValue);
unsigned int ParseUnsignedInt(const Ogre::String& text, unsigned int defaultValue);
// A real as Ogre 1.7 read it, with a stream: a decimal number at the start of the text; `defaultValue`
// when there is none or it is out of range. Ogre 1.12's StringConverter also reads "nan", "inf" and
// hexadecimal floats, and gives infinity for "1e99": values the scene format has no use for, and that
// trip Ogre's own checks when they reach a node or a mesh.
Ogre::Real ParseReal(const Ogre::String& text, Ogre::Real defaultValue);

// Opens a resource of the group; with `searchGroupsIfNotFound`, a resource that the group lacks is
// looked for in every other group. Returns a null stream when the resource is found nowhere.
// A group that does not exist fails as Ogre fails (ItemIdentityException).
Ogre::DataStreamPtr OpenResource(const Ogre::String& resourceName, const Ogre::String& groupName,
                                 bool searchGroupsIfNotFound, Ogre::Resource* resourceBeingLoaded);

// Node-less positioning of lights and cameras (their own position and orientation, used when they are
// attached to no node and combined with the node's transform otherwise).
void SetPosition(Ogre::Light* light, const Ogre::Vector3& position);
void SetDirection(Ogre::Light* light, const Ogre::Vector3& direction);
Ogre::Vector3 GetPosition(const Ogre::Light* light);
Ogre::Vector3 GetDirection(const Ogre::Light* light);

void SetPosition(Ogre::Camera* camera, const Ogre::Vector3& position);
void SetOrientation(Ogre::Camera* camera, const Ogre::Quaternion& orientation);
void SetDirection(Ogre::Camera* camera, const Ogre::Vector3& direction);
void LookAt(Ogre::Camera* camera, const Ogre::Vector3& targetPoint);
void SetAutoTracking(Ogre::Camera* camera, bool enabled, Ogre::SceneNode* target,
                     const Ogre::Vector3& offset);
void SetFixedYawAxis(Ogre::Camera* camera, bool useFixed, const Ogre::Vector3& fixedAxis);
Ogre::Vector3 GetPosition(const Ogre::Camera* camera);
Ogre::Quaternion GetOrientation(const Ogre::Camera* camera);
Ogre::Vector3 GetDirection(const Ogre::Camera* camera);

} // namespace OgreCompat
} // namespace Diorama
