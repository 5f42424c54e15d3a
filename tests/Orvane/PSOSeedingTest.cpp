#include "PSOSolver.h"

#include "Camera.h"
#include "MersenneTwister.h"

#include "Property.h"
#include "PropertyTestDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using OrvaneTest::StubTarget;

namespace {

constexpr float kPi = 3.1415927f;
// Random positions are marked so that seeded particles stand out.
constexpr float kUnseeded = -12345.0f;

// The camera as seeding sees it: a property list, bounds, a field of view and an aspect ratio.
class SeedingEvaluator final : public Orvane::SolverEvaluator {
public:
    G3D::Array<std::shared_ptr<Orvane::Property>> properties;
    G3D::AABox positionBounds = G3D::AABox(G3D::Vector3(-1e6f, -1e6f, -1e6f), G3D::Vector3(1e6f, 1e6f, 1e6f));
    G3D::Vector2 fovyBounds = G3D::Vector2(40.0f, 40.0f);
    float aspectRatio = 2.0f;

    float evaluateSatisfaction(float*, float) override { return 0.0f; }
    bool inSearchSpace(float*) override { return true; }
    void randomCandidate(float* parameters, MTRand*) override {
        for (int k = 0; k < 8; ++k) {
            parameters[k] = kUnseeded;
        }
    }
    G3D::Array<std::shared_ptr<Orvane::Property>> getProperties() override { return properties; }
    float getAspectRatio() override { return aspectRatio; }
    G3D::AABox getPositionBounds() override { return positionBounds; }
    G3D::AABox getLookAtBounds() override { return positionBounds; }
    G3D::Vector2 getRollBounds() override { return G3D::Vector2(0.0f, 0.0f); }
    G3D::Vector2 getFOVYBounds() override { return fovyBounds; }
    float getMaxParametersRange() override { return 0.0f; }
};

// A target at `centre` with a sphere of radius 1 and the given frame rotation.
std::shared_ptr<StubTarget> targetAt(const G3D::Vector3& centre,
                                     const G3D::Matrix3& rotation = G3D::Matrix3()) {
    auto t = std::make_shared<StubTarget>("t");
    t->setBoundingVolume(
        G3D::AABox(centre - G3D::Vector3(0.5f, 0.5f, 0.5f), centre + G3D::Vector3(0.5f, 0.5f, 0.5f)));
    t->frame.rotation = rotation;
    t->frame.translation = centre;
    return t;
}

std::shared_ptr<Orvane::SizeProperty> sizeProperty(int measure, float weight, std::vector<float> x,
                                                   std::vector<float> y, std::shared_ptr<StubTarget> t) {
    auto p = std::make_shared<Orvane::SizeProperty>();
    p->measure = measure;
    p->setSatFunc(weight, x.data(), y.data(), int(x.size()));
    p->targets.append(t);
    return p;
}

std::shared_ptr<Orvane::OrientationProperty> orientationProperty(bool horizontal, float weight,
                                                                 std::vector<float> x, std::vector<float> y,
                                                                 std::shared_ptr<StubTarget> t) {
    auto p = std::make_shared<Orvane::OrientationProperty>();
    p->horizontal = horizontal;
    p->setSatFunc(weight, x.data(), y.data(), int(x.size()));
    p->targets.append(t);
    return p;
}

G3D::Vector3 positionOf(const Orvane::Candidate& c) {
    return G3D::Vector3(c.position[0], c.position[1], c.position[2]);
}

bool seeded(const Orvane::Candidate& c) {
    return c.position[0] != kUnseeded;
}

class Seeding : public testing::Test {
protected:
    std::shared_ptr<SeedingEvaluator> evaluator = std::make_shared<SeedingEvaluator>();
    std::shared_ptr<Orvane::PSOSolver> solver = std::make_shared<Orvane::PSOSolver>();

    void seed(int particles, float randomFraction) {
        float parameters[6] = {float(particles), 2.0f, 2.0f, 0.9f, 0.4f, randomFraction};
        solver->setSolverParameters(parameters);
        solver->evaluator = evaluator;
        unsigned long key[1] = {2026};
        solver->rng.seed(key, 1);
        solver->initializeCandidates();
    }

    // Indices of the seeded particles.
    std::vector<int> seededIndices() const {
        std::vector<int> indices;
        for (int i = 0; i < solver->candidates.size(); ++i) {
            if (seeded(solver->candidates[i])) {
                indices.push_back(i);
            }
        }
        return indices;
    }
};

std::vector<int> range(int from, int to) {
    std::vector<int> r;
    for (int i = from; i < to; ++i) {
        r.push_back(i);
    }
    return r;
}

// Flat satisfaction: every try is accepted, so the counts are exact.
const std::vector<float> kFlat = {1.0f, 1.0f};

TEST_F(Seeding, RandomFractionAboveNinetyNinePercentSeedsNothing) {
    evaluator->properties.append(sizeProperty(2, 2.0f, {0.1f, 0.2f}, kFlat, targetAt(G3D::Vector3())));
    for (float fraction : {1.0f, 0.995f}) {
        seed(20, fraction);
        EXPECT_TRUE(seededIndices().empty()) << fraction;
        EXPECT_EQ(solver->candidates.size(), 20);
    }
}

TEST_F(Seeding, PropertyGetsItsShareOfTheSeededFraction) {
    evaluator->properties.append(sizeProperty(2, 2.0f, {0.1f, 0.2f}, kFlat, targetAt(G3D::Vector3())));
    seed(20, 0.5f);
    EXPECT_FLOAT_EQ(solver->candidatesPerWeight, 5.0f);
    EXPECT_EQ(seededIndices(), range(0, 10));
    for (int i : range(0, 10)) {
        const Orvane::Candidate& c = solver->candidates[i];
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(c.bestPosition[k], c.position[k]);
            EXPECT_EQ(c.velocity[k], 0.0f);
        }
        EXPECT_EQ(c.position[3], kUnseeded); // only the position is seeded
        EXPECT_EQ(c.bestSatisfaction, -1.0f);
    }
}

TEST_F(Seeding, PropertiesFillConsecutiveRangesInTheirOrder) {
    const G3D::Vector3 far(1000.0f, 0.0f, 0.0f);
    // Orientation first: its particles come first, the size property's right after those it placed
    // (orientation positions may fall outside the bounds, so it may place fewer than its 10). Seen
    // from within 10 degrees of straight above, the far target's particles all have x > 500.
    evaluator->properties.append(orientationProperty(false, 0.5f, {0.0f, 10.0f}, kFlat, targetAt(far)));
    evaluator->properties.append(sizeProperty(2, 0.5f, {0.1f, 0.2f}, kFlat, targetAt(G3D::Vector3())));
    evaluator->positionBounds = G3D::AABox(G3D::Vector3(-100, -100, -100), G3D::Vector3(1100, 1200, 100));
    seed(20, 0.0f);
    int nearFar = 0;
    while (nearFar < 20 && solver->candidates[nearFar].position[0] > 500.0f) {
        ++nearFar;
    }
    ASSERT_GT(nearFar, 0);
    ASSERT_LE(nearFar, 10);
    EXPECT_EQ(seededIndices(), range(0, nearFar + 10));
    for (int i : range(nearFar, nearFar + 10)) {
        EXPECT_LT(positionOf(solver->candidates[i]).length(), 200.0f) << i;
    }
}

TEST_F(Seeding, IntervalsShareByAreaUnderTheFunction) {
    // Areas 0.125 and 0.25 of 9 particles: 3 at the far distances of sizes 0.125 to 0.25, 6 nearer.
    evaluator->properties.append(
        sizeProperty(2, 1.0f, {0.125f, 0.25f, 0.5f}, {1.0f, 1.0f, 1.0f}, targetAt(G3D::Vector3())));
    seed(9, 0.0f);
    ASSERT_EQ(seededIndices(), range(0, 9));
    const float radius = std::sqrt(0.75f);
    const float f = 0.3f / std::tan(20.0f * kPi / 180.0f);
    const float boundary = radius / 0.25f * f;
    for (int i : range(0, 3)) {
        EXPECT_GE(positionOf(solver->candidates[i]).length(), boundary * 0.9999f) << i;
    }
    for (int i : range(3, 9)) {
        EXPECT_LE(positionOf(solver->candidates[i]).length(), boundary * 1.0001f) << i;
    }
}

TEST_F(Seeding, DegenerateFunctionsSeedNothing) {
    auto t = targetAt(G3D::Vector3());
    evaluator->properties.append(sizeProperty(2, 1.0f, {0.1f}, {1.0f}, t));             // one point
    evaluator->properties.append(sizeProperty(2, 1.0f, {0.1f, 0.2f}, {0.0f, 0.0f}, t)); // no area
    evaluator->properties.append(sizeProperty(2, 1.0f, {0.1f, 0.2f}, kFlat, t));
    evaluator->properties.last()->kind = Orvane::INSCREEN_PROPERTY; // not seeded, takes no weight
    seed(20, 0.0f);
    EXPECT_TRUE(seededIndices().empty());
}

TEST_F(Seeding, UndefinedAspectRatioSeedsNoWidthOrArea) {
    evaluator->aspectRatio = std::nanf("");
    evaluator->properties.append(sizeProperty(1, 1.0f, {0.1f, 0.2f}, kFlat, targetAt(G3D::Vector3())));
    evaluator->properties.append(sizeProperty(0, 1.0f, {0.1f, 0.2f}, kFlat, targetAt(G3D::Vector3())));
    seed(20, 0.0f);
    EXPECT_TRUE(seededIndices().empty());
}

// A fraction below 0 asks for more particles than the swarm has: -1 for twice as many, -1e9 and -1e30 for
// counts beyond an int, which once converted to one at random (none were seeded).
TEST_F(Seeding, NegativeRandomFractionStaysWithinTheSwarm) {
    evaluator->properties.append(sizeProperty(2, 1.0f, {0.1f, 0.2f}, kFlat, targetAt(G3D::Vector3())));
    for (const float fraction : {-1.0f, -1e9f, -1e30f}) {
        seed(10, fraction);
        EXPECT_EQ(seededIndices(), range(0, 10)) << fraction;
        EXPECT_EQ(solver->candidates.size(), 10);
    }
}

// Every try of a sampler draws two values for the rejection test and, once accepted, two for the
// position; a sampler gives up after four tries per particle asked for. With a flat satisfaction every
// try is accepted, so the generator advances by exactly 4 × tries: 4 per particle when each try
// places one, 16 per particle when the positions can never lie in the bounds.
struct SamplerDrawCase {
    std::string name;
    int kind; // SIZE_PROPERTY or ORIENTATION_PROPERTY
    bool horizontal;
    G3D::AABox bounds;
    int expectedPlaced;
    int expectedDraws;
    friend std::ostream& operator<<(std::ostream& os, const SamplerDrawCase& c) { return os << c.name; }
};

class SamplerDraws : public testing::TestWithParam<SamplerDrawCase> {};

TEST_P(SamplerDraws, FourPerTryAndFourTriesPerParticle) {
    const SamplerDrawCase& c = GetParam();
    auto evaluator = std::make_shared<SeedingEvaluator>();
    evaluator->positionBounds = c.bounds;
    auto t = targetAt(G3D::Vector3());
    if (c.kind == Orvane::SIZE_PROPERTY) {
        evaluator->properties.append(sizeProperty(2, 1.0f, {0.1f, 0.2f}, kFlat, t));
    } else {
        // Within 10 degrees of the target's local axis: the positions lie above the target (y > 0)
        // or in front of it (z > 0), never in bounds below or behind it.
        evaluator->properties.append(orientationProperty(c.horizontal, 1.0f, {0.0f, 10.0f}, kFlat, t));
    }
    auto solver = std::make_shared<Orvane::PSOSolver>();
    float parameters[6] = {10.0f, 2.0f, 2.0f, 0.9f, 0.4f, 0.0f};
    solver->setSolverParameters(parameters);
    solver->evaluator = evaluator; // its random candidates draw nothing
    unsigned long key[1] = {4242};
    solver->rng.seed(key, 1);
    MTRand shadow(solver->rng);
    solver->initializeCandidates();

    int placed = 0;
    for (const Orvane::Candidate& candidate : solver->candidates) {
        placed += seeded(candidate) ? 1 : 0;
    }
    EXPECT_EQ(placed, c.expectedPlaced);
    for (int k = 0; k < c.expectedDraws; ++k) {
        shadow();
    }
    EXPECT_EQ(shadow.randInt(), solver->rng.randInt());
}

const G3D::AABox kEverywhere(G3D::Vector3(-1e6f, -1e6f, -1e6f), G3D::Vector3(1e6f, 1e6f, 1e6f));
// Below and behind the target at the origin, about 100 units away.
const G3D::AABox kBelowBehind(G3D::Vector3(-1, -101, -101), G3D::Vector3(1, -99, -99));

INSTANTIATE_TEST_SUITE_P(
    Seeding, SamplerDraws,
    testing::Values(SamplerDrawCase{"SizeEveryTryPlaces", Orvane::SIZE_PROPERTY, false, kEverywhere, 10, 40},
                    SamplerDrawCase{"SizeNoTryPlaces", Orvane::SIZE_PROPERTY, false, kBelowBehind, 0, 160},
                    SamplerDrawCase{"OrientationNoTryPlaces", Orvane::ORIENTATION_PROPERTY, false,
                                    kBelowBehind, 0, 160},
                    SamplerDrawCase{"HorizontalOrientationNoTryPlaces", Orvane::ORIENTATION_PROPERTY, true,
                                    kBelowBehind, 0, 160}),
    [](const testing::TestParamInfo<SamplerDrawCase>& testCase) { return testCase.param.name; });

// Size seeding puts the camera at the distance where the sphere shows the measured size along the
// view's matching angle: the vertical field of view for a height, the horizontal one for a width.
struct SizeGeometryCase {
    std::string name;
    int measure;
    float s0, s1;           // a narrow interval of sizes
    float expectedDistance; // for a sphere of radius sqrt(0.75), fovy 40, aspect 2
    friend std::ostream& operator<<(std::ostream& os, const SizeGeometryCase& c) { return os << c.name; }
};

class SizeSeedingGeometry : public testing::TestWithParam<SizeGeometryCase> {};

float seedDistance(float alphaDegrees, float size) {
    return std::sqrt(0.75f) / size * (0.3f / std::tan(alphaDegrees * 0.5f * kPi / 180.0f));
}

TEST_P(SizeSeedingGeometry, PlacesTheCameraWhereTheSizeShows) {
    const SizeGeometryCase& c = GetParam();
    auto evaluator = std::make_shared<SeedingEvaluator>();
    auto solver = std::make_shared<Orvane::PSOSolver>();
    const G3D::Vector3 centre(3.0f, -2.0f, 5.0f);
    evaluator->properties.append(sizeProperty(c.measure, 1.0f, {c.s0, c.s1}, kFlat, targetAt(centre)));
    float parameters[6] = {12.0f, 2.0f, 2.0f, 0.9f, 0.4f, 0.0f};
    solver->setSolverParameters(parameters);
    solver->evaluator = evaluator;
    solver->initializeCandidates();
    for (int i = 0; i < 12; ++i) {
        const Orvane::Candidate& candidate = solver->candidates[i];
        ASSERT_TRUE(seeded(candidate)) << i;
        EXPECT_NEAR((positionOf(candidate) - centre).length(), c.expectedDistance, c.expectedDistance * 1e-3f)
            << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeding, SizeSeedingGeometry,
                         testing::Values(SizeGeometryCase{"HeightUsesVerticalFieldOfView", 2, 0.25f, 0.25002f,
                                                          seedDistance(40.0f, 0.25f)},
                                         SizeGeometryCase{"WidthUsesHorizontalFieldOfView", 1, 0.25f,
                                                          0.25002f, seedDistance(80.0f, 0.25f)},
                                         SizeGeometryCase{"AreaUsesMeanAngleAndRootSize", 0, 0.25f, 0.25002f,
                                                          seedDistance(60.0f, float(0.5 / 3.1415926535898))},
                                         SizeGeometryCase{"ZeroSizeStartsAtATenThousandth", 2, 0.0f,
                                                          0.000100001f, seedDistance(40.0f, 0.0001f)}),
                         [](const testing::TestParamInfo<SizeGeometryCase>& testCase) {
                             return testCase.param.name;
                         });

// What an orientation property measures with the camera at p (over the whole range of angles, so
// that nothing is held): seeding must aim at that.
float measuredFrom(const std::shared_ptr<StubTarget>& t, bool horizontal, const G3D::Vector3& p) {
    auto probe = orientationProperty(horizontal, 1.0f, {0.0f, 180.0f}, {0.0f, 1.0f}, t);
    auto camera = std::make_shared<Orvane::Camera>();
    camera->setPosition(p);
    return probe->value(camera.get());
}

TEST_F(Seeding, OrientationSeedsViewAnglesFromTheTargetsUpAxis) {
    // Local Y along world X: the polar angle must be measured from world X.
    const G3D::Matrix3 rotation = G3D::Matrix3::fromAxisAngle(G3D::Vector3::unitZ(), -kPi / 2.0f);
    const G3D::Vector3 centre(1.0f, 2.0f, 3.0f);
    auto t = targetAt(centre, rotation);
    ASSERT_NEAR(t->frame.rotation.column(1).x, 1.0f, 1e-6f);
    evaluator->properties.append(orientationProperty(false, 1.0f, {30.0f, 40.0f}, kFlat, t));
    evaluator->positionBounds = G3D::AABox(G3D::Vector3(-20, -20, -20), G3D::Vector3(20, 20, 20));
    seed(40, 0.0f);
    const std::vector<int> indices = seededIndices();
    ASSERT_GT(indices.size(), 20u);
    const float dmax = std::fmax((centre - G3D::Vector3(-20, -20, -20)).length(),
                                 (centre - G3D::Vector3(20, 20, 20)).length());
    for (int i : indices) {
        const G3D::Vector3 p = positionOf(solver->candidates[i]);
        const float angle = measuredFrom(t, false, p);
        EXPECT_GE(angle, 30.0f - 1e-2f) << i;
        EXPECT_LE(angle, 40.0f + 1e-2f) << i;
        const float distance = (p - centre).length();
        EXPECT_GE(distance, t->boundingSphere.radius * 0.9999f) << i;
        EXPECT_LE(distance, dmax * 1.0001f) << i;
    }
}

TEST_F(Seeding, HorizontalOrientationSeedsAnglesAroundTheUpAxisAtAnyHeight) {
    const G3D::Vector3 centre(0.0f, 1.0f, 0.0f);
    auto t = targetAt(centre);
    evaluator->properties.append(orientationProperty(true, 1.0f, {80.0f, 100.0f}, kFlat, t));
    evaluator->positionBounds = G3D::AABox(G3D::Vector3(-20, 0.5f, -20), G3D::Vector3(20, 3.5f, 20));
    seed(40, 0.0f);
    const std::vector<int> indices = seededIndices();
    ASSERT_GT(indices.size(), 20u);
    float lowest = 10.0f, highest = -10.0f;
    for (int i : indices) {
        const G3D::Vector3 p = positionOf(solver->candidates[i]);
        const float around = measuredFrom(t, true, p);
        EXPECT_GE(around, 80.0f - 1e-2f) << i;
        EXPECT_LE(around, 100.0f + 1e-2f) << i;
        EXPECT_GE(p.y, 0.5f);
        EXPECT_LE(p.y, 3.5f);
        lowest = std::fmin(lowest, p.y);
        highest = std::fmax(highest, p.y);
    }
    // Heights are drawn over the whole range, not tied to the target's.
    EXPECT_LT(lowest, 1.5f);
    EXPECT_GT(highest, 2.5f);
}

// Open sides of the camera's bounds would give infinite distances and heights: both orientation samplers
// draw them within the bounds' finite stand-in, so every particle lands at a position the search can use.
TEST(SeedingOnOpenBounds, OrientationPlacesEveryParticleAtAFinitePositionInTheBounds) {
    constexpr float kInf = INFINITY;
    for (const bool horizontal : {false, true}) {
        auto camera = std::make_shared<Orvane::Camera>();
        camera->parametersRange.positionBounds =
            G3D::AABox(G3D::Vector3(-kInf, 0.5f, -kInf), G3D::Vector3(kInf, kInf, kInf));
        camera->parametersRange.lookAtBounds = camera->parametersRange.positionBounds;
        camera->parametersRange.rollBounds = G3D::Vector2(0, 0);
        camera->parametersRange.fovyBounds = G3D::Vector2(45, 45);
        camera->viewport = G3D::Rect2D::xywh(0, 0, 800, 600);
        const G3D::Vector3 centre(3.0f, 1.0f, -2.0f);
        camera->setProperties(G3D::Array<std::shared_ptr<Orvane::Property>>{
            orientationProperty(horizontal, 1.0f, {0.0f, 180.0f}, kFlat, targetAt(centre))});
        Orvane::PSOSolver solver;
        float parameters[6] = {40, 2, 2, 0.9f, 0.4f, 0};
        solver.setSolverParameters(parameters);
        solver.evaluator = camera;
        solver.initializeCandidates();
        const G3D::AABox drawn = camera->getSampledRange().positionBounds;
        int finite = 0;
        for (const Orvane::Candidate& c : solver.candidates) {
            const G3D::Vector3 p = positionOf(c);
            EXPECT_TRUE(p.isFinite()) << p.x << " " << p.y << " " << p.z;
            EXPECT_GE(p.y, 0.5f);
            EXPECT_LE((p - centre).length(), (drawn.high() - drawn.low()).length());
            finite += p.isFinite() ? 1 : 0;
        }
        EXPECT_EQ(finite, 40) << (horizontal ? "horizontal" : "polar");
    }
}

// A size interval whose near end would put the camera inside the target's sphere is cut at the
// sphere; one whose far end already lies inside seeds nothing. Sizes above 0.3 / tan(20°) ≈ 0.82 are
// shown from within the sphere (radius sqrt(0.75), fovy 40, height).
struct SphereCutCase {
    std::string name;
    float s0, s1;
    int expectedPlaced;
    friend std::ostream& operator<<(std::ostream& os, const SphereCutCase& c) { return os << c.name; }
};

class SizeSeedingSphereCut : public testing::TestWithParam<SphereCutCase> {};

TEST_P(SizeSeedingSphereCut, KeepsTheCameraOutsideTheTarget) {
    const SphereCutCase& c = GetParam();
    auto evaluator = std::make_shared<SeedingEvaluator>();
    auto t = targetAt(G3D::Vector3());
    evaluator->properties.append(sizeProperty(2, 1.0f, {c.s0, c.s1}, kFlat, t));
    auto solver = std::make_shared<Orvane::PSOSolver>();
    float parameters[6] = {10.0f, 2.0f, 2.0f, 0.9f, 0.4f, 0.0f};
    solver->setSolverParameters(parameters);
    solver->evaluator = evaluator;
    solver->initializeCandidates();
    int placed = 0;
    for (const Orvane::Candidate& candidate : solver->candidates) {
        if (!seeded(candidate)) {
            continue;
        }
        ++placed;
        const float distance = positionOf(candidate).length();
        EXPECT_GE(distance, t->boundingSphere.radius * 0.9999f);
        EXPECT_LE(distance, seedDistance(40.0f, c.s0) * 1.0001f);
    }
    EXPECT_EQ(placed, c.expectedPlaced);
}

INSTANTIATE_TEST_SUITE_P(
    Seeding, SizeSeedingSphereCut,
    testing::Values(SphereCutCase{"NearEndInsideTheSphereIsCutAtIt", 0.5f, 2.0f, 10},
                    SphereCutCase{"WholeIntervalInsideTheSphereSeedsNothing", 1.0f, 2.0f, 0}),
    [](const testing::TestParamInfo<SphereCutCase>& testCase) { return testCase.param.name; });

// Rejection under the interval's line: where the satisfaction is higher, more particles are placed.
// Satisfaction 1 at the near distance falling to 0 at the far one gives a mean distance a third of the
// way out, against half-way for a flat function.
TEST_F(Seeding, HigherSatisfactionIsSeededMoreOften) {
    evaluator->properties.append(sizeProperty(2, 1.0f, {0.1f, 0.2f}, {0.0f, 1.0f}, targetAt(G3D::Vector3())));
    seed(200, 0.0f);
    const float nearEnd = seedDistance(40.0f, 0.2f), farEnd = seedDistance(40.0f, 0.1f);
    float sum = 0.0f;
    int placed = 0;
    for (int i : seededIndices()) {
        sum += positionOf(solver->candidates[i]).length();
        ++placed;
    }
    ASSERT_GT(placed, 150);
    const float meanShare = (sum / float(placed) - nearEnd) / (farEnd - nearEnd);
    EXPECT_NEAR(meanShare, 1.0f / 3.0f, 0.05f);
}

} // namespace
