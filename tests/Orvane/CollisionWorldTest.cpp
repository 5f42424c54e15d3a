#include "CollisionWorld.h"
#include "Target.h"

#include "BulletBoxWorld.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using G3D::Vector3;
using OrvaneTest::BulletBoxWorld;

// Rays run along +x from the origin to (10, 0, 0); boxes straddle the x axis.
const Vector3 kFrom(0, 0, 0);
const Vector3 kTo(10, 0, 0);

G3D::Vector3 lo(float x) {
    return Vector3(x, -1, -1);
}
G3D::Vector3 hi(float x) {
    return Vector3(x + 1, 1, 1);
}

// Only the user pointer of a target takes part in the ray rule.
class OwnedTarget final : public Orvane::Target {
public:
    explicit OwnedTarget(void* owner) { init("own", owner); }
    void render(Orvane::Camera*) override {}
    float inScreen(Orvane::Camera*) override { return 0.0f; }
    float framing(Orvane::Camera*, const G3D::Rect2D&) override { return 0.0f; }
    float occlusion(Orvane::Camera*) override { return 0.0f; }
};

class CollisionWorldRay : public testing::TestWithParam<BulletBoxWorld::Shape> {
protected:
    BulletBoxWorld scene;
    int ownEntity = 0;
    int otherEntity = 0;
    OwnedTarget target{&ownEntity};
};

TEST_P(CollisionWorldRay, EmptyWorldLeavesEverySegmentFree) {
    EXPECT_FALSE(scene.world->isOccluded(kFrom, kTo, &target));
}

TEST_P(CollisionWorldRay, ClosestHitOnTheTargetsOwnObjectIsFree) {
    scene.addBox("own", lo(3), hi(3), &ownEntity, GetParam());
    scene.addBox("wall", lo(6), hi(6), &otherEntity, GetParam());
    EXPECT_FALSE(scene.world->isOccluded(kFrom, kTo, &target));
}

TEST_P(CollisionWorldRay, ClosestHitOnAnotherObjectBlocks) {
    scene.addBox("wall", lo(3), hi(3), &otherEntity, GetParam());
    scene.addBox("own", lo(6), hi(6), &ownEntity, GetParam());
    EXPECT_TRUE(scene.world->isOccluded(kFrom, kTo, &target));
}

TEST_P(CollisionWorldRay, OnlyTheSegmentCounts) {
    scene.addBox("wall", lo(12), hi(12), &otherEntity, GetParam());
    EXPECT_FALSE(scene.world->isOccluded(kFrom, kTo, &target));
    EXPECT_TRUE(scene.world->isOccluded(kFrom, Vector3(20, 0, 0), &target));
    EXPECT_FALSE(scene.world->isOccluded(Vector3(0, 5, 0), Vector3(20, 5, 0), &target));
}

// The owner test compares pointers: a null user pointer matches a target without one.
TEST_P(CollisionWorldRay, NullOwnerMatchesATargetWithoutUserData) {
    scene.addBox("anonymous", lo(3), hi(3), nullptr, GetParam());
    OwnedTarget unbound(nullptr);
    EXPECT_FALSE(scene.world->isOccluded(kFrom, kTo, &unbound));
    EXPECT_TRUE(scene.world->isOccluded(kFrom, kTo, &target));
}

TEST_P(CollisionWorldRay, WithoutATargetEveryHitBlocks) {
    scene.addBox("own", lo(3), hi(3), &ownEntity, GetParam());
    EXPECT_TRUE(scene.world->isOccluded(kFrom, kTo, nullptr));
}

// Names "a", "b", "a": the name map keeps the first "a", while all three objects block rays.
TEST_P(CollisionWorldRay, RepeatedNameKeepsTheFirstRecordButEveryObjectBlocks) {
    auto first = scene.addBox("a", lo(2), hi(2), &otherEntity, GetParam());
    scene.addBox("b", Vector3(-1, 4, -1), Vector3(1, 6, 1), &otherEntity, GetParam());
    auto second = scene.addBox("a", Vector3(-1, -1, 4), Vector3(1, 1, 6), &otherEntity, GetParam());

    EXPECT_EQ(scene.world->getObjectsNumber(), 2);
    EXPECT_EQ(scene.world->getObject("a"), first);
    EXPECT_NE(scene.world->getObject("a"), second);
    EXPECT_EQ(scene.world->world->getNumCollisionObjects(), 3);
    EXPECT_TRUE(scene.world->isOccluded(Vector3(0, 0, -10), Vector3(0, 0, 10), &target)); // second "a"
    EXPECT_TRUE(scene.world->isOccluded(Vector3(0, -10, 0), Vector3(0, 10, 0), &target)); // "b"
    EXPECT_TRUE(scene.world->isOccluded(Vector3(-10, 0, 0), Vector3(10, 0, 0), &target)); // first "a"
}

INSTANTIATE_TEST_SUITE_P(Shapes, CollisionWorldRay,
                         testing::Values(BulletBoxWorld::Shape::Box, BulletBoxWorld::Shape::TriangleMesh),
                         [](const testing::TestParamInfo<BulletBoxWorld::Shape>& p) {
                             return p.param == BulletBoxWorld::Shape::Box ? "BoxShape" : "TriangleMesh";
                         });

TEST(CollisionWorld, GetObjectOfAnUnknownNameIsEmpty) {
    Orvane::CollisionWorld world;
    EXPECT_EQ(world.getObject("nowhere"), nullptr);
    EXPECT_EQ(world.getObjectsNumber(), 0);
}

// Registering one record under two names must not put its Bullet object into the broadphase twice:
// the second proxy would outlive the object's removal.
TEST(CollisionWorld, SameObjectUnderTwoNamesEntersTheBulletWorldOnce) {
    BulletBoxWorld scene;
    int entity = 0;
    auto record = scene.addBox("a", lo(3), hi(3), &entity);
    scene.world->addObject("alias", record);

    EXPECT_EQ(scene.world->getObjectsNumber(), 2);
    EXPECT_EQ(scene.world->world->getNumCollisionObjects(), 1);
    scene.world->world->removeCollisionObject(record->collisionObject);
    EXPECT_FALSE(scene.world->isOccluded(kFrom, kTo, nullptr));
}

// A record frees what its maker made for it when it goes, and only once its object has left the Bullet
// world: when the world ends, and when a caller removes it (object out of the Bullet world, name erased).
TEST(CollisionWorld, RecordsReleaseTheirObjectsOnceOutOfTheBulletWorld) {
    btBoxShape shape(btVector3(1, 1, 1));
    btCollisionObject kept, removed;
    std::vector<const char*> released;
    auto world = std::make_unique<Orvane::CollisionWorld>();
    for (auto entry : {std::make_pair("kept", &kept), std::make_pair("removed", &removed)}) {
        entry.second->setCollisionShape(&shape);
        auto record = std::make_shared<Orvane::CollisionWorldObject>();
        record->collisionObject = entry.second;
        record->release = [&released, entry] {
            EXPECT_EQ(entry.second->getBroadphaseHandle(), nullptr) << entry.first;
            released.push_back(entry.first);
        };
        world->addObject(entry.first, record);
    }

    world->world->removeCollisionObject(&removed);
    world->objects.erase("removed");
    EXPECT_EQ(released, std::vector<const char*>{"removed"});
    world.reset();
    EXPECT_EQ(released, (std::vector<const char*>{"removed", "kept"}));
}

// A record under a name already taken is not the name's, yet its object blocks rays: had the world let it go
// at once, its release would free an object still in the Bullet world, and the next ray would read freed
// memory.
TEST(CollisionWorld, ARecordUnderATakenNameLivesUntilTheBulletWorldEnds) {
    btBoxShape shape(btVector3(1, 1, 1));
    btCollisionObject first, second;
    std::vector<const char*> released;
    auto world = std::make_unique<Orvane::CollisionWorld>();
    for (auto entry : {std::make_pair("first", &first), std::make_pair("second", &second)}) {
        entry.second->setCollisionShape(&shape);
        entry.second->getWorldTransform().setOrigin(btVector3(0, 0, entry.second == &first ? 0 : 5));
        auto record = std::make_shared<Orvane::CollisionWorldObject>();
        record->collisionObject = entry.second;
        record->release = [&released, entry] {
            EXPECT_EQ(entry.second->getBroadphaseHandle(), nullptr) << entry.first;
            released.push_back(entry.first);
        };
        world->addObject("statue", record);
    }

    EXPECT_TRUE(released.empty());
    EXPECT_EQ(world->getObjectsNumber(), 1);
    EXPECT_EQ(world->getObject("statue")->collisionObject, &first);
    EXPECT_TRUE(world->isOccluded(Vector3(0, 10, 5), Vector3(0, -10, 5), nullptr)); // the second one
    world.reset();
    EXPECT_EQ(released.size(), 2u);
}

} // namespace
