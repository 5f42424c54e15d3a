/*
 * Tests the camera as the evaluator of a view search: an eight-number vector (position, look-at
 * point, roll, vertical field of view) is checked against the bounds, drawn at random, turned into
 * a frame with clip planes, and searched over by a particle swarm. Most tests call bound() first,
 * since a fresh camera admits no vector. Sides left infinite are replaced by a window around the
 * targets for drawing and for the swarm's speed limits, while the membership check keeps the
 * original bounds. The last tests cover ownership: the camera owns its solver, the solver refers
 * back only weakly, and a search needs a camera held by a shared_ptr.
 */
#include "Camera.h"

#include "CollisionWorld.h"
#include "FakeClock.h"
#include "MersenneTwister.h"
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

using G3D::AABox;
using G3D::Vector2;
using G3D::Vector3;
using Orvane::Camera;

namespace {

// Position and look-at bounds (0, 0, 0)–(10, 10, 10), roll −180..180, vertical fov 30..60, and a
// 800 × 600 viewport.
void bound(Camera& c) {
    c.parametersRange.positionBounds = AABox(Vector3(0, 0, 0), Vector3(10, 10, 10));
    c.parametersRange.lookAtBounds = AABox(Vector3(0, 0, 0), Vector3(10, 10, 10));
    c.parametersRange.rollBounds = Vector2(-180, 180);
    c.parametersRange.fovyBounds = Vector2(30, 60);
    c.viewport = G3D::Rect2D::xywh(0, 0, 800, 600);
}

// The vector order used throughout: p[0..2] position, p[3..5] look-at point, p[6] roll and p[7]
// vertical field of view, both in degrees.
struct SpaceCase {
    const char* name;
    float p[8];
    bool inside;
};

class CameraSearchSpace : public testing::TestWithParam<SpaceCase> {};

} // namespace

TEST_P(CameraSearchSpace, BoundsIncludeTheirEnds) {
    Camera c;
    bound(c);
    float p[8];
    // GetParam() is const, so the check works on a writable copy.
    std::copy(GetParam().p, GetParam().p + 8, p);
    EXPECT_EQ(c.inSearchSpace(p), GetParam().inside);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraSearchSpace,
                         testing::Values(SpaceCase{"OnTheBoundary", {10, 0, 5, 5, 5, 5, 0, 45}, true},
                                         SpaceCase{"JustOutside", {10.0001f, 0, 5, 5, 5, 5, 0, 45}, false},
                                         SpaceCase{"LookAtOutside", {1, 1, 1, 5, -0.001f, 5, 0, 45}, false},
                                         SpaceCase{"RollOutside", {1, 1, 1, 5, 5, 5, 181, 45}, false},
                                         SpaceCase{"FovAtItsEnds", {1, 1, 1, 5, 5, 5, -180, 60}, true},
                                         SpaceCase{"FovOutside", {1, 1, 1, 5, 5, 5, 0, 29}, false}),
                         orvane_test::CaseName());

// Ordered comparisons with NaN are false, so a test written as "outside if p < low or p > high"
// would let NaN in; the check has to require being inside instead.
TEST(Camera, NaNInAnyComponentIsOutside) {
    Camera c;
    bound(c);
    for (int k = 0; k < 8; ++k) {
        float p[8] = {5, 5, 5, 5, 5, 5, 0, 45};
        // Proves that the vector is valid before the NaN goes in, so the rejection below can only
        // come from component k. The array is rebuilt on every pass for the same reason.
        ASSERT_TRUE(c.inSearchSpace(p));
        p[k] = NAN;
        EXPECT_FALSE(c.inSearchSpace(p)) << "component " << k;
    }
}

TEST(Camera, WithoutAProblemNothingIsInTheSearchSpace) {
    Camera c;
    float p[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(c.inSearchSpace(p));
    MTRand rng(5u);
    c.randomCandidate(p, &rng);
    // With default, empty boxes there is no point to draw, and the result shows it as NaN rather
    // than as a plausible position. Components 0 and 5 are the first and the last that come from a
    // box.
    EXPECT_TRUE(std::isnan(p[0]));
    EXPECT_TRUE(std::isnan(p[5]));
    EXPECT_EQ(c.totalWeight, 0.0f);
    EXPECT_EQ(c.targets.size(), 0);
    EXPECT_TRUE(c.viewport.isEmpty());
    // An empty viewport has no width-to-height ratio, so callers get NaN and not 0 or 1.
    EXPECT_TRUE(std::isnan(c.getAspectRatio()));
}

TEST(Camera, MaxRangeIgnoresEmptyBoxes) {
    Orvane::CameraParametersRange r;
    r.positionBounds = AABox(Vector3(0, 0, 0), Vector3(2, 1, 1));
    r.rollBounds = Vector2(0, 0);
    r.fovyBounds = Vector2(30, 60);
    // The largest single extent wins: the fov spans 60 − 30 = 30 against box sides of 2, 1 and 1.
    // Once the fov spans only 1, the box side 2 wins; it is the side that counts, not the diagonal
    // √6. The look-at box is never set here and must not turn the result into NaN.
    EXPECT_EQ(r.getMaxRange(), 30.0f);
    r.fovyBounds = Vector2(30, 31);
    EXPECT_EQ(r.getMaxRange(), 2.0f);
    EXPECT_EQ(Orvane::CameraParametersRange().getMaxRange(), 0.0f);
}

TEST(Camera, RandomCandidateDrawsEightValuesWithinTheBounds) {
    Camera c;
    bound(c);
    c.parametersRange.positionBounds = AABox(Vector3(1, 2, 3), Vector3(1, 2, 3)); // a single point
    MTRand rng(11u);
    // The copy starts from the same state as rng, so it can be advanced by a known number of draws
    // and then compared.
    MTRand shadow(rng);
    float p[8];
    c.randomCandidate(p, &rng);
    EXPECT_EQ(p[0], 1.0f);
    EXPECT_EQ(p[1], 2.0f);
    EXPECT_EQ(p[2], 3.0f);
    for (int k = 0; k < 8; ++k) {
        shadow();
    }
    // Equal next outputs mean that exactly eight values were consumed, even though the three
    // position ranges have zero width. Skipping the draw for such a range would shift all later
    // numbers of a seeded run.
    EXPECT_EQ(shadow.randInt(), rng.randInt());
    for (int i = 0; i < 200; ++i) {
        c.randomCandidate(p, &rng);
        EXPECT_TRUE(c.inSearchSpace(p));
    }
}

// --- Unbounded sides --------------------------------------------------------------------------

constexpr float kInf = INFINITY;

// One axis (x) of the position box and what sampled() makes of it around the box (0, 0, 0)–(1, 2, 2),
// whose diagonal is 3: the position window runs from −6 to 7 on x (width 13), the look-at window from 0
// to 1.
struct OpenSideCase {
    const char* name;
    float low, high;
    // Expected position range on x, followed by the expected look-at range on x. Both start from
    // the same low and high and differ only through their windows.
    float sampledLow, sampledHigh;
    float lookAtLow, lookAtHigh;
};

class CameraOpenSide : public testing::TestWithParam<OpenSideCase> {};

// The y and z sides are finite, so they must come through unchanged at 0 and 5 whatever happens on
// x.
TEST_P(CameraOpenSide, SampledRangeReplacesOnlyTheOpenSides) {
    const OpenSideCase& c = GetParam();
    Orvane::CameraParametersRange r;
    r.positionBounds = AABox(Vector3(c.low, 0, 0), Vector3(c.high, 5, 5));
    r.lookAtBounds = r.positionBounds;
    r.rollBounds = Vector2(-kInf, kInf); // never replaced: the problem file refuses such bounds
    r.fovyBounds = Vector2(30, 60);
    const Orvane::CameraParametersRange s = r.sampled(AABox(Vector3(0, 0, 0), Vector3(1, 2, 2)));
    EXPECT_EQ(s.positionBounds.low(), Vector3(c.sampledLow, 0, 0));
    EXPECT_EQ(s.positionBounds.high(), Vector3(c.sampledHigh, 5, 5));
    EXPECT_EQ(s.lookAtBounds.low(), Vector3(c.lookAtLow, 0, 0));
    EXPECT_EQ(s.lookAtBounds.high(), Vector3(c.lookAtHigh, 5, 5));
    EXPECT_EQ(s.rollBounds, r.rollBounds);
    EXPECT_EQ(s.fovyBounds, r.fovyBounds);
}

// An open low side becomes the smaller of the window's low end and high − width; an open high side
// mirrors this. For positions, high = 3 gives min(−6, 3 − 13) = −10, and high = 50 gives min(−6,
// 37) = −6. For look-at points, whose window has width 1, high = −20 gives min(0, −21) = −21. The
// range thus never collapses or turns inside out when the finite end lies outside the window.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraOpenSide,
    testing::Values(OpenSideCase{"Bounded", -100, 100, -100, 100, -100, 100},
                    OpenSideCase{"SwappedStaySwapped", 100, -100, 100, -100, 100, -100},
                    OpenSideCase{"OpenBothWays", -kInf, kInf, -6, 7, 0, 1},
                    // Up to the window's far end, or the window's width from a side beyond it.
                    OpenSideCase{"OpenBelowAnEndAboveTheWindow", -kInf, 50, -6, 50, 0, 50},
                    OpenSideCase{"OpenBelowAnEndWithinTheWindow", -kInf, 3, -10, 3, 0, 3},
                    OpenSideCase{"OpenBelowAnEndBelowTheWindow", -kInf, -20, -33, -20, -21, -20},
                    OpenSideCase{"OpenAboveAnEndBelowTheWindow", -50, kInf, -50, 7, -50, 1},
                    OpenSideCase{"OpenAboveAnEndWithinTheWindow", 2, kInf, 2, 15, 2, 3},
                    // No finite point to replace: the axis still admits none.
                    OpenSideCase{"InfinityOnly", kInf, kInf, kInf, kInf, kInf, kInf}),
    orvane_test::CaseName());

// Targets without a finite box say nothing of where to look: the window is the origin's.
TEST(Camera, SampledRangeAroundNothingIsAroundTheOrigin) {
    Orvane::CameraParametersRange r;
    r.positionBounds = AABox(Vector3(-kInf, -kInf, -kInf), Vector3(kInf, kInf, kInf));
    r.lookAtBounds = r.positionBounds;
    // An empty box, a box with one infinite corner, and a single point. The first two fall back to
    // the origin; the point is finite and keeps its own place.
    for (const AABox& around :
         {AABox(), AABox(Vector3(0, 0, 0), Vector3(kInf, 1, 1)), AABox(Vector3(4, 4, 4), Vector3(4, 4, 4))}) {
        const Orvane::CameraParametersRange s = r.sampled(around);
        const Vector3 centre =
            around.low().isFinite() && around.high().isFinite() ? around.low() : Vector3::zero();
        // A zero diagonal would give no margin at all, so positions still get 1 on each side:
        // around (4, 4, 4) they run from 3 to 5. The look-at window has no such minimum and
        // shrinks to the centre itself.
        EXPECT_EQ(s.positionBounds.low(), centre - Vector3(1, 1, 1));
        EXPECT_EQ(s.positionBounds.high(), centre + Vector3(1, 1, 1));
        EXPECT_EQ(s.lookAtBounds.low(), centre);
        EXPECT_EQ(s.lookAtBounds.high(), centre);
    }
}

// Open sides admit every finite position on them; random draws come from the targets' surroundings and
// never land at infinity or NaN.
TEST(Camera, OpenSidesAdmitFinitePositionsAndDrawNearTheTargets) {
    // Shared ownership is needed because the solver below only holds its evaluator weakly.
    auto c = std::make_shared<Camera>();
    bound(*c);
    // x is open both ways, y only above 0, and z only below 5, so each kind of open side is drawn
    // from.
    c->parametersRange.positionBounds = AABox(Vector3(-kInf, 0, -kInf), Vector3(kInf, kInf, 5));
    c->parametersRange.lookAtBounds = AABox(Vector3(-kInf, -kInf, -kInf), Vector3(kInf, kInf, kInf));
    auto target = std::make_shared<OrvaneTest::StubTarget>("t");
    target->setBoundingVolume(AABox(Vector3(9, 0, 9), Vector3(11, 2, 11)));
    auto property = std::make_shared<OrvaneTest::FixedValueProperty>(Orvane::INSCREEN_PROPERTY, 3.0f);
    const float x[2] = {0, 1}, y[2] = {0, 1};
    property->setSatFunc(1.0f, x, y, 2);
    property->targets.append(target);
    // The target reaches the camera through its property; this is what places the sampling window
    // near (10, 1, 10) instead of the origin.
    c->setProperties(G3D::Array<std::shared_ptr<Orvane::Property>>{property});

    // Values close to the largest float are still finite, so open sides must accept them.
    float p[8] = {1e30f, 1e30f, -1e30f, -3e38f, 3e38f, 0, 0, 45};
    EXPECT_TRUE(c->inSearchSpace(p));
    // An infinite bound does not admit infinity itself. Component 0 tries the low side, the others
    // the high side.
    for (const int k : {0, 1, 3, 5}) {
        float far[8] = {1, 1, 1, 1, 1, 1, 0, 45};
        far[k] = k == 0 ? -kInf : kInf;
        EXPECT_FALSE(c->inSearchSpace(far)) << "component " << k;
    }

    // Around the target's sphere, centre (10, 1, 10) and radius √3: a cube of side 2√3 and diagonal 6,
    // grown by 12 for positions. The open axes y and z keep their bounded side and the window's width.
    const float r = std::sqrt(3.0f), margin = 12.0f, width = 2.0f * (r + margin);
    MTRand rng(7u);
    for (int i = 0; i < 500; ++i) {
        c->randomCandidate(p, &rng);
        ASSERT_TRUE(c->inSearchSpace(p)) << i;
        EXPECT_GE(p[0], 10 - r - margin);
        EXPECT_LE(p[0], 10 + r + margin);
        // width is 2 × (√3 + 12) ≈ 27.46. On y the window ends at 1 + 13.73 = 14.73, but counting
        // the width from the bounded side 0 reaches 27.46, which is larger and wins. On z the low
        // end is likewise 5 − 27.46 = −22.46. The factor 1.0001 absorbs float rounding.
        EXPECT_GE(p[1], 0.0f);
        EXPECT_LE(p[1], width * 1.0001f);
        EXPECT_GE(p[2], (5 - width) * 1.0001f);
        EXPECT_LE(p[2], 5.0f);
        for (int k = 3; k < 6; ++k) {
            // The look-at window has no margin: it is the sphere's cube, centred at 1 on y and at
            // 10 on x and z.
            EXPECT_GE(p[k], (k == 4 ? 1 : 10) - r * 1.0001f);
            EXPECT_LE(p[k], (k == 4 ? 1 : 10) + r * 1.0001f);
        }
    }
    // The swarm's speed is limited by the stand-in's extents, never by infinity.
    Orvane::PSOSolver solver;
    solver.evaluator = c;
    solver.initSolverParameters(40.0f);
    // Each limit equals the extent of that component's sampled range: about 27.46 for positions
    // and 2√3 ≈ 3.46 for look-at points.
    EXPECT_FLOAT_EQ(solver.velocityLimit[0], width);
    EXPECT_FLOAT_EQ(solver.velocityLimit[1], width);
    EXPECT_FLOAT_EQ(solver.velocityLimit[3], 2 * r);
}

TEST(Camera, ApplyingAVectorSetsPositionLookAtVerticalFovAndClipPlanes) {
    Camera c;
    bound(c);
    float p[8] = {5, 5, 10, 5, 5, 0, 0, 60};
    c.applyParameters(p);
    EXPECT_EQ(c.position(), Vector3(5, 5, 10));
    EXPECT_APPROX(Vector3(0, 0, -1), c.viewDirection());
    EXPECT_EQ(c.fieldOfViewDirection(), G3D::VERTICAL);
    // Compared exactly, so the degrees must be converted with this constant and in this order of
    // operations; another order may round differently.
    EXPECT_EQ(c.fieldOfViewAngle(), 60.0f * 3.1415927f / 180.0f);
    EXPECT_EQ(c.clipPlanes.size(), 6);
    EXPECT_TRUE(c.insideFrustum(Vector3(5, 5, 0)));
    EXPECT_FALSE(c.insideFrustum(c.position())); // behind the near plane
    EXPECT_FALSE(c.insideFrustum(Vector3(5, 5, 11)));
    EXPECT_FALSE(c.insideFrustum(Vector3(NAN, 5, 0)));
}

// The planes come from applyParameters(). Before that there are none to reject a point, so every
// point counts as inside.
TEST(Camera, InsideFrustumWithoutPlanesIsTrue) {
    Camera c;
    EXPECT_TRUE(c.insideFrustum(Vector3(1e9f, -3, 2)));
}

// Roll is range-checked and drawn like the other components, but two vectors that differ only in
// p[6] must give the same frame, the same planes and the same score.
TEST(Camera, RollIsNeverApplied) {
    Camera a, b;
    bound(a);
    bound(b);
    float p[8] = {1, 2, 3, 7, 4, 9, -90, 40};
    float q[8] = {1, 2, 3, 7, 4, 9, 135, 40};
    a.applyParameters(p);
    b.applyParameters(q);
    EXPECT_EQ(a.coordinateFrame(), b.coordinateFrame());
    ASSERT_EQ(a.clipPlanes.size(), b.clipPlanes.size());
    for (int i = 0; i < a.clipPlanes.size(); ++i) {
        EXPECT_EQ(a.clipPlanes[i].normal, b.clipPlanes[i].normal);
        EXPECT_EQ(a.clipPlanes[i].distance, b.clipPlanes[i].distance);
    }
    EXPECT_EQ(a.evaluateSatisfaction(p, -20.0f), b.evaluateSatisfaction(q, -20.0f));
}

// Here the view direction is parallel to the y axis, so a right vector taken from their cross
// product would have zero length and normalise to NaN. The frame needs another reference in this
// case, and the expected up vector is +x.
TEST(Camera, LookingStraightDownStillGivesAValidFrame) {
    Camera c;
    bound(c);
    float p[8] = {5, 10, 5, 5, 0, 5, 0, 45};
    c.applyParameters(p);
    EXPECT_FALSE(c.coordinateFrame().rotation.column(0).isNaN());
    EXPECT_APPROX(Vector3(0, -1, 0), c.viewDirection());
    EXPECT_APPROX(Vector3(1, 0, 0), c.coordinateFrame().upVector());
    EXPECT_TRUE(c.insideFrustum(Vector3(5, 1, 5)));
}

TEST(Camera, AccessorsCopyTheBounds) {
    Camera c;
    bound(c);
    EXPECT_EQ(c.getPositionBounds(), c.parametersRange.positionBounds);
    EXPECT_EQ(c.getLookAtBounds(), c.parametersRange.lookAtBounds);
    EXPECT_EQ(c.getRollBounds(), Vector2(-180, 180));
    EXPECT_EQ(c.getFOVYBounds(), Vector2(30, 60));
    // Roll spans 180 − (−180) = 360, more than the fov's 30 and the boxes' 10.
    EXPECT_EQ(c.getMaxParametersRange(), 360.0f);
    EXPECT_APPROX(800.0f / 600.0f, c.getAspectRatio());
}

TEST(Camera, SearchNeedsASharedOwner) {
    Camera onStack;
    onStack.solver = std::make_shared<Orvane::PSOSolver>();
    // The search obtains a shared_ptr to its own camera, which throws when no shared_ptr owns the
    // object. A unique_ptr does not help, as the second half shows.
    EXPECT_THROW(onStack.searchOptimal(10.0f, 0.5f), std::bad_weak_ptr);
    std::unique_ptr<Camera> plain(new Camera());
    plain->solver = onStack.solver;
    EXPECT_THROW(plain->searchOptimal(10.0f, 0.5f), std::bad_weak_ptr);
    // Both cameras used this solver, so the check covers both failed calls: ownership is tested
    // before the solver is linked.
    EXPECT_TRUE(onStack.solver->evaluator.expired()); // nothing happened before the failure
}

// A swarm of 10 particles, linked to the camera as the program links them.
std::shared_ptr<Orvane::PSOSolver> tenParticleSolverOf(Camera& camera) {
    auto solver = std::make_shared<Orvane::PSOSolver>();
    float params[6] = {10, 2, 2, 0.9f, 0.4f, 1.0f};
    solver->setSolverParameters(params);
    // Only the link from camera to solver is made here. The one back, solver->evaluator, is set by
    // the camera's searchOptimal().
    camera.solver = solver;
    return solver;
}

TEST(Camera, SearchWithoutPropertiesEndsAtTheFirstEvaluationAndShowsItsView) {
    orvane_test::FakeClock clock;
    auto camera = std::make_shared<Camera>();
    bound(*camera);
    auto solver = tenParticleSolverOf(*camera);
    // No properties: total weight 0, every in-space view scores 0, and the goal 0.5 × 0 is reached at
    // once.
    EXPECT_EQ(camera->searchOptimal(100.0f, 0.5f), 0.0f);
    EXPECT_EQ(solver->evaluator.lock().get(), static_cast<Orvane::SolverEvaluator*>(camera.get()));
    EXPECT_EQ(solver->stopReason, Orvane::Solver::STOP_GOAL_REACHED);
    const float* best = solver->candidates[solver->bestIndex].bestPosition;
    // After the search the camera stands at the best candidate found, not at the last one
    // evaluated.
    EXPECT_EQ(camera->position(), Vector3(best[0], best[1], best[2]));
}

// A property whose measure fails, as an evaluator may: the exception passes out of the search.
class FailingProperty final : public Orvane::Property {
public:
    // The property gets a satisfaction function and a target so that the evaluation really reaches
    // value().
    FailingProperty() : Property(Orvane::INSCREEN_PROPERTY, 3.0f) {
        const float x[2] = {0, 1}, y[2] = {0, 1};
        setSatFunc(1.0f, x, y, 2);
        targets.append(std::make_shared<OrvaneTest::StubTarget>("t")); // always in view
    }
    float value(Camera*) override { throw std::runtime_error("measure failed"); }
};

struct ReleaseCase {
    const char* name;
    bool evaluationThrows;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name; otherwise it would
// dump the struct's raw bytes.
void PrintTo(const ReleaseCase& c, std::ostream* os) {
    *os << c.name;
}

class CameraRelease : public testing::TestWithParam<ReleaseCase> {};

// Camera, solver and collision world are linked the way the program links them; once the last outside
// owner lets go of the camera, it and its world are freed, and a solver kept on its own no longer
// searches for it.
TEST_P(CameraRelease, CameraAndWorldAreFreedOnceTheirOwnerLetsGo) {
    orvane_test::FakeClock clock;
    auto camera = std::make_shared<Camera>();
    bound(*camera);
    auto solver = tenParticleSolverOf(*camera);
    camera->collisionWorld = std::make_shared<Orvane::CollisionWorld>();
    if (GetParam().evaluationThrows) {
        camera->setProperties(
            G3D::Array<std::shared_ptr<Orvane::Property>>{std::make_shared<FailingProperty>()});
        EXPECT_THROW(camera->searchOptimal(100.0f, 0.5f), std::runtime_error);
    } else {
        camera->searchOptimal(100.0f, 0.5f);
    }
    // The link stays in place whether the search ended normally or by an exception, so freeing the
    // camera must not depend on the solver being unlinked.
    EXPECT_EQ(solver->evaluator.lock().get(), static_cast<Orvane::SolverEvaluator*>(camera.get()));

    // Weak observers, taken while the camera still exists, since the world is reached through it.
    const std::weak_ptr<Camera> cameraAlive = camera;
    const std::weak_ptr<Orvane::CollisionWorld> worldAlive = camera->collisionWorld;
    // Drops the last owner. If the solver held a shared_ptr back, the two would keep each other
    // alive and neither observer would expire.
    camera.reset();
    EXPECT_TRUE(cameraAlive.expired());
    EXPECT_TRUE(worldAlive.expired());
    try {
        // The local solver pointer outlives the camera, but its evaluator has expired, which is
        // reported as a logic_error instead of a read of freed memory.
        solver->searchOptimal(100.0f, 0.5f, 1.0f);
        FAIL() << "searched for a camera that is gone";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "Orvane::Solver::searchOptimal: no evaluator set");
    }
    const std::weak_ptr<Orvane::PSOSolver> solverAlive = solver;
    // The camera's own reference to the solver went with the camera, so this one is the last.
    solver.reset();
    EXPECT_TRUE(solverAlive.expired());
}

INSTANTIATE_TEST_SUITE_P(Searches, CameraRelease,
                         testing::Values(ReleaseCase{"Completed", false}, ReleaseCase{"Failed", true}),
                         [](const testing::TestParamInfo<ReleaseCase>& tc) { return tc.param.name; });
