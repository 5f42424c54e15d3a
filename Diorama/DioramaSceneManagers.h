// Scene managers by scene type, unnamed scene nodes and meshes by name. Ogre 1.12 ignores a scene type mask
// and always makes the default scene manager, so the loader maps the mask of a scene's "sceneManager" keyword
// to the type name of a scene manager that serves that kind of scene when its plug-in is loaded: generic
// scenes get "DefaultSceneManager", exterior scenes (masks 2, 4, 8) "OctreeSceneManager", interior scenes
// (16) "BspSceneManager". A type whose plug-in is not loaded falls back to "DefaultSceneManager".
#pragma once

#include <OgreHardwareBuffer.h>
#include <OgreMesh.h>
#include <OgreString.h>

#include <functional>

namespace Ogre {
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace Diorama {

Ogre::String SceneManagerTypeName(unsigned int sceneTypeMask);

// Ogre's Root::createSceneManager for a scene type mask, as Ogre 1.7 offered it.
Ogre::SceneManager* CreateSceneManager(unsigned int sceneTypeMask, const Ogre::String& instanceName);

// A child of `parent` at the origin with identity orientation, named `name`, or, for an empty name, with
// a name the scene manager does not hold yet (`unnamedPrefix`, "Unnamed_" and a number). Ogre 1.7 named
// unnamed nodes that way; Ogre 1.12 leaves them empty, and the loader builds the names of unnamed objects
// and of model instances from node names, which must therefore differ from node to node.
Ogre::SceneNode* CreateChildSceneNode(Ogre::SceneNode* parent, const Ogre::String& name,
                                      const Ogre::String& unnamedPrefix = Ogre::BLANKSTRING);

// `prefix`, "Unnamed_" and the next number for which `taken` is false. Unnamed nodes and unnamed objects
// draw their numbers from one count, so a generated object name is never a generated node name: a nested
// model instance takes its node's name as its prefix, and its first unnamed object that prefix alone.
Ogre::String NewUnnamedName(const Ogre::String& prefix,
                            const std::function<bool(const Ogre::String&)>& taken);

// Ogre's MeshManager::load as Ogre 1.7 did it, where resource names were unique across groups: a mesh of
// that name that some group already holds is the one loaded and returned; only a mesh that no group holds
// is looked for in `groupName`. Ogre 1.12 looks in `groupName` alone and fails for a mesh held elsewhere.
Ogre::MeshPtr LoadMesh(const Ogre::String& name, const Ogre::String& groupName,
                       Ogre::HardwareBuffer::Usage vertexBufferUsage,
                       Ogre::HardwareBuffer::Usage indexBufferUsage, bool vertexBufferShadowed,
                       bool indexBufferShadowed);

} // namespace Diorama
