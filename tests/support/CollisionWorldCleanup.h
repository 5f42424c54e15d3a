#pragma once

// Frees what Orvane::addToCollisionWorld made for a collision world: the program keeps those Bullet objects,
// shapes and triangle meshes for the whole run and never frees them, so a test that fills a world frees them
// itself, to run clean under LeakSanitizer.

#include "CollisionWorld.h"

#include <BulletCollision/Gimpact/btGImpactShape.h>
#include <btBulletCollisionCommon.h>

namespace orvane_test {

// Bullet objects come from Bullet's aligned allocator; each goes back the same way.
template <typename T> void alignedDelete(T* object) {
    object->~T();
    btAlignedFreeInternal(object);
}

// Takes every object out of the world and frees it with its shape and mesh; the world is left empty.
inline void freeCollisionObjects(Orvane::CollisionWorld& world) {
    for (const auto& entry : world.objects) {
        btCollisionObject* object = entry.second->collisionObject;
        world.world->removeCollisionObject(object);
        btCollisionShape* shape = object->getCollisionShape();
        btStridingMeshInterface* mesh = shape->getShapeType() == GIMPACT_SHAPE_PROXYTYPE
                                            ? static_cast<btGImpactMeshShape*>(shape)->getMeshInterface()
                                            : static_cast<btBvhTriangleMeshShape*>(shape)->getMeshInterface();
        alignedDelete(object);
        alignedDelete(shape);
        alignedDelete(mesh);
    }
    world.objects.clear();
}

} // namespace orvane_test
