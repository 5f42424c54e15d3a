/*
 * Checks what a box target reports about its place on screen against values worked out from simple
 * camera positions. A box is set first, which also derives the bounding sphere; render then
 * projects and clips its outline, leaving an area and a rectangle on the target. framing reads
 * that stored result, so it depends on an earlier render, while inScreen works from the box and
 * the camera without one. The last tests measure angles between a direction and an axis of the
 * target's frame.
 */
#include "TargetAABB.h"

#include "AimedCamera.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

using G3D::Vector3;

const G3D::AABox kUnitBox(Vector3(-1, -1, -1), Vector3(1, 1, 1));

// The returned target has its box set but has not been rendered, so tests that look at screen data
// must call render themselves.
Orvane::TargetAABB boxTarget(const G3D::AABox& box) {
    Orvane::TargetAABB target("box", nullptr);
    target.setBoundingVolume(box);
    return target;
}

TEST(TargetAABB, StartsWithoutBoxOrScreenData) {
    int owner = 0;
    Orvane::TargetAABB target("desk", &owner);
    EXPECT_EQ(target.name, "desk");
    EXPECT_EQ(target.userData, &owner);
    EXPECT_TRUE(target.box.isEmpty());
    EXPECT_TRUE(target.screenRect.isEmpty());
    EXPECT_EQ(target.boundingSphere.radius, 0.0f);
    EXPECT_EQ(target.boundingSphere.center, Vector3::zero());
    EXPECT_EQ(target.weight, 0.0f);
}

TEST(TargetAABB, SetBoundingVolumeStoresTheBoxAndItsSphere) {
    Orvane::TargetAABB target("desk", nullptr);
    target.setBoundingVolume(G3D::AABox(Vector3(0, 0, 0), Vector3(2, 4, 4)));
    EXPECT_EQ(target.box.high(), Vector3(2, 4, 4));
    EXPECT_EQ(target.boundingSphere.center, Vector3(1, 2, 2));
    // The radius is half the diagonal: sqrt(2*2 + 4*4 + 4*4) / 2 = 6 / 2 = 3.
    EXPECT_FLOAT_EQ(target.boundingSphere.radius, 3.0f);

    // An empty box has NaN corners, so its sphere cannot come from the half diagonal; the radius
    // has to return to 0.
    target.setBoundingVolume(G3D::AABox());
    EXPECT_TRUE(target.box.isEmpty());
    EXPECT_EQ(target.boundingSphere.radius, 0.0f);
}

// From (0, 0, 5) the box shows its +z face at distance 4: with a vertical field of view of 60° and
// aspect 4:3 that face spans 1 / (4 tan 30°) of the screen's height and 3/4 of that of its width,
// an area of 9/64.
TEST(TargetAABBRender, FrontFaceProjectsToItsPerspectiveSize) {
    auto camera = OrvaneTest::aimedCamera(Vector3(0, 0, 5), Vector3::zero(), 60.0f);
    auto target = boxTarget(kUnitBox);

    target.render(camera.get());

    // The eye is beyond the box on z alone, so the outline is the four corners of one face, and
    // none of them needs clipping.
    EXPECT_EQ(target.numProjectedVertices, 4);
    EXPECT_EQ(target.clippedPolygon.size(), 4);
    EXPECT_NEAR(target.screenArea, 9.0f / 64.0f, 1e-5f);
    // The face reaches 1 unit from the axis where the view reaches 4 tan 30° = 2.309, which makes
    // the half height 0.5 / 2.309 = 0.2165 and the half width 0.1624.
    const float halfHeight = 0.5f / (4.0f * std::tan(3.1415927f / 6.0f));
    const float halfWidth = halfHeight * 0.75f;
    EXPECT_NEAR(target.screenRect.x0(), 0.5f - halfWidth, 1e-5f);
    EXPECT_NEAR(target.screenRect.x1(), 0.5f + halfWidth, 1e-5f);
    EXPECT_NEAR(target.screenRect.y0(), 0.5f - halfHeight, 1e-5f);
    EXPECT_NEAR(target.screenRect.y1(), 0.5f + halfHeight, 1e-5f);
}

// Screen v grows upwards: a box above the view axis lands in the upper half, one to the right in
// the right half.
TEST(TargetAABBRender, ScreenSpaceHasItsOriginBottomLeft) {
    auto camera = OrvaneTest::aimedCamera(Vector3(0, 0, 10), Vector3::zero(), 60.0f);
    auto upperRight = boxTarget(G3D::AABox(Vector3(1, 1, -0.5f), Vector3(2, 2, 0.5f)));

    upperRight.render(camera.get());

    // x0 and y0 are the left and bottom edges, so the whole box, not just its middle, must lie in
    // the upper right quarter.
    EXPECT_GT(upperRight.screenRect.x0(), 0.5f);
    EXPECT_GT(upperRight.screenRect.y0(), 0.5f);
    EXPECT_GT(upperRight.screenArea, 0.0f);
}

TEST(TargetAABBRender, SilhouetteLargerThanTheScreenIsClippedToIt) {
    // The front face is 0.5 away, where the view reaches only about 0.29 up and down, far less
    // than the 5 units of the face.
    auto camera = OrvaneTest::aimedCamera(Vector3(0, 0, 1.5f), Vector3::zero(), 60.0f);
    auto target = boxTarget(G3D::AABox(Vector3(-5, -5, -1), Vector3(5, 5, 1)));

    target.render(camera.get());

    EXPECT_NEAR(target.screenArea, 1.0f, 1e-6f);
    EXPECT_EQ(target.screenRect, G3D::Rect2D::xyxy(0, 0, 1, 1));
    // The clipped outline fills the screen, so a strip a quarter of the screen wide holds 0.25 of
    // it.
    EXPECT_NEAR(target.framing(camera.get(), G3D::Rect2D::xyxy(0, 0, 0.25f, 1)), 0.25f, 1e-5f);
}

// No silhouette at all, or none on screen: the measures read as nothing shown.
struct HiddenCase {
    std::string name;
    friend void PrintTo(const HiddenCase& c, std::ostream* os) { *os << c.name; }
    Vector3 eye;
    G3D::AABox box;
    // The outline can be missing (0) or exist entirely off screen. The box beside the view shows
    // two faces to the eye and so has 6 vertices, none of them visible.
    int silhouetteVertices;
};

class TargetAABBNothingShown : public testing::TestWithParam<HiddenCase> {};

TEST_P(TargetAABBNothingShown, HasNoAreaNoRectangleAndNoFraming) {
    auto camera = OrvaneTest::aimedCamera(GetParam().eye, Vector3(0, 0, -20), 60.0f);
    auto target = boxTarget(GetParam().box);
    // A first render elsewhere leaves data that must not survive.
    auto before = OrvaneTest::aimedCamera(Vector3(0, 0, 5), Vector3::zero());
    target.setBoundingVolume(kUnitBox);
    target.render(before.get());
    // Without a visible first render, the zeros checked below could be left from construction and
    // would prove nothing.
    ASSERT_GT(target.screenArea, 0.0f);
    target.setBoundingVolume(GetParam().box);

    target.render(camera.get());

    EXPECT_EQ(target.numProjectedVertices, GetParam().silhouetteVertices);
    EXPECT_EQ(target.screenArea, 0.0f);
    EXPECT_EQ(target.screenRect, G3D::Rect2D::xyxy(0, 0, 0, 0));
    EXPECT_EQ(target.screenRect.width(), 0.0f);
    // With no visible area the share would be 0 / 0, so framing has to return a plain 0 here.
    EXPECT_EQ(target.framing(camera.get(), G3D::Rect2D::xyxy(0, 0, 1, 1)), 0.0f);
    EXPECT_EQ(target.inScreen(camera.get()), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, TargetAABBNothingShown,
                         testing::Values(HiddenCase{"EyeInsideTheBox", Vector3(0, 0, 0),
                                                    G3D::AABox(Vector3(-30, -30, -30), Vector3(30, 30, 30)),
                                                    0},
                                         HiddenCase{"BoxBesideTheView", Vector3(0, 0, 5),
                                                    G3D::AABox(Vector3(40, -1, -21), Vector3(42, 1, -19)), 6},
                                         HiddenCase{"EmptyBox", Vector3(0, 0, 5), G3D::AABox(), 0}),
                         orvane_test::CaseName());

struct InScreenCase {
    std::string name;
    friend void PrintTo(const InScreenCase& c, std::ostream* os) { *os << c.name; }
    G3D::AABox box;
    // Each corner inside the frustum counts 0.1 and the centre 0.2, so a wholly visible box
    // reaches 8 * 0.1 + 0.2 = 1.
    float expected;
};

class TargetAABBInScreen : public testing::TestWithParam<InScreenCase> {};

// Camera at (0, 0, 5) looking down −z, 60° vertical field of view.
TEST_P(TargetAABBInScreen, CountsCornersAndCentreInsideTheFrustum) {
    auto camera = OrvaneTest::aimedCamera(Vector3(0, 0, 5), Vector3::zero(), 60.0f);
    auto target = boxTarget(GetParam().box);
    // There is no render before this call; the result comes from the box and the camera's frustum.
    EXPECT_FLOAT_EQ(target.inScreen(camera.get()), GetParam().expected);
}

// In FourCornersAndCentre the corners at z = -1 are 6 away, where the view reaches 3.46 up, and
// count. Those at z = 4 are 1 away, where it reaches only 0.58, and do not. With the centre that
// makes 4 * 0.1 + 0.2 = 0.6.
INSTANTIATE_TEST_SUITE_P(
    Cases, TargetAABBInScreen,
    testing::Values(
        InScreenCase{"WholeBoxHeldAtOne", kUnitBox, 1.0f},
        InScreenCase{"OnlyTheCentre", G3D::AABox(Vector3(-10, -10, -1), Vector3(10, 10, 1)), 0.2f},
        InScreenCase{"OneCorner", G3D::AABox(Vector3(0.5f, 0.5f, -1), Vector3(20, 20, 10)), 0.1f},
        InScreenCase{"FourCornersAndCentre", G3D::AABox(Vector3(-1, -1, -1), Vector3(1, 1, 4)), 0.6f},
        InScreenCase{"BehindTheCamera", G3D::AABox(Vector3(-1, -1, 7), Vector3(1, 1, 9)), 0.0f},
        InScreenCase{"EmptyBox", G3D::AABox(), 0.0f}),
    orvane_test::CaseName());

struct FramingCase {
    std::string name;
    friend void PrintTo(const FramingCase& c, std::ostream* os) { *os << c.name; }
    G3D::Rect2D rect;
    float expected;
};

class TargetAABBFraming : public testing::TestWithParam<FramingCase> {};

// The front view of the unit box is centred on the screen, symmetric about u = 0.5 and v = 0.5.
TEST_P(TargetAABBFraming, SharesTheVisibleAreaInsideTheRectangle) {
    auto camera = OrvaneTest::aimedCamera(Vector3(0, 0, 5), Vector3::zero(), 60.0f);
    auto target = boxTarget(kUnitBox);
    target.render(camera.get());
    EXPECT_NEAR(target.framing(camera.get(), GetParam().rect), GetParam().expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetAABBFraming,
    testing::Values(FramingCase{"WholeScreen", G3D::Rect2D::xyxy(0, 0, 1, 1), 1.0f},
                    FramingCase{"LeftHalf", G3D::Rect2D::xyxy(0, 0, 0.5f, 1), 0.5f},
                    FramingCase{"LowerLeftQuarter", G3D::Rect2D::xyxy(0, 0, 0.5f, 0.5f), 0.25f},
                    FramingCase{"AwayFromTheBox", G3D::Rect2D::xyxy(0, 0, 0.1f, 0.1f), 0.0f},
                    FramingCase{"EmptyRectangle", G3D::Rect2D(), 0.0f}),
    orvane_test::CaseName());

TEST(TargetAABBFraming, UsesTheLastRenderNotTheCurrentView) {
    auto camera = OrvaneTest::aimedCamera(Vector3(0, 0, 5), Vector3::zero(), 60.0f);
    auto target = boxTarget(kUnitBox);
    target.render(camera.get());
    // Turned away without rendering again: still the data of the last render.
    auto away = OrvaneTest::aimedCamera(Vector3(0, 0, 5), Vector3(0, 0, 10), 60.0f);
    // The camera passed here faces away from the box, yet half the area is still reported. After
    // moving a camera or a box, render has to run again before framing.
    EXPECT_NEAR(target.framing(away.get(), G3D::Rect2D::xyxy(0, 0, 0.5f, 1)), 0.5f, 1e-5f);
}

TEST(TargetAngle, MeasuresFromTheChosenLocalAxis) {
    Orvane::TargetAABB target("t", nullptr);
    target.frame.rotation = G3D::Matrix3::fromAxisAngle(Vector3::unitZ(), 3.1415927f / 2.0f);
    // Column 1 is the local y axis in world space. After the quarter turn about z it points along
    // world -x, while local x points along world +y.
    const Vector3 localY = target.frame.rotation.column(1);
    // An arc cosine is steep near 1 and -1: a cosine short of 1 by 1e-7 already gives an angle of
    // about 4.5e-4. Hence the wider tolerance at 0 and pi than at the right angle.
    EXPECT_NEAR(target.angle(localY, Vector3::Y_AXIS), 0.0f, 1e-3f);
    EXPECT_NEAR(target.angle(-localY, Vector3::Y_AXIS), 3.1415927f, 1e-3f);
    EXPECT_NEAR(target.angle(localY, Vector3::X_AXIS), 3.1415927f / 2.0f, 1e-5f);
    EXPECT_NEAR(target.angle(target.frame.rotation.column(2), Vector3::Z_AXIS), 0.0f, 1e-3f);
}

// A unit vector's dot product with itself can round to just above 1 in float; the angle must
// still be 0, not NaN.
TEST(TargetAngle, ParallelUnitVectorsGiveZeroDespiteRounding) {
    const Vector3 direction = Vector3(1, 16, 7).direction();
    // The case is meaningful only if the product really exceeds 1, so the test stops here on a
    // platform that rounds differently.
    ASSERT_GT(direction.dot(direction), 1.0f) << "the rounding this test relies on did not occur";
    Orvane::TargetAABB target("t", nullptr);
    // Writing the same vector into column 1 makes the local y axis equal to the direction bit for
    // bit, which reproduces the product checked above.
    target.frame.rotation.setColumn(1, direction);
    EXPECT_EQ(target.angle(direction, Vector3::Y_AXIS), 0.0f);
    // The opposite direction pushes the product just below -1, so the lower end of the range needs
    // limiting as well.
    EXPECT_FLOAT_EQ(target.angle(-direction, Vector3::Y_AXIS), 3.1415927f);
}

} // namespace
