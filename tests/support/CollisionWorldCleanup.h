#pragma once

// Empties a collision world that Orvane::addToCollisionWorld filled: every object leaves the Bullet world and
// its record goes, which frees the Bullet object, shape and triangle mesh that were made for it.

#include "CollisionWorld.h"

#include <btBulletCollisionCommon.h>

namespace orvane_test {

inline void freeCollisionObjects(Orvane::CollisionWorld& world) {
    for (const auto& entry : world.objects)
        world.world->removeCollisionObject(entry.second->collisionObject);
    world.objects.clear();
}

} // namespace orvane_test
