#include "TargetAABB.h"

#include "AimedCamera.h"
#include "AllocationCounter.h"
#include "BulletBoxWorld.h"

#include <gtest/gtest.h>

namespace {

using G3D::Vector3;
using OrvaneTest::BulletBoxWorld;

// Every measure runs for every target of every candidate: once its buffers have grown, a target
// measures without touching the heap, rays included.
TEST(TargetHotPath, MeasuringAgainAllocatesNothing) {
    BulletBoxWorld scene;
    int own = 0, other = 0;
    scene.addBox("own", Vector3(-1, -1, -1), Vector3(1, 1, 1), &own, BulletBoxWorld::Shape::TriangleMesh);
    scene.addBox("post", Vector3(-0.1f, -0.1f, 3), Vector3(0.1f, 0.1f, 3.2f), &other);
    scene.addBox("wall", Vector3(0.3f, -5, 2.5f), Vector3(5, 5, 3), &other,
                 BulletBoxWorld::Shape::TriangleMesh);
    Orvane::TargetAABB target("own", &own);
    target.setBoundingVolume(G3D::AABox(Vector3(-1, -1, -1), Vector3(1, 1, 1)));
    // A floor reaching behind the camera takes the near-plane path of the silhouette.
    Orvane::TargetAABB floor("floor", &other);
    floor.setBoundingVolume(G3D::AABox(Vector3(-10, -3, -10), Vector3(10, -2, 10)));
    auto camera = OrvaneTest::aimedCamera(Vector3(0.5f, 0.7f, 5), Vector3::zero());
    camera->collisionWorld = scene.world;
    const G3D::Rect2D half = G3D::Rect2D::xyxy(0, 0, 0.5f, 1);

    float sum = 0.0f;
    auto measure = [&] {
        sum += target.inScreen(camera.get());
        target.render(camera.get());
        sum += target.framing(camera.get(), half);
        sum += target.occlusion(camera.get());
        floor.render(camera.get());
        sum += floor.framing(camera.get(), half);
    };
    measure();
    const std::size_t before = OrvaneTest::allocationCount();
    for (int i = 0; i < 10; ++i) {
        measure();
    }
    EXPECT_EQ(OrvaneTest::allocationCount(), before);
    EXPECT_GT(sum, 0.0f);
    EXPECT_GT(target.occlusion(camera.get()), 0.0f);
    EXPECT_GT(floor.numProjectedVertices, 0);
    EXPECT_GT(floor.screenArea, 0.0f);
}

} // namespace
