#pragma once

// The bridge from the Ogre scene to the camera library: the collision world built from the scene's
// meshes, and the library's targets bound to the scene's entities.

#include "G3D/AABox.h"

#include <OGRE/Ogre.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvane {

class Camera;
class CollisionWorld;

// Enters every entity attached to `node` or to a node below it (visible or not) into the collision
// world under the entity's name: a Bullet triangle mesh of the entity's mesh, scaled by its node, in
// a GImpact shape for entities with animation states and a BVH shape otherwise, placed at the entity's
// pose (its skeleton's root bone when it has a skeleton). The Bullet objects live for the rest of the
// run: the collision world does not own them.
void addToCollisionWorld(std::shared_ptr<CollisionWorld> world, Ogre::SceneNode* node);

// World pose of a bone of `entity`'s skeleton, through any chain of tag points the entity hangs on.
// An entity without parent node gives the bone's derived (skeleton-space) pose unchanged.
Ogre::Vector3 getBoneWorldPosition(Ogre::Entity* entity, Ogre::Bone* bone);
Ogre::Quaternion getBoneWorldOrientation(Ogre::Entity* entity, Ogre::Bone* bone);

// Appends the positions of `data` (its position element, read as three 32-bit floats per vertex,
// from the buffer's first vertex) to `vertices`.
void addVertexData(Ogre::VertexData* data, std::vector<Ogre::Vector3>& vertices);

// Appends the indices of the whole triangles of `data` (index count / 3 of them; one or two trailing
// indices are ignored), each plus `offset`, to `indices`.
void addIndexData(Ogre::IndexData* data, std::vector<uint32_t>& indices, uint32_t offset);

// Binds every target of the camera to the scene entity of its name (stored as the target's user
// pointer) and gives it its current box and frame, then narrows the camera's look-at bounds to their
// intersection with the union of the boxes. `useBulletAABBs` false: boxes are Ogre's world boxes (a
// null or infinite box becomes (0, 0, 0)-(1, 1, 1)) and the targets' nodes show their boxes; true: the
// collision objects of animated entities are first re-posed, and boxes come from the collision world.
// Returns the union of the target boxes (empty, all NaN, without targets). Throws Ogre's exception
// when a target names no entity.
G3D::AABox updateCameraTargets(std::shared_ptr<Camera> camera, Ogre::SceneManager* sceneManager,
                               bool useBulletAABBs);

} // namespace Orvane
