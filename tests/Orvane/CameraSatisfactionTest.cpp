/*
 * Checks how Camera scores a view, searches for the best one and ties its targets to a Bullet
 * collision world. Stub properties with fixed results and stub targets with fixed presence make
 * each score easy to work out by hand, and their counters show which renderings and evaluations
 * were skipped. Tests that score call setProperties first, since it sets up the order, targets and
 * total weight that evaluateSatisfaction works with. Later tests bring in a real solver, collision
 * objects and the real property kinds, ending with a check that repeated evaluation leaves the
 * heap alone.
 */
#include "Camera.h"

#include "AllocationCounter.h"
#include "BulletBoxWorld.h"
#include "TargetAABB.h"
#include "PSOSolver.h"
#include "Property.h"
#include "PropertyTestDoubles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using OrvaneTest::FixedValueProperty;
using OrvaneTest::StubTarget;

namespace {

using PropertyList = G3D::Array<std::shared_ptr<Orvane::Property>>;

// A property whose satisfaction equals its fixed value on [0, 1].
std::shared_ptr<FixedValueProperty> fixed(int kind, float cost, float weight, float value,
                                          std::vector<std::shared_ptr<StubTarget>> targets) {
    auto p = std::make_shared<FixedValueProperty>(kind, cost);
    const float x[2] = {0.0f, 1.0f}, y[2] = {0.0f, 1.0f};
    // The line from (0, 0) to (1, 1) returns its argument, so a property of weight 2 with the
    // value 0.5 adds exactly 1 to the score.
    p->setSatFunc(weight, x, y, 2);
    p->result = value;
    // An empty list is allowed and gives a property without targets, which the test of rejected
    // properties needs.
    for (const auto& t : targets) {
        p->targets.append(t);
    }
    return p;
}

// inScreen is the presence that the stub reports for each view. In the tests below 0.15 still
// counts as in view and 0.1 does not.
std::shared_ptr<StubTarget> target(const std::string& name, float inScreen) {
    auto t = std::make_shared<StubTarget>(name);
    t->inScreenResult = inScreen;
    return t;
}

class CameraSatisfaction : public testing::Test {
protected:
    // Owned by a shared_ptr because searchOptimal throws std::bad_weak_ptr on a camera that is
    // not. GoogleTest builds a new fixture for each test, so no state carries over.
    std::shared_ptr<Orvane::Camera> camera = std::make_shared<Orvane::Camera>();
};

TEST_F(CameraSatisfaction, TotalWeightIsTheSumOfPropertyWeights) {
    auto t = target("t", 1.0f);
    camera->setProperties(PropertyList{fixed(0, 1.0f, 2.0f, 0.0f, {t}), fixed(2, 3.0f, 3.0f, 1.0f, {t})});
    // Weights count in full, 2 + 3, whatever the cost or the current value of the property.
    EXPECT_EQ(camera->totalWeight, 5.0f);
    EXPECT_EQ(camera->properties.size(), 2);
}

TEST_F(CameraSatisfaction, PropertiesRunHeavyAndCheapFirst) {
    auto t = target("t", 1.0f);
    auto occlusion = fixed(1, 20.0f, 10.0f, 0.0f, {t});
    auto size = fixed(0, 1.0f, 1.0f, 0.0f, {t});
    auto inScreen = fixed(2, 3.0f, 6.0f, 0.0f, {t});
    // Passed in ascending order of weight / cost (0.5, 1, 2), so keeping the given order would
    // fail. In-screen must come before the cheaper size, which shows that cost alone does not
    // decide.
    camera->setProperties(PropertyList{occlusion, size, inScreen});
    ASSERT_EQ(camera->properties.size(), 3);
    EXPECT_EQ(camera->properties[0], inScreen);  // 6 / 3
    EXPECT_EQ(camera->properties[1], size);      // 1 / 1
    EXPECT_EQ(camera->properties[2], occlusion); // 10 / 20
}

TEST_F(CameraSatisfaction, TargetsShareTheirPropertiesWeightsHeaviestFirst) {
    auto first = target("first", 1.0f);
    auto second = target("second", 1.0f);
    auto unused = target("unused", 1.0f);
    // A property divides its weight equally among its targets. The first target gets 1 from its
    // own property and half of 4 from the shared one, 3 in all; the second gets the other half, 2.
    // The unused target belongs to no property and must not be listed.
    camera->setProperties(
        PropertyList{fixed(0, 1.0f, 1.0f, 0.0f, {first}), fixed(0, 1.0f, 4.0f, 0.0f, {second, first})});
    ASSERT_EQ(camera->targets.size(), 2);
    EXPECT_EQ(camera->targets[0].first, first);
    EXPECT_FLOAT_EQ(camera->targets[0].second, 3.0f);
    // The share is kept both in the camera's pair and in the target itself, and the two must
    // agree.
    EXPECT_FLOAT_EQ(first->weight, 3.0f);
    EXPECT_EQ(camera->targets[1].first, second);
    EXPECT_FLOAT_EQ(camera->targets[1].second, 2.0f);
}

TEST_F(CameraSatisfaction, ReloadingRecomputesTargetWeightsFromZero) {
    auto t = target("t", 1.0f);
    const PropertyList list{fixed(0, 1.0f, 2.0f, 0.0f, {t})};
    camera->setProperties(list);
    // The same property and target objects go in again. If their weights were added to the earlier
    // ones, the result would be 4.
    camera->setProperties(list);
    EXPECT_FLOAT_EQ(t->weight, 2.0f);
    EXPECT_EQ(camera->totalWeight, 2.0f);
}

TEST_F(CameraSatisfaction, NoPropertiesScoreZeroForAnyThreshold) {
    camera->setProperties(PropertyList{});
    EXPECT_EQ(camera->totalWeight, 0.0f);
    EXPECT_EQ(camera->targets.size(), 0);
    // Both thresholds lie below 0, the only score possible without properties, so the result is a
    // real score of 0 and not the -1 of a cut-off.
    for (float threshold : {-20.0f, -1.0f}) {
        EXPECT_EQ(camera->evaluateSatisfaction(threshold), 0.0f) << threshold;
    }
}

TEST_F(CameraSatisfaction, UnmeasurablePropertiesAreRejectedAndLeaveTheCameraAsItWas) {
    auto t = target("t", 1.0f);
    camera->setProperties(PropertyList{fixed(0, 1.0f, 2.0f, 0.0f, {t})});

    auto rsl = std::make_shared<Orvane::RelativePositionProperty>();
    rsl->name = "leftOfDesk";
    // A single control point already makes a valid function, so the missing second target is the
    // only reason for the rejection.
    const float x[1] = {0.0f}, y[1] = {1.0f};
    rsl->setSatFunc(1.0f, x, y, 1);
    rsl->targets.append(t);
    auto noTargets = fixed(0, 1.0f, 1.0f, 0.0f, {});
    noTargets->name = "floating";
    // A real property is used because fixed() would give it a satisfaction function.
    auto noFunction = std::make_shared<Orvane::SizeProperty>();
    noFunction->name = "unset";
    noFunction->targets.append(t);
    auto nullTarget = fixed(0, 1.0f, 1.0f, 0.0f, {t});
    nullTarget->name = "dangling";
    // The null follows a valid target, so checking only the first target would miss it.
    nullTarget->targets.append(nullptr);

    const std::vector<std::pair<std::shared_ptr<Orvane::Property>, std::string>> cases = {
        {rsl, "Property \"leftOfDesk\" needs two targets, has 1"},
        {noTargets, "Property \"floating\" needs one or two targets, has 0"},
        {noFunction, "Property \"unset\" has no satisfaction function"},
        {nullTarget, "Property \"dangling\" refers to a missing target"},
    };
    for (const auto& [property, message] : cases) {
        try {
            camera->setProperties(PropertyList{property});
            ADD_FAILURE() << "accepted " << message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
        // Checked after each case: the total of 2 and the single property come from the first
        // call, so a list has to be checked before the camera is changed.
        EXPECT_EQ(camera->totalWeight, 2.0f);
        EXPECT_EQ(camera->properties.size(), 1);
    }
}

TEST_F(CameraSatisfaction, SumsWeightedSatisfactionOfTargetsInView) {
    auto a = target("a", 1.0f);
    auto b = target("b", 0.15f); // the threshold itself is in view
    camera->setProperties(PropertyList{fixed(0, 1.0f, 2.0f, 0.5f, {a}), fixed(2, 3.0f, 1.0f, 0.25f, {a, b})});
    // The property of a gives 2 * 0.5 = 1. The shared one adds 0.25 once, not once per target, for
    // a total of 1.25.
    EXPECT_FLOAT_EQ(camera->evaluateSatisfaction(-20.0f), 2.0f * 0.5f + 0.25f);
    EXPECT_FLOAT_EQ(a->inScreenValue, 1.0f);
    EXPECT_FLOAT_EQ(b->inScreenValue, 0.15f);
    // Two properties use a, but it is rendered only once per evaluation.
    EXPECT_EQ(a->renders, 1);
    EXPECT_EQ(b->renders, 1);
}

TEST_F(CameraSatisfaction, TargetsOutOfViewAreNeitherRenderedNorMeasured) {
    auto a = target("a", 0.1f);
    auto b = target("b", 0.0f);
    auto pa = fixed(0, 1.0f, 1.0f, 1.0f, {a});
    auto pb = fixed(2, 3.0f, 2.0f, 1.0f, {b});
    camera->setProperties(PropertyList{pa, pb});

    // The threshold is far below any score possible here, so nothing is cut off and the result is
    // a true 0.
    EXPECT_EQ(camera->evaluateSatisfaction(-20.0f), 0.0f);
    // Integral weights: remaining reaches 0 as the last target goes, and 0 >= 0 cuts off.
    EXPECT_EQ(camera->evaluateSatisfaction(0.0f), -1.0f);
    // The counters add up over both evaluations above.
    EXPECT_EQ(a->renders + b->renders, 0);
    EXPECT_EQ(pa->evaluations + pb->evaluations, 0);
    // Presence is stored for a target out of view as well, so its measured value can still be read
    // afterwards.
    EXPECT_FLOAT_EQ(a->inScreenValue, 0.1f);
}

// A out of view and B in view, one property each of weight 1, threshold 0. Whichever property
// comes first, B's satisfaction is still reachable and must be the result.
struct OutOfViewCase {
    std::string name;
    int kindA;
    float costA;
    int kindB;
    float costB;
    // Lets GoogleTest print the case by its name in messages instead of as raw bytes.
    friend std::ostream& operator<<(std::ostream& os, const OutOfViewCase& c) { return os << c.name; }
};

class OutOfViewWeight : public testing::TestWithParam<OutOfViewCase> {};

// When A is found out of view, its weight leaves the bound: 2 - 1 = 1. If the loop over the
// properties subtracted it a second time, the bound would be 0, the threshold 0 would reach it,
// and the result would be -1 instead of 0.6.
TEST_P(OutOfViewWeight, LeavesTheBoundOnlyOnce) {
    const OutOfViewCase& c = GetParam();
    auto camera = std::make_shared<Orvane::Camera>();
    auto a = target("a", 0.0f);
    auto b = target("b", 1.0f);
    auto pb = fixed(c.kindB, c.costB, 1.0f, 0.6f, {b});
    camera->setProperties(PropertyList{fixed(c.kindA, c.costA, 1.0f, 1.0f, {a}), pb});
    EXPECT_FLOAT_EQ(camera->evaluateSatisfaction(0.0f), 0.6f);
    EXPECT_EQ(pb->evaluations, 1);
}

// Both weights are 1, so the cost decides the order: 1 / 1 runs before 1 / 3. Exchanging the costs
// puts the property of the other target first.
INSTANTIATE_TEST_SUITE_P(CameraSatisfaction, OutOfViewWeight,
                         testing::Values(OutOfViewCase{"OutOfViewPropertyFirst", 0, 1.0f, 2, 3.0f},
                                         OutOfViewCase{"InViewPropertyFirst", 2, 3.0f, 0, 1.0f}),
                         [](const testing::TestParamInfo<OutOfViewCase>& testCase) {
                             return testCase.param.name;
                         });

// A two-target property (weight 2) with A out of view and B in view, then a property of B (weight 1,
// satisfaction 1): the best reachable is 1, so the view is cut off exactly at thresholds from 1 up.
struct CutOffCase {
    std::string name;
    float threshold;
    // The result is -1 when the view is cut off, otherwise the score.
    float expected;
    friend std::ostream& operator<<(std::ostream& os, const CutOffCase& c) { return os << c.name; }
};

class CutOff : public testing::TestWithParam<CutOffCase> {};

TEST_P(CutOff, FiresWhenTheThresholdReachesTheBestReachable) {
    auto camera = std::make_shared<Orvane::Camera>();
    auto a = target("a", 0.0f);
    auto b = target("b", 1.0f);
    auto both = fixed(0, 1.0f, 2.0f, 1.0f, {a, b});
    auto onB = fixed(2, 3.0f, 1.0f, 1.0f, {b});
    camera->setProperties(PropertyList{both, onB});
    EXPECT_FLOAT_EQ(camera->evaluateSatisfaction(GetParam().threshold), GetParam().expected);
    // One target out of view rules out the whole property, even though b is visible, so it is not
    // evaluated at any of the thresholds.
    EXPECT_EQ(both->evaluations, 0);
}

// The values 0.99 and 1 lie on either side of the limit: a threshold equal to the best reachable
// score already cuts off.
INSTANTIATE_TEST_SUITE_P(CameraSatisfaction, CutOff,
                         testing::Values(CutOffCase{"SolverThreshold", -20.0f, 1.0f},
                                         CutOffCase{"JustBelowReachable", 0.99f, 1.0f},
                                         CutOffCase{"AtReachable", 1.0f, -1.0f},
                                         CutOffCase{"AboveReachable", 2.5f, -1.0f}),
                         [](const testing::TestParamInfo<CutOffCase>& testCase) {
                             return testCase.param.name;
                         });

TEST_F(CameraSatisfaction, CutOffWhileMeasuringPresenceStopsAtOnce) {
    auto a = target("a", 0.0f);
    auto b = target("b", 1.0f);
    auto c = target("c", 1.0f);
    camera->setProperties(PropertyList{fixed(0, 1.0f, 3.0f, 1.0f, {a}), fixed(0, 1.0f, 2.0f, 1.0f, {b}),
                                       fixed(0, 1.0f, 1.0f, 1.0f, {c})});
    b->inScreenValue = c->inScreenValue = 0.5f; // from an earlier evaluation
    // a, the heaviest, is out of view: only 3 of 6 remain reachable, below the threshold.
    EXPECT_EQ(camera->evaluateSatisfaction(3.5f), -1.0f);
    EXPECT_EQ(a->inScreenValue, 0.0f);
    // The stub would report 1, so the remaining 0.5 proves that b was not measured in this
    // evaluation.
    EXPECT_EQ(b->inScreenValue, 0.5f);
    EXPECT_EQ(c->inScreenValue, 0.5f);
    EXPECT_EQ(b->renders + c->renders, 0);
}

TEST_F(CameraSatisfaction, CutOffSkipsTheRemainingProperties) {
    // The target is in view, so measuring presence takes nothing from the bound and the cut-off
    // must come from the loop over the properties.
    auto t = target("t", 1.0f);
    // At equal cost the heavier property runs first. Its value of 0 loses all of its weight, which
    // lowers the bound from 4 to 1.
    auto first = fixed(0, 1.0f, 3.0f, 0.0f, {t});
    auto second = fixed(0, 1.0f, 1.0f, 1.0f, {t});
    camera->setProperties(PropertyList{first, second});
    // After the first property only 1 is reachable, below the threshold.
    EXPECT_EQ(camera->evaluateSatisfaction(1.5f), -1.0f);
    EXPECT_EQ(first->evaluations, 1);
    EXPECT_EQ(second->evaluations, 0);
}

TEST_F(CameraSatisfaction, SearchNeedsASharedCameraAndASolver) {
    Orvane::Camera onStack;
    // This camera has no solver either, yet std::bad_weak_ptr is expected, so shared ownership is
    // checked before the solver.
    EXPECT_THROW(onStack.searchOptimal(10.0f, 1.0f), std::bad_weak_ptr);
    try {
        camera->searchOptimal(10.0f, 1.0f);
        FAIL() << "searched without a solver";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "Orvane::Camera::searchOptimal: no solver set");
    }
}

TEST_F(CameraSatisfaction, SearchReturnsTheRawBestSatisfactionAndShowsItsView) {
    auto t = target("t", 1.0f);
    camera->setProperties(PropertyList{fixed(2, 3.0f, 4.0f, 0.8f, {t})});
    camera->parametersRange.positionBounds = G3D::AABox(G3D::Vector3(0, 0, 0), G3D::Vector3(1, 1, 1));
    camera->parametersRange.lookAtBounds = G3D::AABox(G3D::Vector3(5, 0, 0), G3D::Vector3(6, 1, 1));
    camera->parametersRange.fovyBounds = G3D::Vector2(30, 60);
    auto solver = std::make_shared<Orvane::PSOSolver>();
    float parameters[6] = {5.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    solver->setSolverParameters(parameters);
    camera->solver = solver;

    // The stub gives the same value for every view, so the score does not depend on where the
    // candidates move.
    EXPECT_FLOAT_EQ(camera->searchOptimal(2.0f, 1.0f), 3.2f); // 0.8 of a total weight of 4
    // The camera owns its solver, so the solver refers back weakly and has to lock the pointer;
    // shared pointers in both directions would keep each other alive.
    EXPECT_EQ(solver->evaluator.lock().get(), static_cast<Orvane::SolverEvaluator*>(camera.get()));
    const Orvane::Candidate& best = solver->candidates[solver->bestIndex];
    // After the search the camera stands at the best position found, which need not be the one
    // evaluated last.
    EXPECT_EQ(camera->position(),
              G3D::Vector3(best.bestPosition[0], best.bestPosition[1], best.bestPosition[2]));
}

TEST_F(CameraSatisfaction, TargetsTakeTheirBoxesFromTheCollisionWorld) {
    OrvaneTest::BulletBoxWorld world;
    // Boxes and targets are matched by name, so these names must equal those of the targets below.
    world.addBox("left", G3D::Vector3(0, 0, 0), G3D::Vector3(1, 1, 1), nullptr);
    world.addBox("right", G3D::Vector3(2, 0, 0), G3D::Vector3(3, 1, 1), nullptr);
    camera->collisionWorld = world.world;
    auto left = target("left", 1.0f);
    auto right = target("right", 1.0f);
    camera->setProperties(
        PropertyList{fixed(0, 1.0f, 2.0f, 0.0f, {left}), fixed(0, 1.0f, 1.0f, 0.0f, {right})});
    camera->parametersRange.lookAtBounds = G3D::AABox(G3D::Vector3(-10, -10, -10), G3D::Vector3(10, 10, 10));

    // The result encloses all the targets, including the gap from x = 1 to x = 2 between the
    // boxes.
    const G3D::AABox all = camera->updatePropertiesTargets();
    EXPECT_APPROX(G3D::AABox(G3D::Vector3(0, 0, 0), G3D::Vector3(3, 1, 1)), all);
    // The wide look-at box has been cut down to the part it shares with the targets' box.
    EXPECT_APPROX(camera->parametersRange.lookAtBounds, all);
    EXPECT_APPROX(G3D::Vector3(2.5f, 0.5f, 0.5f), right->frame.translation);
    EXPECT_APPROX(G3D::Vector3(2.5f, 0.5f, 0.5f), right->boundingSphere.center);
    // Half the diagonal of a unit cube is sqrt(3) / 2 = sqrt(0.75), about 0.866.
    EXPECT_NEAR(right->boundingSphere.radius, std::sqrt(0.75f), 1e-5f);
    EXPECT_EQ(left->frame.rotation, G3D::Matrix3());

    // The bounds narrow cumulatively: a second call intersects them again.
    camera->parametersRange.lookAtBounds = G3D::AABox(G3D::Vector3(0.5f, 0, 0), G3D::Vector3(10, 10, 10));
    // Along x, 0.5 to 10 and 0 to 3 share 0.5 to 3. The call can only narrow the bounds, so wider
    // ones have to be set again beforehand, as done here.
    camera->updatePropertiesTargets();
    EXPECT_APPROX(G3D::AABox(G3D::Vector3(0.5f, 0, 0), G3D::Vector3(3, 1, 1)),
                  camera->parametersRange.lookAtBounds);
}

TEST_F(CameraSatisfaction, TargetFramesTakeTheRotationOfTheirCollisionObject) {
    OrvaneTest::BulletBoxWorld world;
    // The box is centred on the origin, so the pose alone determines where its centre ends up.
    auto record =
        world.addBox("desk", G3D::Vector3(-1, -0.5f, -0.25f), G3D::Vector3(1, 0.5f, 0.25f), nullptr);
    // A rotation about a slanted axis mixes x, y and z, so a transposed matrix or exchanged
    // columns would not pass.
    btTransform pose(btQuaternion(btVector3(1, 2, 3).normalized(), 0.7f), btVector3(4, 0, 0));
    record->collisionObject->setWorldTransform(pose);
    camera->collisionWorld = world.world;
    auto desk = target("desk", 1.0f);
    camera->setProperties(PropertyList{fixed(0, 1.0f, 1.0f, 0.0f, {desk})});

    const G3D::AABox box = camera->updatePropertiesTargets();
    // The frame's axes are the object's, its origin the centre of the object's world box.
    for (int c = 0; c < 3; ++c) {
        // Column c of the basis is the object's own axis c in world coordinates; the rows would
        // describe the inverse rotation.
        const btVector3 axis = pose.getBasis().getColumn(c);
        EXPECT_APPROX(G3D::Vector3(axis.x(), axis.y(), axis.z()), desk->frame.rotation.column(c)) << c;
    }
    EXPECT_APPROX(G3D::Vector3(4, 0, 0), desk->frame.translation);
    EXPECT_APPROX(G3D::Vector3(4, 0, 0), desk->boundingSphere.center);
    // The world box of the turned desk is wider than the desk is deep.
    EXPECT_GT(box.high().z - box.low().z, 0.5f);
}

TEST_F(CameraSatisfaction, TargetBoxesNeedACollisionObjectPerTarget) {
    auto t = target("desk", 1.0f);
    camera->setProperties(PropertyList{fixed(0, 1.0f, 1.0f, 0.0f, {t})});
    try {
        camera->updatePropertiesTargets();
        FAIL() << "updated without a collision world";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "Orvane::Camera::updatePropertiesTargets: no collision world set");
    }
    OrvaneTest::BulletBoxWorld world;
    // The world is not empty but holds an object of another name, so the failure must come from
    // the search by name.
    world.addBox("chair", G3D::Vector3(0, 0, 0), G3D::Vector3(1, 1, 1), nullptr);
    camera->collisionWorld = world.world;
    try {
        camera->updatePropertiesTargets();
        FAIL() << "updated a target without a collision object";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Orvane::Camera::updatePropertiesTargets: no collision object named \"desk\"");
    }
}

// The search evaluates every candidate: once the targets' buffers have grown, an evaluation of every
// kind of property, occlusion rays included, touches no heap.
TEST_F(CameraSatisfaction, EvaluatingAgainAllocatesNothing) {
    OrvaneTest::BulletBoxWorld world;
    // The integers serve only as distinct addresses. The desk target below gets the same address
    // as its box.
    int deskEntity = 0, wallEntity = 0;
    world.addBox("desk", G3D::Vector3(-1, 0, -1), G3D::Vector3(1, 1, 1), &deskEntity,
                 OrvaneTest::BulletBoxWorld::Shape::TriangleMesh);
    world.addBox("lamp", G3D::Vector3(2, 0, -1), G3D::Vector3(3, 2, 0), &wallEntity);
    world.addBox("wall", G3D::Vector3(0.5f, 0, 2), G3D::Vector3(5, 3, 2.5f), &wallEntity,
                 OrvaneTest::BulletBoxWorld::Shape::TriangleMesh);
    camera->collisionWorld = world.world;
    camera->viewport = G3D::Rect2D::xywh(0, 0, 800, 600);
    auto desk = std::make_shared<Orvane::TargetAABB>("desk", &deskEntity);
    auto lamp = std::make_shared<Orvane::TargetAABB>("lamp", nullptr);
    // The bounding volumes repeat the coordinates of the boxes, because this test does not call
    // updatePropertiesTargets.
    desk->setBoundingVolume(G3D::AABox(G3D::Vector3(-1, 0, -1), G3D::Vector3(1, 1, 1)));
    lamp->setBoundingVolume(G3D::AABox(G3D::Vector3(2, 0, -1), G3D::Vector3(3, 2, 0)));

    const float x[2] = {0.0f, 1.0f}, y[2] = {0.0f, 1.0f};
    auto size = std::make_shared<Orvane::SizeProperty>();
    auto occlusion = std::make_shared<Orvane::OcclusionProperty>();
    auto inScreen = std::make_shared<Orvane::InScreenProperty>();
    auto framing = std::make_shared<Orvane::FramingProperty>();
    framing->frameRect = G3D::Rect2D::xyxy(0, 0, 0.5f, 0.5f);
    auto orientation = std::make_shared<Orvane::OrientationProperty>();
    orientation->horizontal = true;
    auto rsl = std::make_shared<Orvane::RelativePositionProperty>();
    PropertyList list{size, occlusion, inScreen, framing, orientation, rsl};
    for (const auto& p : list) {
        p->setSatFunc(1.0f, x, y, 2);
        p->targets.append(desk);
    }
    size->targets.append(lamp);
    // A relative position needs two targets, and setProperties would reject it if the lamp were
    // added later.
    rsl->targets.append(lamp);
    camera->setProperties(list);

    float view[8] = {1.0f, 3.0f, 8.0f, 1.0f, 0.5f, 0.0f, 0.0f, 50.0f};
    // This first evaluation may still allocate while buffers grow, so it has to come before the
    // counter is read.
    const float first = camera->evaluateSatisfaction(view, -20.0f);
    // Properties of a target out of view are skipped, and the test would then say nothing about
    // their use of the heap.
    ASSERT_GE(desk->inScreenValue, 0.15f);
    ASSERT_GE(lamp->inScreenValue, 0.15f);
    const std::size_t before = OrvaneTest::allocationCount();
    for (int i = 0; i < 10; ++i) {
        // The check itself lies between the two readings of the counter, so it must not allocate
        // when it passes. Equality is exact, because the same view has to give the same score each
        // time.
        EXPECT_EQ(camera->evaluateSatisfaction(view, -20.0f), first);
    }
    EXPECT_EQ(OrvaneTest::allocationCount(), before);
}

} // namespace
