#pragma once

// A collision world of axis-aligned boxes for tests and benchmarks: the fixture owns the Bullet
// shapes, meshes and objects that Orvane::CollisionWorld leaves to its caller.

#include "CollisionWorld.h"

#include "G3D/AABox.h"
#include "G3D/Vector3.h"

#include <btBulletCollisionCommon.h>

#include <memory>
#include <string>
#include <vector>

namespace OrvaneTest {

class BulletBoxWorld {
public:
    // How a box is given to Bullet: as a box shape, or as 12 triangles in a bounding-volume
    // hierarchy, the way the program turns scene meshes into collision objects (the default).
    // With box shapes, a ray that ends at a corner where one box rests on another can report the
    // other box as its closest hit; the triangle meshes do not.
    enum class Shape { Box, TriangleMesh };

    BulletBoxWorld() : world(std::make_shared<Orvane::CollisionWorld>()) {}

    ~BulletBoxWorld() {
        // The world may outlive the fixture through shared owners: take the objects out first.
        for (auto& object : objects_) {
            if (object->getBroadphaseHandle() != nullptr) {
                world->world->removeCollisionObject(object.get());
            }
        }
    }

    BulletBoxWorld(const BulletBoxWorld&) = delete;
    BulletBoxWorld& operator=(const BulletBoxWorld&) = delete;

    // Registers the box lo-hi under `name`, with `owner` as the object's Bullet user pointer and the
    // record's owner. Returns the record.
    std::shared_ptr<Orvane::CollisionWorldObject> addBox(const std::string& name, const G3D::Vector3& lo,
                                                         const G3D::Vector3& hi, void* owner,
                                                         Shape shape = Shape::TriangleMesh) {
        const btVector3 halfExtents = toBullet((hi - lo) * 0.5f);
        const btVector3 centre = toBullet((lo + hi) * 0.5f);
        btCollisionShape* collisionShape = nullptr;
        if (shape == Shape::Box) {
            shapes_.push_back(std::make_unique<btBoxShape>(halfExtents));
            collisionShape = shapes_.back().get();
        } else {
            collisionShape = addTriangleShape(boxTriangles(-halfExtents, halfExtents));
        }
        return add(name, collisionShape, centre, owner);
    }

    // Registers a triangle soup (three points per triangle, world coordinates) under `name`.
    std::shared_ptr<Orvane::CollisionWorldObject>
    addTriangles(const std::string& name, const std::vector<btVector3>& corners, void* owner) {
        return add(name, addTriangleShape(corners), btVector3(0, 0, 0), owner);
    }

    // The 12 triangles of the box lo-hi, outward facing.
    static std::vector<btVector3> boxTriangles(const btVector3& lo, const btVector3& hi) {
        const btVector3 c[8] = {
            {lo.x(), lo.y(), lo.z()}, {hi.x(), lo.y(), lo.z()}, {hi.x(), hi.y(), lo.z()},
            {lo.x(), hi.y(), lo.z()}, {lo.x(), lo.y(), hi.z()}, {hi.x(), lo.y(), hi.z()},
            {hi.x(), hi.y(), hi.z()}, {lo.x(), hi.y(), hi.z()},
        };
        static const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3},
                                        {1, 2, 6, 5}, {0, 1, 5, 4}, {3, 7, 6, 2}};
        std::vector<btVector3> corners;
        for (const auto& f : faces) {
            corners.insert(corners.end(), {c[f[0]], c[f[1]], c[f[2]], c[f[0]], c[f[2]], c[f[3]]});
        }
        return corners;
    }

    static btVector3 toBullet(const G3D::Vector3& v) { return btVector3(v.x, v.y, v.z); }

    std::shared_ptr<Orvane::CollisionWorld> world;

private:
    btCollisionShape* addTriangleShape(const std::vector<btVector3>& corners) {
        meshes_.push_back(std::make_unique<btTriangleMesh>(true, true));
        btTriangleMesh* mesh = meshes_.back().get();
        for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
            mesh->addTriangle(corners[i], corners[i + 1], corners[i + 2], false);
        }
        shapes_.push_back(std::make_unique<btBvhTriangleMeshShape>(mesh, false, true));
        return shapes_.back().get();
    }

    std::shared_ptr<Orvane::CollisionWorldObject> add(const std::string& name, btCollisionShape* shape,
                                                      const btVector3& origin, void* owner) {
        objects_.push_back(std::make_unique<btCollisionObject>());
        btCollisionObject* object = objects_.back().get();
        object->setCollisionShape(shape);
        btTransform pose;
        pose.setIdentity();
        pose.setOrigin(origin);
        object->setWorldTransform(pose);
        object->setUserPointer(owner);
        auto record = std::make_shared<Orvane::CollisionWorldObject>();
        record->collisionObject = object;
        record->owner = owner;
        world->addObject(name, record);
        return record;
    }

    // Declared before the objects so that objects go first, then shapes, then the meshes they use.
    std::vector<std::unique_ptr<btTriangleMesh>> meshes_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

} // namespace OrvaneTest
