/*
 * Checks the camera's defaults, the frame built by lookAt, its clip planes and its projection to
 * the unit cube. Expected values are worked out by hand from half-angle tangents and the
 * viewport's aspect ratio. Camera space looks down -Z, so the near and far settings are negative
 * and a visible point has a negative z. Points for the clip planes and projectUnit are given in
 * world space, which makes the camera frame part of what is checked.
 */
#include "G3D/Camera.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using G3D::Camera;
using G3D::Rect2D;
using G3D::Vector3;

namespace {

// Compares the dot product of each pair of columns with the identity: 1 for a column with itself,
// 0 for two different ones. A mirrored frame passes as well, so the caller also checks that the
// determinant is 1.
bool isOrthonormal(const G3D::Matrix3& m) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const float expected = i == j ? 1.0f : 0.0f;
            if (!orvane_test::nearlyEqual(expected, m.column(i).dot(m.column(j)), 1e-5f)) {
                return false;
            }
        }
    }
    return true;
}

// A point is inside when it lies on or in front of each plane, that is normal · p >= distance.
// With no planes the answer is true, so callers assert the plane count first.
bool inside(const G3D::Array<G3D::Plane>& planes, const Vector3& p) {
    for (const G3D::Plane& plane : planes) {
        // Written as a negated >= so that a NaN product counts as outside; a plain < would let it
        // through.
        if (!(plane.normal.dot(p) >= plane.distance)) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(Camera, DefaultsLookDownMinusZWithAHorizontalQuarterTurnFieldOfView) {
    const Camera c;
    EXPECT_EQ(c.position(), Vector3::zero());
    EXPECT_APPROX(Vector3(0, 0, -1), c.viewDirection());
    EXPECT_APPROX(1.5707964f, c.fieldOfViewAngle());
    EXPECT_EQ(c.fieldOfViewDirection(), G3D::HORIZONTAL);
    EXPECT_EQ(c.nearPlaneZ(), -0.15f);
    EXPECT_EQ(c.farPlaneZ(), -150.0f);
}

namespace {

// One lookAt call and the up axis it must give. The up argument is a hint: when it is parallel to
// the view direction it cannot define a frame and another axis takes its place.
struct LookAtCase {
    const char* name;
    Vector3 position;
    Vector3 target;
    Vector3 up;
    Vector3 expectedUp; // the frame's resulting up axis
};

class CameraLookAt : public testing::TestWithParam<LookAtCase> {};

} // namespace

TEST_P(CameraLookAt, BuildsAnOrthonormalFrameFacingTheTarget) {
    const LookAtCase& c = GetParam();
    Camera cam;
    cam.setPosition(c.position);
    cam.lookAt(c.target, c.up);
    const G3D::CoordinateFrame& f = cam.coordinateFrame();
    EXPECT_EQ(f.translation, c.position);
    EXPECT_TRUE(isOrthonormal(f.rotation));
    // Together with orthonormal columns, a determinant of +1 means a rotation without mirroring.
    EXPECT_APPROX(1.0f, f.rotation.determinant());
    EXPECT_APPROX((c.target - c.position).direction(), cam.viewDirection());
    EXPECT_APPROX(c.expectedUp, f.upVector());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraLookAt,
    testing::Values(
        LookAtCase{"Level", Vector3(0, 0, 5), Vector3(0, 0, 0), Vector3::unitY(), Vector3::unitY()},
        // Straight up or down: (1, 0, 0) replaces the up vector.
        LookAtCase{"StraightUp", Vector3(1, 2, 3), Vector3(1, 12, 3), Vector3::unitY(), Vector3::unitX()},
        LookAtCase{"StraightDown", Vector3(0, 5, 0), Vector3(0, -5, 0), Vector3::unitY(), Vector3::unitX()},
        // Along an up vector of (1, 0, 0): its replacement is too close as well, so (0, 1, 0).
        LookAtCase{"AlongXWithUpX", Vector3(0, 0, 0), Vector3(5, 0, 0), Vector3::unitX(), Vector3::unitY()}),
    orvane_test::CaseName());

// A default camera sits at the origin, so target minus position is the zero vector. It has no
// direction, and the NaN from normalising it reaches the axes instead of being replaced by a
// default.
TEST(Camera, LookAtThePositionItselfGivesNaNAxes) {
    Camera cam;
    cam.lookAt(Vector3::zero());
    EXPECT_TRUE(cam.viewDirection().isNaN());
}

namespace {

struct FrustumCase {
    const char* name;
    Vector3 point; // in camera space: the camera sits at (1, 2, 3) looking along +X
    // Whether the point lies within the six planes, with the default near and far distances of
    // 0.15 and 150.
    bool inside;
};

class CameraClipPlanes : public testing::TestWithParam<FrustumCase> {};

} // namespace

// Vertical field of view of 90 degrees on a 200 × 100 viewport: half-angle tangents 2 across, 1 up.
TEST_P(CameraClipPlanes, ClassifyPointsOfAnOrientedCamera) {
    Camera cam;
    // An eye away from the origin and a turned view make both the translation and the rotation
    // matter; planes left in camera space would misplace the points.
    const Vector3 eye(1, 2, 3);
    cam.setPosition(eye);
    cam.lookAt(eye + Vector3::unitX());
    cam.setFieldOfView(1.5707964f, G3D::VERTICAL);
    G3D::Array<G3D::Plane> planes;
    cam.getClipPlanes(Rect2D::xywh(0, 0, 200, 100), planes);
    // A finite far distance gives six planes: four sides, near and far.
    ASSERT_EQ(planes.size(), 6);
    const Vector3 world = cam.coordinateFrame().pointToWorldSpace(GetParam().point);
    EXPECT_EQ(GetParam().inside, inside(planes, world));
}

// The side cases sit just either side of an edge at depth 1, where the half-width is 2 and the
// half-height is 1: x = 1.99 is inside and 2.01 outside. The depth cases do the same around the
// near and far planes.
INSTANTIATE_TEST_SUITE_P(Cases, CameraClipPlanes,
                         testing::Values(FrustumCase{"Centre", Vector3(0, 0, -1), true},
                                         FrustumCase{"NearRightEdge", Vector3(1.99f, 0, -1), true},
                                         FrustumCase{"PastRightEdge", Vector3(2.01f, 0, -1), false},
                                         FrustumCase{"PastLeftEdge", Vector3(-2.01f, 0, -1), false},
                                         FrustumCase{"NearTopEdge", Vector3(0, 0.99f, -1), true},
                                         FrustumCase{"PastTopEdge", Vector3(0, 1.01f, -1), false},
                                         FrustumCase{"PastBottomEdge", Vector3(0, -1.01f, -1), false},
                                         FrustumCase{"TheEyeIsBehindTheNearPlane", Vector3(0, 0, 0), false},
                                         FrustumCase{"BeforeNearPlane", Vector3(0, 0, -0.1f), false},
                                         FrustumCase{"BeforeFarPlane", Vector3(0, 0, -149), true},
                                         FrustumCase{"PastFarPlane", Vector3(0, 0, -151), false},
                                         FrustumCase{"Behind", Vector3(0, 0, 5), false}),
                         orvane_test::CaseName());

// An infinite far distance leaves out the sixth plane, so a point a million units ahead still
// counts as inside.
TEST(Camera, NoFarPlaneWhenFarZIsInfinite) {
    Camera cam;
    cam.setFarPlaneZ(-INFINITY);
    G3D::Array<G3D::Plane> planes;
    cam.getClipPlanes(Rect2D::xywh(0, 0, 100, 100), planes);
    ASSERT_EQ(planes.size(), 5);
    EXPECT_TRUE(inside(planes, Vector3(0, 0, -1e6f)));
}

TEST(Camera, ProjectUnitMapsTheFrustumToMinusOneToOneWithYDown) {
    Camera cam;
    cam.setFieldOfView(1.5707964f, G3D::VERTICAL);
    const Rect2D viewport = Rect2D::xywh(0, 0, 200, 100);
    const Vector3 centre = cam.projectUnit(Vector3(0, 0, -1), viewport);
    EXPECT_APPROX(0.0f, centre.x);
    EXPECT_APPROX(0.0f, centre.y);
    // Top right corner of the view at depth 1: x = 1 and y = −1 (y points down).
    const Vector3 topRight = cam.projectUnit(Vector3(2, 1, -1), viewport);
    EXPECT_APPROX(1.0f, topRight.x);
    EXPECT_APPROX(-1.0f, topRight.y);
    // Depth runs from -1 on the near plane to 1 on the far plane.
    EXPECT_APPROX(-1.0f, cam.projectUnit(Vector3(0, 0, -0.15f), viewport).z);
    EXPECT_APPROX_TOL(1.0f, cam.projectUnit(Vector3(0, 0, -150), viewport).z, 1e-4f);
    // Behind the camera the division by the negative w mirrors the point.
    const Vector3 behind = cam.projectUnit(Vector3(1, 1, 1), viewport);
    // Here w = -z = -1 and the tangents are 2 and 1, so x = 1 / 2 / -1 = -0.5 and y = -1 / 1 / -1
    // = 1. Such a point can land within the unit range, so x and y alone do not tell whether it is
    // visible.
    EXPECT_APPROX(-0.5f, behind.x);
    EXPECT_APPROX(1.0f, behind.y);
}

TEST(Camera, ProjectUnitFollowsTheCameraFrame) {
    Camera cam;
    cam.setPosition(Vector3(10, 0, 0));
    cam.lookAt(Vector3(10, 0, -10));
    const Rect2D viewport = Rect2D::xywh(0, 0, 100, 100);
    // In camera space the point is (1, 0.5, -2). Dividing by the depth of 2 and flipping y gives
    // (0.5, -0.25).
    const Vector3 p = cam.projectUnit(Vector3(11, 0.5f, -2), viewport);
    // Horizontal 90 degrees on a square viewport: tangents 1 both ways.
    EXPECT_APPROX(0.5f, p.x);
    EXPECT_APPROX(-0.25f, p.y);
}

// shared_from_this() needs a shared_ptr that already owns the camera. One on the stack has none,
// so the call throws.
TEST(Camera, SharesOwnershipWithItself) {
    auto cam = std::make_shared<Camera>();
    std::shared_ptr<Camera> again = cam->shared_from_this();
    EXPECT_EQ(again.get(), cam.get());
    Camera onStack;
    EXPECT_THROW((void)onStack.shared_from_this(), std::bad_weak_ptr);
}
