// The camera composition library in a program of its own, without Ogre: two Bullet boxes (a statue and
// a wall that can hide it), a problem file that asks for the statue, a 40 ms search, and the camera found.
//     embed statue.pb.any
#include "Camera.h"
#include "CollisionWorld.h"
#include "PSOSolver.h"
#include "Target.h"

#include "G3D/Any.h"
#include "G3D/Rect2D.h"

#include <btBulletCollisionCommon.h>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

// The program's own scene objects. Their names are the names the problem file gives its targets; their
// addresses are the Bullet user pointers by which the occlusion test tells a target's own object apart.
struct SceneBox {
    const char* name;
    btVector3 low, high;
};

SceneBox scene[] = {
    {"statue", btVector3(-0.5f, 0.0f, -0.5f), btVector3(0.5f, 2.0f, 0.5f)},
    {"wall", btVector3(-3.0f, 0.0f, 2.0f), btVector3(3.0f, 3.0f, 2.3f)},
};

void addBox(Orvane::CollisionWorld& world, SceneBox& box) {
    auto* shape = new btBoxShape((box.high - box.low) * 0.5f);
    auto* object = new btCollisionObject();
    object->setCollisionShape(shape);
    object->getWorldTransform().setIdentity();
    object->getWorldTransform().setOrigin((box.low + box.high) * 0.5f);
    object->setUserPointer(&box);

    auto record = std::make_shared<Orvane::CollisionWorldObject>();
    record->collisionObject = object;
    record->owner = &box;
    // The collision world frees no Bullet object; a record's release runs when the world lets the record
    // go, after its Bullet world is gone.
    record->release = [object, shape] {
        delete object;
        delete shape;
    };
    world.addObject(box.name, record);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s problem.pb.any\n", argv[0]);
        return 2;
    }
    try {
        auto world = std::make_shared<Orvane::CollisionWorld>();
        for (SceneBox& box : scene)
            addBox(*world, box);

        // A shared owner is a must: the search hands the solver a pointer to the camera taken from it.
        auto camera = std::make_shared<Orvane::Camera>();
        auto solver = std::make_shared<Orvane::PSOSolver>();
        camera->collisionWorld = world;
        camera->solver = solver;

        G3D::Any problem;
        problem.load(argv[1]);
        camera->load(problem);

        // load makes new targets, with no box and no user pointer: give them both after every load. The
        // boxes and frames come from the collision objects of the targets' names (which also narrows the
        // look-at bounds to the boxes); without its own user pointer a target is hidden by its own box.
        camera->updatePropertiesTargets();
        for (auto& [target, weight] : camera->targets)
            target->userData = world->getObject(target->name)->collisionObject->getUserPointer();

        // Without a viewport the frustum has NaN planes: nothing is ever in the picture, every search is 0.
        camera->viewport = G3D::Rect2D::xywh(0, 0, 640, 480);
        // Clip planes in the scene's units (metres here), as z values in front of the camera: negative.
        camera->setNearPlaneZ(-0.1f);
        camera->setFarPlaneZ(-100.0f);

        // Six floats, in this order: particle count, c1 (pull to a particle's own best), c2 (pull to the
        // swarm's best), inertia weight at the start and at the end, share of the swarm seeded at random
        // rather than from the size wish. The usual particle-swarm settings (Shi and Eberhart) found the
        // unhidden side in 1600 runs of 1600; the Ogre program's (20, 1, 1, 1, 0, 0) missed it in 6 to 17 of 1000.
        float solverParameters[6] = {20, 2, 2, 0.9f, 0.4f, 0.5f};
        solver->setSolverParameters(solverParameters);

        // 40 ms of processor time; stop early once 99.9 % of the total weight is reached.
        const float satisfaction = camera->searchOptimal(40.0f, 0.999f);

        // The best parameter vector: position x, y, z, look-at x, y, z, roll, vertical field of view.
        const float* best = solver->candidates[solver->bestIndex].bestPosition;
        std::printf("camera position (%.2f, %.2f, %.2f)\n", best[0], best[1], best[2]);
        std::printf("look-at (%.2f, %.2f, %.2f)\n", best[3], best[4], best[5]);
        std::printf("vertical field of view %.1f degrees\n", best[7]);
        // The search returns the weighted sum; its largest value is the total weight.
        std::printf("satisfaction %.3f\n", satisfaction / camera->totalWeight);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
