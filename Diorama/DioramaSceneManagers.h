// Scene managers by scene type, and unnamed scene nodes. Ogre 1.12 ignores a scene type mask and always makes
// the default scene manager, so the loader maps the mask of a scene's "sceneManager" keyword to the type name
// of a scene manager that serves that kind of scene when its plug-in is loaded: generic scenes get
// "DefaultSceneManager", exterior scenes (masks 2, 4, 8) "OctreeSceneManager", interior scenes (16)
// "BspSceneManager". A type whose plug-in is not loaded falls back to "DefaultSceneManager".
#pragma once

#include <OgreString.h>

namespace Ogre {
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace Diorama {

Ogre::String SceneManagerTypeName(unsigned int sceneTypeMask);

// Ogre's Root::createSceneManager for a scene type mask, as Ogre 1.7 offered it.
Ogre::SceneManager* CreateSceneManager(unsigned int sceneTypeMask, const Ogre::String& instanceName);

// A child of `parent` at the origin with identity orientation, named `name`, or, for an empty name, with
// a name the scene manager does not hold yet ("Unnamed_" and a number). Ogre 1.7 named unnamed nodes that
// way; Ogre 1.12 leaves them empty, and the loader builds the names of unnamed objects and of model
// instances from node names, which must therefore differ from node to node.
Ogre::SceneNode* CreateChildSceneNode(Ogre::SceneNode* parent, const Ogre::String& name);

} // namespace Diorama
