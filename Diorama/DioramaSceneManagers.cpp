/*
 * Fills gaps between what a scene asks for and what Ogre's own calls give when objects are picked
 * or made by name. A scene type mask becomes a type name that is tested against the registered
 * scene manager types before Ogre creates one. Nodes without a name draw one from a process-wide
 * counter, retried until the scene manager does not know it. Meshes are searched for in all groups
 * before the given group is tried.
 */
#include "DioramaSceneManagers.h"

#include <OgreMeshManager.h>
#include <OgreNameGenerator.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSceneManagerEnumerator.h>

namespace Diorama {

Ogre::String SceneManagerTypeName(unsigned int sceneTypeMask) {
    const char* const defaultType = "DefaultSceneManager";
    Ogre::String typeName = defaultType;
    // Exterior bits are tested first, so mask 18 (16 and 2) gives the octree type, while mask 1
    // keeps the default.
    if (sceneTypeMask & (2 | 4 | 8))
        typeName = "OctreeSceneManager";
    else if (sceneTypeMask & 16)
        typeName = "BspSceneManager";
    for (const Ogre::SceneManagerMetaData* metaData :
         Ogre::SceneManagerEnumerator::getSingleton().getMetaData())
        if (metaData->typeName == typeName)
            return typeName;
    return defaultType;
}

Ogre::SceneManager* CreateSceneManager(unsigned int sceneTypeMask, const Ogre::String& instanceName) {
    return Ogre::Root::getSingleton().createSceneManager(SceneManagerTypeName(sceneTypeMask), instanceName);
}

Ogre::SceneNode* CreateChildSceneNode(Ogre::SceneNode* parent, const Ogre::String& name,
                                      const Ogre::String& unnamedPrefix) {
    if (!name.empty())
        return parent->createChildSceneNode(name);
    Ogre::SceneManager* sceneManager = parent->getCreator();
    return parent->createChildSceneNode(
        NewUnnamedName(unnamedPrefix, [sceneManager](const Ogre::String& generated) {
            return sceneManager->hasSceneNode(generated);
        }));
}

Ogre::String NewUnnamedName(const Ogre::String& prefix,
                            const std::function<bool(const Ogre::String&)>& taken) {
    // Shared by all callers and not reset between scenes; a number is used up even when its name
    // turns out to be taken.
    static Ogre::NameGenerator unnamed("Unnamed_");
    Ogre::String generated = prefix + unnamed.generate();
    while (taken(generated))
        generated = prefix + unnamed.generate();
    return generated;
}

Ogre::MeshPtr LoadMesh(const Ogre::String& name, const Ogre::String& groupName,
                       Ogre::HardwareBuffer::Usage vertexBufferUsage,
                       Ogre::HardwareBuffer::Usage indexBufferUsage, bool vertexBufferShadowed,
                       bool indexBufferShadowed) {
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    Ogre::MeshPtr held = meshes.getByName(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    if (held) {
        // The usage and shadow arguments are not applied to a held mesh, which keeps its own
        // buffer settings.
        held->load();
        return held;
    }
    return meshes.load(name, groupName, vertexBufferUsage, indexBufferUsage, vertexBufferShadowed,
                       indexBufferShadowed);
}

} // namespace Diorama
