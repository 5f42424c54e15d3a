#pragma once

// Generated scenes for the library's benchmarks: a dense floor mesh, a scatter of box obstacles and
// a row of box targets, each target registered in the collision world under its own name with its
// own owner pointer, as the program does with scene entities.

#include "../tests/support/BulletBoxWorld.h"

#include "Camera.h"
#include "Property.h"
#include "TargetAABB.h"

#include "MersenneTwister.h"

#include <memory>
#include <string>
#include <vector>

namespace OrvaneBench {

class BenchScene {
public:
    OrvaneTest::BulletBoxWorld bullet;
    std::vector<std::shared_ptr<Orvane::TargetAABB>> targets;
    std::vector<G3D::AABox> targetBoxes;
    int triangles = 0;

    // A floor of floorCells x floorCells quads over [-20, 20] x [-20, 20] at y = 0, `obstacles` boxes
    // as triangle meshes outside the targets' row, and `targetCount` unit boxes on a row around the
    // origin, lifted off the floor.
    BenchScene(int targetCount, int floorCells, int obstacles) {
        addFloor(floorCells);
        MTRand rng(7u);
        for (int i = 0; i < obstacles; ++i) {
            const float x = float(rng() * 36.0 - 18.0);
            const float z = float(rng() * 36.0 - 18.0);
            if (z > -3.0f && z < 3.0f) {
                continue; // keep the targets' row clear: occlusion then depends on the view
            }
            const float h = float(0.5 + rng() * 3.0);
            const G3D::Vector3 lo(x - 0.5f, 0.0f, z - 0.5f), hi(x + 0.5f, h, z + 0.5f);
            bullet.addBox("obstacle" + std::to_string(i), lo, hi, &obstacleOwner_,
                          OrvaneTest::BulletBoxWorld::Shape::TriangleMesh);
            triangles += 12;
        }
        owners_.resize(targetCount);
        for (int i = 0; i < targetCount; ++i) {
            const int column = i % 8, row = i / 8;
            const float x = (float(column) - 3.5f) * 2.5f;
            const float z = float(row) * 2.5f - 1.0f;
            const G3D::Vector3 lo(x - 0.5f, 0.5f, z - 0.5f), hi(x + 0.5f, 1.5f, z + 0.5f);
            const std::string name = "target" + std::to_string(i);
            bullet.addBox(name, lo, hi, &owners_[i], OrvaneTest::BulletBoxWorld::Shape::TriangleMesh);
            triangles += 12;
            auto target = std::make_shared<Orvane::TargetAABB>(name, &owners_[i]);
            const G3D::AABox box(lo, hi);
            target->setBoundingVolume(box);
            target->frame.translation = box.center();
            targets.push_back(target);
            targetBoxes.push_back(box);
        }
    }

private:
    void addFloor(int cells) {
        std::vector<btVector3> corners;
        const float step = 40.0f / float(cells);
        for (int i = 0; i < cells; ++i) {
            for (int j = 0; j < cells; ++j) {
                const float x0 = -20.0f + float(i) * step, z0 = -20.0f + float(j) * step;
                const btVector3 a(x0, 0, z0), b(x0 + step, 0, z0), c(x0 + step, 0, z0 + step),
                    d(x0, 0, z0 + step);
                corners.insert(corners.end(), {a, c, b, a, d, c});
            }
        }
        triangles += 2 * cells * cells;
        bullet.addTriangles("floor", corners, &obstacleOwner_);
    }

    char obstacleOwner_ = 0;
    std::vector<char> owners_;
};

// Sets a property's satisfaction function from control points.
template <class P>
std::shared_ptr<P> withFunction(std::shared_ptr<P> p, float weight, std::vector<float> x,
                                std::vector<float> y) {
    p->setSatFunc(weight, x.data(), y.data(), int(x.size()));
    return p;
}

template <class P>
std::shared_ptr<P> onTargets(std::shared_ptr<P> p, std::shared_ptr<Orvane::Target> t1,
                             std::shared_ptr<Orvane::Target> t2 = nullptr) {
    p->targets.append(t1);
    if (t2) {
        p->targets.append(t2);
    }
    return p;
}

// A camera over the scene's world with an 800 x 600 viewport and search bounds around the scene.
inline std::shared_ptr<Orvane::Camera> sceneCamera(const BenchScene& scene) {
    auto camera = std::make_shared<Orvane::Camera>();
    camera->viewport = G3D::Rect2D::xyxy(0.0f, 0.0f, 800.0f, 600.0f);
    camera->collisionWorld = scene.bullet.world;
    camera->parametersRange.positionBounds =
        G3D::AABox(G3D::Vector3(-20, 0.5f, -20), G3D::Vector3(20, 10, 20));
    camera->parametersRange.lookAtBounds = G3D::AABox(G3D::Vector3(-10, 0, -5), G3D::Vector3(10, 2, 5));
    camera->parametersRange.rollBounds = G3D::Vector2(0, 0);
    camera->parametersRange.fovyBounds = G3D::Vector2(30, 60);
    return camera;
}

} // namespace OrvaneBench
