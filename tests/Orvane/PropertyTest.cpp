/*
 * Checks how properties measure targets and how a measurement becomes a satisfaction. Most value
 * tests take one path: fill a StubTarget with fixed screen results, set control points with
 * setSatFunc, append the targets and call value. Appending order matters, because the first target
 * is measured and the second serves as the reference. The control points matter too, since several
 * kinds cap value at the last abscissa. The final test renders real boxes through a camera instead
 * of using stubs.
 */
#include "Property.h"

#include "Camera.h"
#include "AimedCamera.h"
#include "PropertyTestDoubles.h"
#include "TargetAABB.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using OrvaneTest::StubTarget;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::nanf("");

// The satisfaction function is shared by every kind; size is the simplest concrete one.
Orvane::SizeProperty withPoints(const std::vector<float>& x, const std::vector<float>& y) {
    Orvane::SizeProperty p;
    // The count comes from x alone, so y must hold at least as many values.
    p.setSatFunc(1.0f, x.data(), y.data(), int(x.size()));
    return p;
}

struct SatCase {
    std::string name;
    std::vector<float> x, y;
    float f;
    float expected;
    // The test framework prints a parameter through this operator, so a failing case shows its
    // name instead of the raw bytes of the struct.
    friend std::ostream& operator<<(std::ostream& os, const SatCase& c) { return os << c.name; }
};

class SatisfactionFunction : public testing::TestWithParam<SatCase> {};

TEST_P(SatisfactionFunction, InterpolatesBetweenControlPointsAndHoldsTheEnds) {
    const SatCase& c = GetParam();
    EXPECT_FLOAT_EQ(withPoints(c.x, c.y).satisfaction(c.f), c.expected);
}

// The tent rises from 0 to 1 over the first half and falls back to 0 over the second, so an input
// on either slope tells which segment was used.
const std::vector<float> kTentX = {0.0f, 0.5f, 1.0f}, kTentY = {0.0f, 1.0f, 0.0f};

// On the tent, 0.25 lies halfway between 0 and 0.5, so the value is halfway between 0 and 1, which
// is 0.5. With the abscissa 0.5 given twice, the later value 1 must win; interpolating inside that
// zero-width segment would compute 0 / 0. A single control point makes the function constant.
INSTANTIATE_TEST_SUITE_P(
    Property, SatisfactionFunction,
    testing::Values(SatCase{"BelowFirstPoint", kTentX, kTentY, -1.0f, 0.0f},
                    SatCase{"RisingEdge", kTentX, kTentY, 0.25f, 0.5f},
                    SatCase{"AtMiddlePoint", kTentX, kTentY, 0.5f, 1.0f},
                    SatCase{"FallingEdge", kTentX, kTentY, 0.75f, 0.5f},
                    SatCase{"BeyondLastPoint", kTentX, kTentY, 2.0f, 0.0f},
                    SatCase{"NaNTakesLastValue", {0.0f, 1.0f}, {0.2f, 0.9f}, kNaN, 0.9f},
                    SatCase{"MinusInfinityTakesFirstValue", {0.0f, 1.0f}, {0.2f, 0.9f}, -kInf, 0.2f},
                    SatCase{"RepeatedAbscissaStepsWithoutDividing",
                            {0.0f, 0.5f, 0.5f, 1.0f},
                            {0.0f, 0.0f, 1.0f, 1.0f},
                            0.5f,
                            1.0f},
                    SatCase{"SinglePointBelow", {3.0f}, {0.7f}, -5.0f, 0.7f},
                    SatCase{"SinglePointAt", {3.0f}, {0.7f}, 3.0f, 0.7f},
                    SatCase{"SinglePointAbove", {3.0f}, {0.7f}, 100.0f, 0.7f}),
    [](const testing::TestParamInfo<SatCase>& testCase) { return testCase.param.name; });

TEST(Property, SetSatFuncRejectsCountsOutsideOneToTen) {
    // Eleven entries back the largest count tried, so the rejected call never names more points
    // than the arrays hold.
    const float x[11] = {}, y[11] = {};
    // These are the nearest counts on either side of the accepted range.
    for (int n : {0, 11}) {
        Orvane::SizeProperty p;
        // The name is set because the expected message quotes it.
        p.name = "deskLarge";
        try {
            p.setSatFunc(2.0f, x, y, n);
            // FAIL returns from the test, so the state checks below are reached only after the
            // exception.
            FAIL() << "accepted " << n << " control points";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "Property \"deskLarge\": a satisfaction function needs 1 to 10 "
                                             "control points, got " +
                                                 std::to_string(n));
        }
        // A rejected call must leave the property as constructed: the weight 2 passed along with
        // the bad count must not be stored.
        EXPECT_EQ(p.numCtrlPoints, 0);
        EXPECT_EQ(p.weight, 0.0f);
    }
}

// The kinds are compared as plain integers and the costs exactly, so renumbering a kind or
// retuning a cost has to be matched here.
TEST(Property, KindsCarryTheirKindAndCost) {
    EXPECT_EQ(Orvane::SizeProperty().kind, 0);
    EXPECT_EQ(Orvane::SizeProperty().cost, 1.0f);
    EXPECT_EQ(Orvane::OcclusionProperty().kind, 1);
    EXPECT_EQ(Orvane::OcclusionProperty().cost, 20.0f);
    EXPECT_EQ(Orvane::InScreenProperty().kind, 2);
    EXPECT_EQ(Orvane::InScreenProperty().cost, 3.0f);
    EXPECT_EQ(Orvane::FramingProperty().kind, 3);
    EXPECT_EQ(Orvane::FramingProperty().cost, 2.0f);
    EXPECT_TRUE(Orvane::FramingProperty().frameRect.isEmpty());
    EXPECT_EQ(Orvane::OrientationProperty().kind, 4);
    EXPECT_EQ(Orvane::OrientationProperty().cost, 1.5f);
    EXPECT_EQ(Orvane::RelativePositionProperty().kind, 5);
    EXPECT_EQ(Orvane::RelativePositionProperty().cost, 3.0f);
}

// Size values from set screen data: the measure chosen, the ratio, and the last abscissa's hold.
struct SizeCase {
    std::string name;
    // In the cases below, 0 selects the area, 1 the width, and both 2 and 7 the height.
    int measure;
    G3D::Rect2D rect1;
    // The area is set apart from the rectangle and need not agree with it. kWide covers 0.4 * 0.1
    // = 0.04 while its cases give 0.03, which proves that the area measure reads screenArea rather
    // than multiplying the sides.
    float area1;
    bool ratio;
    G3D::Rect2D rect2;
    float area2;
    float lastAbscissa;
    float expected;
    friend std::ostream& operator<<(std::ostream& os, const SizeCase& c) { return os << c.name; }
};

class SizeValue : public testing::TestWithParam<SizeCase> {};

TEST_P(SizeValue, MeasuresTheFirstTargetOrTheRatio) {
    const SizeCase& c = GetParam();
    auto t1 = std::make_shared<StubTarget>("t1");
    auto t2 = std::make_shared<StubTarget>("t2");
    t1->screenRect = c.rect1;
    t1->screenArea = c.area1;
    t2->screenRect = c.rect2;
    t2->screenArea = c.area2;
    Orvane::SizeProperty p;
    p.measure = c.measure;
    // Only the last abscissa shows in the result. value returns the measurement and not the
    // satisfaction, so the ordinates play no part here.
    const float x[2] = {0.0f, c.lastAbscissa}, y[2] = {0.0f, 1.0f};
    p.setSatFunc(1.0f, x, y, 2);
    p.targets.append(t1);
    // The number of targets selects the calculation: one gives the plain measure, two give the
    // first divided by the second. Both stubs are filled either way, but the second counts only
    // once appended.
    if (c.ratio) {
        p.targets.append(t2);
    }
    const float v = p.value(nullptr);
    // NaN compares unequal even to itself, so an equality check could not confirm it.
    if (std::isnan(c.expected)) {
        EXPECT_TRUE(std::isnan(v)) << v;
    } else {
        EXPECT_FLOAT_EQ(v, c.expected);
    }
}

const G3D::Rect2D kWide = G3D::Rect2D::xyxy(0.1f, 0.2f, 0.5f, 0.3f);   // 0.4 wide, 0.1 high
const G3D::Rect2D kSmall = G3D::Rect2D::xyxy(0.0f, 0.0f, 0.2f, 0.05f); // 0.2 wide, 0.05 high
const G3D::Rect2D kNothing = G3D::Rect2D::xyxy(0.0f, 0.0f, 0.0f, 0.0f);

// WidthRatio is 0.4 / 0.2 = 2 and AreaRatio is 0.03 / 0.01 = 3. The hold works only from above:
// 0.4 / 0 is plus infinity and comes down to 10, while -0.03 / 0 stays minus infinity and 0 / 0
// stays NaN.
INSTANTIATE_TEST_SUITE_P(
    Property, SizeValue,
    testing::Values(
        SizeCase{"Area", 0, kWide, 0.03f, false, {}, 0, 10, 0.03f},
        SizeCase{"Width", 1, kWide, 0.03f, false, {}, 0, 10, 0.4f},
        SizeCase{"Height", 2, kWide, 0.03f, false, {}, 0, 10, 0.1f},
        SizeCase{"OtherMeasureIsHeight", 7, kWide, 0.03f, false, {}, 0, 10, 0.1f},
        SizeCase{"EmptyRectangleIsZeroWide", 1, G3D::Rect2D(), 0.0f, false, {}, 0, 10, 0.0f},
        SizeCase{"HeldAtLastAbscissa", 1, kWide, 0.03f, false, {}, 0, 0.25f, 0.25f},
        SizeCase{"WidthRatio", 1, kWide, 0.03f, true, kSmall, 0.01f, 10, 2.0f},
        SizeCase{"AreaRatio", 0, kWide, 0.03f, true, kSmall, 0.01f, 10, 3.0f},
        SizeCase{"ZeroReferenceIsHeldAtLastAbscissa", 1, kWide, 0.03f, true, kNothing, 0, 10, 10.0f},
        SizeCase{"ZeroOverZeroStaysNaN", 1, kNothing, 0.0f, true, kNothing, 0, 10, kNaN},
        SizeCase{"NegativeOverZeroStaysMinusInfinity", 0, kWide, -0.03f, true, kNothing, 0, 10, -kInf}),
    [](const testing::TestParamInfo<SizeCase>& testCase) { return testCase.param.name; });

TEST(Property, ScreenFractionsAreHeldAtTheLastAbscissa) {
    auto t = std::make_shared<StubTarget>("t");
    t->inScreenResult = 0.8f;
    t->occlusionResult = 0.9f;
    t->framingResult = 0.7f;
    // The stub's results 0.8, 0.9 and 0.7 all exceed the last abscissa 0.5, so each kind must
    // return 0.5.
    const float x[2] = {0.0f, 0.5f}, y[2] = {0.0f, 1.0f};
    Orvane::InScreenProperty inScreen;
    Orvane::OcclusionProperty occlusion;
    Orvane::FramingProperty framing;
    framing.frameRect = G3D::Rect2D::xyxy(0.25f, 0.25f, 0.75f, 0.75f);
    for (Orvane::Property* p : std::vector<Orvane::Property*>{&inScreen, &occlusion, &framing}) {
        p->setSatFunc(1.0f, x, y, 2);
        p->targets.append(t);
        EXPECT_FLOAT_EQ(p->value(nullptr), 0.5f) << "kind " << p->kind;
    }
    // The stub keeps the rectangle it was asked about, which shows that frameRect reaches the
    // target unchanged.
    EXPECT_EQ(t->lastFramingRect, framing.frameRect);
}

struct RegionCase {
    std::string name;
    // A plain integer lets a case pass 9, a value outside the four tested modes, through the cast.
    int mode;
    G3D::Rect2D reference;
    G3D::Rect2D expected;
    friend std::ostream& operator<<(std::ostream& os, const RegionCase& c) { return os << c.name; }
};

class RelativePositionRegion : public testing::TestWithParam<RegionCase> {};

TEST_P(RelativePositionRegion, CutsTheUnitSquareAtTheReferenceEdge) {
    const RegionCase& c = GetParam();
    EXPECT_EQ(
        Orvane::RelativePositionProperty::regionBeyond(Orvane::RelativePositionMode(c.mode), c.reference),
        c.expected);
}

const G3D::Rect2D kReference = G3D::Rect2D::xyxy(0.4f, 0.2f, 0.6f, 0.7f);

// Each region runs from an edge of the reference to the matching side of the unit square and spans
// the other axis fully; y grows upwards, so Above covers 0.7 to 1. When the edge is already off
// screen the two bounds swap: a left edge at -0.2 gives x from -0.2 to 0, a sliver outside the
// square instead of an empty region.
INSTANTIATE_TEST_SUITE_P(
    Property, RelativePositionRegion,
    testing::Values(RegionCase{"LeftOf", 0, kReference, G3D::Rect2D::xyxy(0.0f, 0.0f, 0.4f, 1.0f)},
                    RegionCase{"RightOf", 1, kReference, G3D::Rect2D::xyxy(0.6f, 0.0f, 1.0f, 1.0f)},
                    RegionCase{"Above", 2, kReference, G3D::Rect2D::xyxy(0.0f, 0.7f, 1.0f, 1.0f)},
                    RegionCase{"Below", 3, kReference, G3D::Rect2D::xyxy(0.0f, 0.0f, 1.0f, 0.2f)},
                    RegionCase{"OtherModeIsAbove", 9, kReference, G3D::Rect2D::xyxy(0.0f, 0.7f, 1.0f, 1.0f)},
                    RegionCase{"LeftEdgeOffScreenGivesSliverOutside", 0,
                               G3D::Rect2D::xyxy(-0.2f, 0.2f, 0.6f, 0.7f),
                               G3D::Rect2D::xyxy(-0.2f, 0.0f, 0.0f, 1.0f)},
                    RegionCase{"TopEdgeOffScreenGivesSliverOutside", 2,
                               G3D::Rect2D::xyxy(0.4f, 0.2f, 0.6f, 1.3f),
                               G3D::Rect2D::xyxy(0.0f, 1.0f, 1.0f, 1.3f)}),
    [](const testing::TestParamInfo<RegionCase>& testCase) { return testCase.param.name; });

TEST(Property, RelativePositionIsNotHeldAtTheLastAbscissa) {
    auto t1 = std::make_shared<StubTarget>("t1");
    auto t2 = std::make_shared<StubTarget>("t2");
    // This lies above the last abscissa 0.5 and must still come back whole, unlike the other
    // screen fractions.
    t1->framingResult = 0.9f;
    t2->screenRect = kReference;
    Orvane::RelativePositionProperty p;
    p.mode = Orvane::RIGHT_OF;
    const float x[2] = {0.0f, 0.5f}, y[2] = {0.0f, 1.0f};
    p.setSatFunc(1.0f, x, y, 2);
    p.targets.append(t1);
    p.targets.append(t2);
    EXPECT_FLOAT_EQ(p.value(nullptr), 0.9f);
    // The second target's right edge at 0.6 sets the region, and the first target is then asked
    // for its framing within it.
    EXPECT_EQ(t1->lastFramingRect, G3D::Rect2D::xyxy(0.6f, 0.0f, 1.0f, 1.0f));
}

} // namespace

namespace {

// Orientation from a camera position relative to a target at (1, 2, 3) with the given frame rotation.
struct OrientationCase {
    std::string name;
    bool horizontal;
    G3D::Matrix3 rotation;
    // The camera's position relative to the target's centre, in world axes.
    G3D::Vector3 offset;
    float lastAbscissa;
    float expectedDegrees;
    friend std::ostream& operator<<(std::ostream& os, const OrientationCase& c) { return os << c.name; }
};

class OrientationValue : public testing::TestWithParam<OrientationCase> {};

TEST_P(OrientationValue, MeasuresTheViewAngleToTheTargetsAxis) {
    const OrientationCase& c = GetParam();
    // A centre away from the origin makes the test fail if the camera position is used without
    // subtracting the target's.
    const G3D::Vector3 centre(1.0f, 2.0f, 3.0f);
    auto t = std::make_shared<StubTarget>("t");
    t->frame.rotation = c.rotation;
    t->frame.translation = centre;
    auto camera = std::make_shared<Orvane::Camera>();
    camera->setPosition(centre + c.offset);
    Orvane::OrientationProperty p;
    p.horizontal = c.horizontal;
    const float x[2] = {0.0f, c.lastAbscissa}, y[2] = {0.0f, 1.0f};
    p.setSatFunc(1.0f, x, y, 2);
    p.targets.append(t);
    EXPECT_NEAR(p.value(camera.get()), c.expectedDegrees, 0.05f);
}

const G3D::Matrix3 kIdentity;
// A quarter turn about Z takes the local Y axis to world +X.
const G3D::Matrix3 kYAlongX = G3D::Matrix3::fromAxisAngle(G3D::Vector3::unitZ(), -3.1415927f / 2.0f);
// A quarter turn about Y takes the local Z axis to world +X.
const G3D::Matrix3 kZAlongX = G3D::Matrix3::fromAxisAngle(G3D::Vector3::unitY(), 3.1415927f / 2.0f);

// Without horizontal, the angle lies between the target's up axis and the offset. With it, the
// height is dropped and the angle is taken from the local Z axis: (0, 7, 4) becomes (0, 0, 4),
// which points straight along Z and gives 0. HeldAtLastAbscissa measures 90 degrees and is cut to
// 45.
INSTANTIATE_TEST_SUITE_P(
    Property, OrientationValue,
    testing::Values(
        OrientationCase{"StraightAboveIsZero", false, kIdentity, G3D::Vector3(0, 5, 0), 180, 0},
        OrientationCase{"BesideIsNinety", false, kIdentity, G3D::Vector3(4, 0, 0), 180, 90},
        OrientationCase{"BelowIsOneEighty", false, kIdentity, G3D::Vector3(0, -3, 0), 180, 180},
        OrientationCase{"HeldAtLastAbscissa", false, kIdentity, G3D::Vector3(4, 0, 0), 45, 45},
        OrientationCase{"FollowsTheTargetsUpAxis", false, kYAlongX, G3D::Vector3(6, 0, 0), 180, 0},
        OrientationCase{"HorizontalInFrontAtAnyHeight", true, kIdentity, G3D::Vector3(0, 7, 4), 180, 0},
        OrientationCase{"HorizontalBeside", true, kIdentity, G3D::Vector3(4, -2, 0), 180, 90},
        OrientationCase{"HorizontalBehind", true, kIdentity, G3D::Vector3(0, 1, -4), 180, 180},
        OrientationCase{"HorizontalFollowsTheTargetsFront", true, kZAlongX, G3D::Vector3(5, 2, 0), 180, 0}),
    [](const testing::TestParamInfo<OrientationCase>& testCase) { return testCase.param.name; });

} // namespace

namespace {

// Boxes seen head-on: the first wholly left of the second on screen.
TEST(Property, RelativePositionMeasuresTheShareBeyondTheReferenceEdge) {
    auto camera = OrvaneTest::aimedCamera(G3D::Vector3(0, 0, 10), G3D::Vector3(0, 0, 0));
    auto left = std::make_shared<Orvane::TargetAABB>("left", nullptr);
    auto right = std::make_shared<Orvane::TargetAABB>("right", nullptr);
    // Both boxes share their y and z ranges and differ only in x, so on screen their upper and
    // lower edges line up.
    left->setBoundingVolume(G3D::AABox(G3D::Vector3(-4, -0.5f, -0.5f), G3D::Vector3(-3, 0.5f, 0.5f)));
    right->setBoundingVolume(G3D::AABox(G3D::Vector3(0, -0.5f, -0.5f), G3D::Vector3(1, 0.5f, 0.5f)));
    // Rendering has to come before the comparison and the value calls, which depend on the screen
    // results it produces.
    left->render(camera.get());
    right->render(camera.get());
    // The expected shares hold only if the boxes do not overlap horizontally, so a failure here
    // ends the test.
    ASSERT_LT(left->screenRect.x1(), right->screenRect.x0());

    const float x[2] = {0.0f, 1.0f}, y[2] = {0.0f, 1.0f};
    // The first box lies wholly left of the second, giving a share of 1 for LEFT_OF and 0 for
    // RIGHT_OF. It reaches neither above nor below the second, so those shares are 0 as well.
    const std::vector<std::pair<Orvane::RelativePositionMode, float>> expected = {
        {Orvane::LEFT_OF, 1.0f}, {Orvane::RIGHT_OF, 0.0f}, {Orvane::ABOVE, 0.0f}, {Orvane::BELOW, 0.0f}};
    for (const auto& [mode, share] : expected) {
        Orvane::RelativePositionProperty p;
        p.mode = mode;
        p.setSatFunc(1.0f, x, y, 2);
        p.targets.append(left);
        p.targets.append(right);
        // The aligned edges may differ by rounding and leave a tiny share above or below, hence a
        // tolerance instead of an exact match.
        EXPECT_NEAR(p.value(camera.get()), share, 1e-5f) << "mode " << mode;
    }
}

} // namespace
