#pragma once

#include "G3D/Vector3.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class btCollisionObject;
class btCollisionWorld;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;

namespace Orvane {

class Target;

// One registered scene object: the Bullet object made from it and the scene entity it came from.
struct CollisionWorldObject {
    // The Bullet object; its Bullet user pointer is the owner. The collision world never frees it.
    btCollisionObject* collisionObject = nullptr;
    // The scene entity the object was made from; never dereferenced here.
    void* owner = nullptr;
    // Whether the owner is animated, so that its pose must be refreshed before boxes are taken from it.
    bool animated = false;
    // Frees what the record's maker allocated for it (the Bullet object, its shape and mesh) when the
    // record goes; empty when the maker keeps them. By then the object must have left the Bullet world:
    // removing a record means taking its object out first, and the collision world outlives its Bullet
    // world's end.
    std::function<void()> release;

    CollisionWorldObject() = default;
    ~CollisionWorldObject() {
        if (release) {
            release();
        }
    }
    CollisionWorldObject(const CollisionWorldObject&) = delete;
    CollisionWorldObject& operator=(const CollisionWorldObject&) = delete;
};

// The scene's geometry as named Bullet collision objects, queried by the occlusion measure with
// line segments. Every field is public: the caller removes a record by taking its object out of
// `world` and erasing its name from `objects`.
class CollisionWorld {
public:
    // Registered records by name, in ascending name order.
    std::map<std::string, std::shared_ptr<CollisionWorldObject>> objects;
    // Records registered under a name an earlier record holds. Their objects block rays all the same, so
    // the world keeps them until its Bullet world has ended: a record whose release frees its object
    // must not go while the object is still in the Bullet world.
    std::vector<std::shared_ptr<CollisionWorldObject>> shadowed;
    // Owned Bullet world and its machinery, deleted in the order world, broadphase, dispatcher,
    // configuration, before the records (whose release may free the objects).
    btCollisionWorld* world = nullptr;
    btDefaultCollisionConfiguration* configuration = nullptr;
    btCollisionDispatcher* dispatcher = nullptr;
    btDbvtBroadphase* broadphase = nullptr;

    CollisionWorld();
    ~CollisionWorld();
    CollisionWorld(const CollisionWorld&) = delete;
    CollisionWorld& operator=(const CollisionWorld&) = delete;

    // Registers `object` under `name` (an existing name keeps its first record; a later one is kept in
    // `shadowed`) and adds its collision object to the Bullet world, which then blocks rays whether or
    // not the name was new. An object that already belongs to a broadphase is not added a second time.
    void addObject(std::string name, std::shared_ptr<CollisionWorldObject> object);

    // The record registered under `name`, or an empty pointer when there is none.
    std::shared_ptr<CollisionWorldObject> getObject(std::string name);

    // Number of registered names (not the number of objects in the Bullet world).
    int getObjectsNumber();

    // Whether the segment from `from` to `to` is blocked: its closest hit is an object whose Bullet
    // user pointer differs from the target's userData. A segment that hits nothing, or whose closest
    // hit is the target's own object, is free. With a null target every hit blocks.
    bool isOccluded(G3D::Vector3 from, G3D::Vector3 to, Target* target);
};

} // namespace Orvane
