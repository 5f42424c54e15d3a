#include "CollisionWorld.h"

#include "Target.h"

#include <btBulletCollisionCommon.h>

namespace Orvane {

namespace {

btVector3 toBullet(const G3D::Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}

} // namespace

CollisionWorld::CollisionWorld() {
    btDefaultCollisionConstructionInfo info;
    configuration = new btDefaultCollisionConfiguration(info);
    dispatcher = new btCollisionDispatcher(configuration);
    broadphase = new btDbvtBroadphase();
    world = new btCollisionWorld(dispatcher, broadphase, configuration);
    // Objects are posed by hand, never simulated: keep every object's box current, not only
    // those of active objects.
    world->setForceUpdateAllAabbs(true);
}

CollisionWorld::~CollisionWorld() {
    delete world;
    delete broadphase;
    delete dispatcher;
    delete configuration;
}

void CollisionWorld::addObject(std::string name, std::shared_ptr<CollisionWorldObject> object) {
    const auto [entry, isNew] = objects.emplace(std::move(name), object);
    if (!isNew && entry->second != object) {
        shadowed.push_back(object);
    }
    btCollisionObject* collisionObject = object->collisionObject;
    // Adding an object twice would leave a second broadphase proxy behind that outlives the
    // object's removal from the world.
    if (collisionObject->getBroadphaseHandle() == nullptr) {
        world->addCollisionObject(collisionObject, 1, -1);
    }
    world->updateSingleAabb(collisionObject);
}

std::shared_ptr<CollisionWorldObject> CollisionWorld::getObject(std::string name) {
    auto found = objects.find(name);
    return found == objects.end() ? nullptr : found->second;
}

int CollisionWorld::getObjectsNumber() {
    return static_cast<int>(objects.size());
}

bool CollisionWorld::isOccluded(G3D::Vector3 from, G3D::Vector3 to, Target* target) {
    // The callback lives on the stack: this runs nine times per target per evaluation.
    const btVector3 rayFrom = toBullet(from);
    const btVector3 rayTo = toBullet(to);
    btCollisionWorld::ClosestRayResultCallback closest(rayFrom, rayTo);
    closest.m_collisionFilterGroup = 1;
    closest.m_collisionFilterMask = -1;
    world->rayTest(rayFrom, rayTo, closest);
    if (!closest.hasHit()) {
        return false;
    }
    return target == nullptr || closest.m_collisionObject->getUserPointer() != target->userData;
}

} // namespace Orvane
