/*
 * Builds a scene under one node, "scene", and takes that node down again before the next load.
 * Loading runs in a fixed order: the old scene's collision records go first, then its nodes and
 * animation groups, then the new files are read, and only then are bounds measured, animations set
 * up and the collision world filled, since those steps walk the finished graph. The helpers that
 * measure and remove are recursive walks over a node's attached objects and then its children.
 */
#include "SceneByName.h"

#include "MgrAnimation.h"
#include "OgreCompat.h"
#include "OgreConnection.h"

#include "CollisionWorld.h"
#include "DioramaScene.h"

#include "G3D/debugPrint.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <vector>

namespace {

void loadSceneFile(const std::string& fileName, Ogre::SceneManager* sceneManager, Ogre::RenderWindow* window,
                   Ogre::SceneNode* parent) {
    Diorama::DioramaScene loader;
    loader.Load(fileName, window, 0, sceneManager, parent, nullptr,
                Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
}

} // namespace

const std::vector<std::string>& builtInScenes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The names must match the branches in loadScene: one listed here without a branch
    // there would be read as a scene file name.
    static const std::vector<std::string> names = {"office", "city", "house", "1984"};
    return names;
}

std::string builtInSceneList() {
    std::string list;
    for (const std::string& name : builtInScenes())
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

bool isBuiltInScene(const std::string& sceneName) {
    const std::vector<std::string>& names = builtInScenes();
    return std::find(names.begin(), names.end(), sceneName) != names.end();
}

void loadScene(Ogre::SceneManager* sceneManager, std::string sceneName, Ogre::RenderWindow* window,
               Ogre::Camera* camera, std::shared_ptr<Orvane::CollisionWorld> world) {
    if (sceneManager->hasSceneNode("scene")) {
        Ogre::SceneNode* previous = sceneManager->getSceneNode("scene");
        // Must come before the nodes are destroyed, because the collision records are found
        // through the entities still attached to them.
        MgrCollisionRemove(world, previous);
        // Destroys `previous`, which is not to be used afterwards, and frees the name "scene";
        // Ogre refuses to create a second node with a name in use.
        MgrLoaderRemove(previous);
        MgrAnimation::Reset(sceneManager);
    }
    Ogre::SceneNode* sceneNode = sceneManager->getRootSceneNode()->createChildSceneNode(
        "scene", Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);

    // The padding factors below are meant for the meshes the scene files read.
    OgreCompat::padMeshBoundsAsRead();
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    if (sceneName == "1984") {
        // This scene is spread over four files, all loaded under the same node, so one teardown
        // removes them together.
        for (const char* file : {"Wendle6.scene", "Room.scene", "BraskBoxes6.scene", "TolveyBoxes.scene"})
            loadSceneFile(file, sceneManager, window, sceneNode);
        sceneManager->setAmbientLight(Ogre::ColourValue(0.75f, 0.75f, 0.75f, 1.0f));
        // The position is set before lookAt, which works out the direction from where the camera
        // stands.
        OgreCompat::setPosition(camera, Ogre::Vector3(2.0f, 1.3f, 3.0f));
        OgreCompat::lookAt(camera, Ogre::Vector3(-5.02158f, 1.05723f, -15.6532f));
    } else if (sceneName == "city") {
        // Set before loading so that it applies to the meshes this load reads; a negative factor
        // shrinks their boxes instead of enlarging them.
        meshes.setBoundsPaddingFactor(-0.05f);
        loadSceneFile("city.scene", sceneManager, window, sceneNode);
    } else if (sceneName == "house") {
        meshes.setBoundsPaddingFactor(-0.05f);
        loadSceneFile("house.scene", sceneManager, window, sceneNode);
    } else if (sceneName == "office") {
        loadSceneFile("office.scene", sceneManager, window, sceneNode);
        meshes.setBoundsPaddingFactor(0);
    } else {
        loadSceneFile(sceneName, sceneManager, window, sceneNode);
        meshes.setBoundsPaddingFactor(0);
    }

    G3D::debugPrint("Scene Features:\n");
    // Measured from the root, so visible entities outside the "scene" node count too.
    const Ogre::AxisAlignedBox bounds = GetBoundingBox(sceneManager->getRootSceneNode());
    const Ogre::Vector3 size = bounds.getSize();
    const float volume = size.x * size.y * size.z;
    G3D::debugPrintf("Scene AABB: %.2f x %.2f x %.2f, volume %.2f\n\n", size.x, size.y, size.z, volume);
    // Ogre's null box still stores its default corners, and those are what is printed.
    const Ogre::Vector3& lo = bounds.getMinimum();
    const Ogre::Vector3& hi = bounds.getMaximum();
    G3D::debugPrintf("Scene AABB min - max: (%.2f, %.2f, %.2f), (%.2f, %.2f, %.2f)\n\n", lo.x, lo.y, lo.z,
                     hi.x, hi.y, hi.z);

    setupAnimations(sceneManager);
    Orvane::addToCollisionWorld(world, sceneManager->getRootSceneNode());
    G3D::debugPrintf("Objects in Collision World: %d\n\n", world->getObjectsNumber());
}

Ogre::AxisAlignedBox GetBoundingBox(Ogre::SceneNode* node) {
    Ogre::AxisAlignedBox box;
    for (Ogre::MovableObject* object : node->getAttachedObjects()) {
        // Only entities contribute; lights, cameras and other attached objects are passed over.
        // The `true` below makes Ogre derive the world box anew, as nodes just placed have not yet
        // been through a frame update.
        if (object->getMovableType() == Ogre::EntityFactory::FACTORY_TYPE_NAME && object->isVisible())
            box.merge(object->getWorldBoundingBox(true));
    }
    for (Ogre::Node* child : node->getChildren()) {
        // Ogre lists children as plain nodes, but those of a scene node are scene nodes
        // themselves, so the static cast holds.
        const Ogre::AxisAlignedBox childBox = GetBoundingBox(static_cast<Ogre::SceneNode*>(child));
        if (!childBox.isNull())
            box.merge(childBox);
    }
    return box;
}

void MgrCollisionRemove(std::shared_ptr<Orvane::CollisionWorld> world, Ogre::SceneNode* node) {
    for (Ogre::MovableObject* object : node->getAttachedObjects()) {
        if (object->getMovableType() != Ogre::EntityFactory::FACTORY_TYPE_NAME)
            continue;
        // Records are keyed by entity name; an entity without one is skipped.
        auto it = world->objects.find(object->getName());
        if (it == world->objects.end())
            continue;
        // The Bullet object is reached through the record, so it leaves the Bullet world before
        // the record is erased.
        world->world->removeCollisionObject(it->second->collisionObject);
        world->objects.erase(it);
    }
    for (Ogre::Node* child : node->getChildren())
        MgrCollisionRemove(world, static_cast<Ogre::SceneNode*>(child));
}

void MgrLoaderRemove(Ogre::SceneNode* node) {
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // Ogre returns the group names as a copy, so destroying a group inside the loop does not
    // disturb the iteration.
    for (const Ogre::String& group : groups.getResourceGroups()) {
        if (group == node->getName())
            groups.destroyResourceGroup(group);
    }
    // The root node has no parent and skips this step.
    if (Ogre::SceneNode* parent = node->getParentSceneNode())
        parent->removeChild(node);
    DeleteNode(node);
}

void DeleteNode(Ogre::SceneNode* node) {
    // Taken from the node itself, so it is still available once the node is unhooked from the
    // graph.
    Ogre::SceneManager* sceneManager = node->getCreator();
    // Copies: detaching and removing change the node's own lists.
    const std::vector<Ogre::MovableObject*> objects = node->getAttachedObjects();
    for (Ogre::MovableObject* object : objects) {
        node->detachObject(object);
        sceneManager->destroyMovableObject(object);
    }
    const std::vector<Ogre::Node*> children = node->getChildren();
    for (Ogre::Node* child : children) {
        // Each child is unhooked before it is destroyed, so this node never keeps a pointer to a
        // deleted child.
        node->removeChild(child);
        DeleteNode(static_cast<Ogre::SceneNode*>(child));
    }
    // Ogre 1.7 named every node; 1.12 leaves unnamed nodes without a name, so those are destroyed
    // through their pointer, as their generated name found them before.
    if (node->getName().empty() || sceneManager->hasSceneNode(node->getName()))
        sceneManager->destroySceneNode(node);
}
