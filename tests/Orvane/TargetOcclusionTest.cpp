#include "TargetAABB.h"

#include "AimedCamera.h"
#include "BulletBoxWorld.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using G3D::Vector3;
using OrvaneTest::BulletBoxWorld;

struct Blocker {
    Vector3 lo, hi;
};

struct OcclusionCase {
    std::string name;
    friend void PrintTo(const OcclusionCase& c, std::ostream* os) { *os << c.name; }
    std::vector<Blocker> blockers;
    float expected;
};

// The unit box at the origin, registered as the target's own object, seen from (0, 0, 5).
class TargetOcclusion : public testing::TestWithParam<std::tuple<OcclusionCase, BulletBoxWorld::Shape>> {
protected:
    void SetUp() override {
        const auto shape = std::get<1>(GetParam());
        scene.addBox("own", Vector3(-1, -1, -1), Vector3(1, 1, 1), &ownEntity, shape);
        int index = 0;
        for (const Blocker& b : std::get<0>(GetParam()).blockers) {
            scene.addBox("blocker" + std::to_string(index++), b.lo, b.hi, &otherEntity, shape);
        }
        camera->collisionWorld = scene.world;
        target.setBoundingVolume(G3D::AABox(Vector3(-1, -1, -1), Vector3(1, 1, 1)));
    }

    BulletBoxWorld scene;
    int ownEntity = 0;
    int otherEntity = 0;
    Orvane::TargetAABB target{"own", &ownEntity};
    std::shared_ptr<Orvane::Camera> camera = OrvaneTest::aimedCamera(Vector3(0, 0, 5), Vector3::zero());
};

TEST_P(TargetOcclusion, AddsATenthPerHiddenCornerAndAFifthForTheCentre) {
    EXPECT_FLOAT_EQ(target.occlusion(camera.get()), std::get<0>(GetParam()).expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetOcclusion,
    testing::Combine(
        testing::Values(
            // Only the target's own object lies on the rays: nothing hides it.
            OcclusionCase{"NothingBetween", {}, 0.0f},
            OcclusionCase{"WallCoversEverything", {{Vector3(-5, -5, 2.5f), Vector3(5, 5, 3)}}, 1.0f},
            // A thin post on the view axis crosses only the ray to the centre.
            OcclusionCase{
                "PostBeforeTheCentre", {{Vector3(-0.1f, -0.1f, 3), Vector3(0.1f, 0.1f, 3.2f)}}, 0.2f},
            // A slab over x > 0.3 between camera and box hides the four corners with x = 1.
            OcclusionCase{"SlabOverTheRightHalf", {{Vector3(0.3f, -5, 2.5f), Vector3(5, 5, 3)}}, 0.4f},
            // Rays end at the target: an object behind it hides nothing.
            OcclusionCase{"WallBehindTheTarget", {{Vector3(-5, -5, -4), Vector3(5, 5, -3)}}, 0.0f}),
        testing::Values(BulletBoxWorld::Shape::Box, BulletBoxWorld::Shape::TriangleMesh)),
    [](const testing::TestParamInfo<std::tuple<OcclusionCase, BulletBoxWorld::Shape>>& p) {
        return std::get<0>(p.param).name +
               (std::get<1>(p.param) == BulletBoxWorld::Shape::Box ? "_BoxShape" : "_TriangleMesh");
    });

// Scene meshes touch: the corners where a desk stands on the floor end on the floor's surface,
// which must not count as hiding them.
TEST(TargetOcclusionOnAFloor, CornersRestingOnTheFloorAreNotHidden) {
    BulletBoxWorld scene;
    int desk = 0, floor = 0;
    scene.addBox("floor", Vector3(-10, -1, -10), Vector3(10, 0, 10), &floor);
    scene.addBox("desk", Vector3(-1, 0, -1), Vector3(1, 1, 1), &desk);
    Orvane::TargetAABB target("desk", &desk);
    target.setBoundingVolume(G3D::AABox(Vector3(-1, 0, -1), Vector3(1, 1, 1)));
    auto camera = OrvaneTest::aimedCamera(Vector3(0.3f, 0.5f, 6), Vector3(0, 0.5f, 0));
    camera->collisionWorld = scene.world;
    EXPECT_EQ(target.occlusion(camera.get()), 0.0f);
}

TEST(TargetOcclusionWithoutWorld, CameraWithoutCollisionWorldSeesNothingHidden) {
    auto camera = OrvaneTest::aimedCamera(Vector3(0, 0, 5), Vector3::zero());
    Orvane::TargetAABB target("box", nullptr);
    target.setBoundingVolume(G3D::AABox(Vector3(-1, -1, -1), Vector3(1, 1, 1)));
    EXPECT_EQ(target.occlusion(camera.get()), 0.0f);
}

} // namespace
