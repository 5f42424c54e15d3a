#pragma once

// Scene loading by name, and the scene-graph operations that take a loaded scene down again.

#include <OGRE/Ogre.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvane {
class CollisionWorld;
}

// The built-in scene names, in the order the program's messages list them: "office", "city", "house",
// "1984".
const std::vector<std::string>& builtInScenes();
// builtInScenes() as a message lists them: "office, city, house, 1984".
std::string builtInSceneList();
// Whether `sceneName` is one of builtInScenes(), compared exactly.
bool isBuiltInScene(const std::string& sceneName);

// Loads the scene called `sceneName` under a new node "scene": one of the built-in names "1984",
// "city", "house", "office" (compared exactly) or else a scene file name, read from the working folder
// (or, when it is not there, through Ogre's resource locations). A scene loaded before is
// taken down first (its collision records, resource groups, nodes and animation groups). Prints the
// scene's bounds, groups its animations and fills the collision world from its entities. Lets every
// failure of the scene loader pass to the caller.
void loadScene(Ogre::SceneManager* sceneManager, std::string sceneName, Ogre::RenderWindow* window,
               Ogre::Camera* camera, std::shared_ptr<Orvane::CollisionWorld> world);

// Union of the world boxes of every visible entity at or below `node` (Ogre's null box when none).
Ogre::AxisAlignedBox GetBoundingBox(Ogre::SceneNode* node);

// Takes every entity at or below `node` out of the collision world (its Bullet object leaves the
// Bullet world; the object itself is not freed).
void MgrCollisionRemove(std::shared_ptr<Orvane::CollisionWorld> world, Ogre::SceneNode* node);

// Destroys the resource groups named like `node`, unhooks it from its parent and deletes it.
void MgrLoaderRemove(Ogre::SceneNode* node);

// Destroys the node's attached objects and its child nodes, depth first, then the node itself.
void DeleteNode(Ogre::SceneNode* node);
