// The projection, the inverse frame map and the rectangle clip run for every box corner of every
// evaluation, so they precompute what they can and take shortcuts. These tests hold each of them to
// the direct formula, bit for bit, over seeded random inputs: a shortcut may make them faster, never
// change a value.

#include "G3D/Camera.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/Matrix3.h"
#include "G3D/Projection.h"
#include "G3D/Rect2D.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using G3D::Array;
using G3D::Rect2D;
using G3D::Vector2;
using G3D::Vector3;

namespace {

// Comparing the bytes tells 0.0f from -0.0f, which == treats as equal. Two NaNs match whatever
// their bits, since their sign and payload carry no result worth keeping.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

::testing::AssertionResult sameBits(const Vector3& expected, const Vector3& actual) {
    if (sameBits(expected.x, actual.x) && sameBits(expected.y, actual.y) && sameBits(expected.z, actual.z)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "expected " << ::testing::PrintToString(expected) << ", got "
                                         << ::testing::PrintToString(actual);
}

::testing::AssertionResult sameBits(const Array<Vector2>& expected, const Array<Vector2>& actual) {
    // The sizes are compared first, so that the loop below can index both arrays. Points must also
    // come in the same order, starting from the same vertex.
    if (expected.size() != actual.size()) {
        return ::testing::AssertionFailure()
               << expected.size() << " points expected, " << actual.size() << " clipped";
    }
    for (int i = 0; i < expected.size(); ++i) {
        if (!sameBits(expected[i].x, actual[i].x) || !sameBits(expected[i].y, actual[i].y)) {
            return ::testing::AssertionFailure()
                   << "point " << i << ": expected " << ::testing::PrintToString(expected[i]) << ", got "
                   << ::testing::PrintToString(actual[i]);
        }
    }
    return ::testing::AssertionSuccess();
}

// Projection::projectUnit written out: the half-angle tangent and the depth row from the current
// settings at every call.
Vector3 directProjectUnit(const G3D::Projection& projection, const Vector3& p, const Rect2D& viewport) {
    // Tangent of half the field of view, which belongs to the vertical or the horizontal
    // direction; the other one follows from the aspect ratio. With t = 1 on a 200 by 100 viewport,
    // a vertical angle gives tanX = 2 and tanY = 1, a horizontal one tanX = 1 and tanY = 0.5.
    const float t = std::tan(projection.fieldOfViewAngle() * 0.5f);
    const float aspect = viewport.width() / viewport.height();
    const bool vertical = projection.fieldOfViewDirection() == G3D::VERTICAL;
    const float tanX = vertical ? t * aspect : t;
    const float tanY = vertical ? t : t / aspect;
    // Distance in front of the camera: negative for a point behind it and zero in its plane, where
    // the divisions below give infinities or NaN. Those results are compared like the others.
    const float w = -p.z;
    const float n = -projection.nearPlaneZ();
    const float f = -projection.farPlaneZ();
    // With an infinite far distance the general formulas would divide infinity by infinity and
    // give NaN, so their limits are used: a = -1 and b = -2n. For n = 0.15 and f = 150, a is about
    // -1.002 and b about -0.3003, which takes z = -0.15 to -1 and z = -150 to 1.
    const float a = std::isinf(f) ? -1.0f : (f + n) / (n - f);
    const float b = std::isinf(f) ? -2.0f * n : 2.0f * f * n / (n - f);
    // The order of the operations is part of the expected value. Multiplying by a reciprocal
    // instead of dividing twice can round differently and would no longer match bit for bit.
    return Vector3(p.x / tanX / w, -p.y / tanY / w, (a * p.z + b) / w);
}

// rotationᵀ × (p − translation) with the transpose written out.
Vector3 directPointToObjectSpace(const G3D::CoordinateFrame& frame, const Vector3& p) {
    // For a rotation the transpose is the inverse. Each result coordinate is the dot product of
    // one column, an axis of the frame, with the offset from its origin. The terms are added from
    // left to right, and another grouping could change the last bit.
    const G3D::Matrix3& r = frame.rotation;
    const Vector3 d = p - frame.translation;
    return Vector3(r[0][0] * d.x + r[1][0] * d.y + r[2][0] * d.z,
                   r[0][1] * d.x + r[1][1] * d.y + r[2][1] * d.z,
                   r[0][2] * d.x + r[1][2] * d.y + r[2][2] * d.z);
}

// Sutherland–Hodgman against x ≥ min.x, x ≤ max.x, y ≥ min.y, y ≤ max.y, one edge at a time.
Array<Vector2> directClip(const Rect2D& rect, const Array<Vector2>& polygon) {
    if (rect.isEmpty()) {
        return {};
    }
    Array<Vector2> in = polygon;
    for (int edge = 0; edge < 4; ++edge) {
        // Edges 0 and 1 bound x, 2 and 3 bound y. The sign turns an upper bound into a lower one,
        // so that one comparison serves all four: edge 1 tests -x >= -max.x, which is x <= max.x.
        const int axis = edge / 2;
        const float sign = edge % 2 == 0 ? 1.0f : -1.0f;
        const float bound = edge == 0   ? rect.min.x
                            : edge == 1 ? rect.max.x
                            : edge == 2 ? rect.min.y
                                        : rect.max.y;
        // Points on the edge count as inside. A NaN coordinate fails the comparison and so counts
        // as outside.
        auto inside = [&](const Vector2& p) { return sign * p[axis] >= sign * bound; };
        // Called for a side whose ends lie on different sides of the edge, so for ordinary numbers
        // the divisor is not zero. From x = 0.5 to x = 1.5 with the bound at 1, t is 0.5.
        auto crossing = [&](const Vector2& a, const Vector2& b) {
            const float t = (bound - a[axis]) / (b[axis] - a[axis]);
            Vector2 p = a + (b - a) * t;
            // Sets the coordinate to the exact bound, since the interpolated one may be off by a
            // rounding error and then fall outside the rectangle.
            p[axis] = bound;
            return p;
        };
        Array<Vector2> out;
        for (int i = 0; i < in.size(); ++i) {
            // The first vertex is paired with the last, which closes the outline. An empty polygon
            // never enters the loop, so size() - 1 is not used as an index then.
            const Vector2& prev = in[i == 0 ? in.size() - 1 : i - 1];
            const Vector2& cur = in[i];
            // The crossing lies before the current vertex on the outline, so it has to be appended
            // first. A side that enters adds both points, one that leaves adds the crossing alone.
            if (inside(cur) != inside(prev)) {
                out.append(crossing(prev, cur));
            }
            if (inside(cur)) {
                out.append(cur);
            }
        }
        in = out;
    }
    return in;
}

// Random inputs from a seeded engine, so that a failing view or trial can be reproduced. All draws
// advance the same engine: adding or moving one changes the inputs that follow. The exact numbers
// may differ between standard libraries, which does no harm because both results are computed from
// the same input.
class Draw {
public:
    explicit Draw(unsigned seed) : engine_(seed) {}
    float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(engine_); }
    int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(engine_); }
    Vector3 point(float extent) {
        return Vector3(uniform(-extent, extent), uniform(-extent, extent), uniform(-extent, extent));
    }

private:
    std::minstd_rand engine_;
};

TEST(FastPathEquivalence, ProjectUnitMatchesTheDirectFormulaWhateverTheOrderOfSettings) {
    Draw draw(7);
    const float inf = std::numeric_limits<float>::infinity();
    for (int view = 0; view < 300; ++view) {
        // The divisors below leave different settings out: view 60 keeps all the defaults, while
        // view 35 sets the near plane only after the field of view and the far plane. A value
        // precomputed in one setter and not refreshed by another would show up here.
        G3D::Projection projection;
        // Settings in varying order and some left at their defaults: what is kept must follow each.
        if (view % 5 != 0) {
            projection.setNearPlaneZ(-draw.uniform(0.01f, 2.0f));
        }
        if (view % 3 != 0) {
            // The angle stays below π, so the tangent of its half is finite and positive.
            projection.setFieldOfView(draw.uniform(0.05f, 3.1f),
                                      draw.chance(0.5) ? G3D::VERTICAL : G3D::HORIZONTAL);
        }
        if (view % 4 != 0) {
            // The far distance is at least 5 and the near one at most about 2, so n - f in the
            // direct formula cannot become zero.
            projection.setFarPlaneZ(draw.chance(0.2) ? -inf : -draw.uniform(5.0f, 1000.0f));
        }
        if (view % 7 == 0) {
            projection.setNearPlaneZ(-draw.uniform(0.01f, 2.0f));
        }
        const Rect2D viewport =
            Rect2D::xywh(0.0f, 0.0f, draw.uniform(1.0f, 2000.0f), draw.uniform(1.0f, 2000.0f));
        for (int k = 0; k < 20; ++k) {
            // Mostly in front, some behind the camera and some in its plane.
            Vector3 p = draw.point(50.0f);
            if (k == 0) {
                // Puts the first point of each view in the camera's plane, where w is zero; a
                // random z would practically never hit it.
                p.z = 0.0f;
            }
            ASSERT_TRUE(
                sameBits(directProjectUnit(projection, p, viewport), projection.projectUnit(p, viewport)))
                << "view " << view << ", point " << k;
        }
    }
}

TEST(FastPathEquivalence, CameraProjectionAndInverseFrameMatchTheDirectFormulas) {
    Draw draw(11);
    for (int view = 0; view < 300; ++view) {
        G3D::Camera camera;
        camera.setPosition(draw.point(30.0f));
        camera.lookAt(draw.point(30.0f), Vector3::unitY());
        camera.setFieldOfView(draw.uniform(0.1f, 2.5f), G3D::VERTICAL);
        const Rect2D viewport = Rect2D::xywh(0.0f, 0.0f, 800.0f, draw.uniform(100.0f, 1200.0f));
        for (int k = 0; k < 20; ++k) {
            const Vector3 p = draw.point(40.0f);
            // The direct object-space point feeds the direct projection, so the camera's one-step
            // path from world space is held to both formulas in sequence.
            const Vector3 local = directPointToObjectSpace(camera.coordinateFrame(), p);
            ASSERT_TRUE(sameBits(local, camera.coordinateFrame().pointToObjectSpace(p)));
            ASSERT_TRUE(sameBits(directProjectUnit(camera.projection(), local, viewport),
                                 camera.projectUnit(p, viewport)));
        }
    }
}

struct ClipCase {
    const char* name;
    float low; // the polygon's points are drawn in [low, high]²
    float high;
    int minPoints;
    int maxPoints;
};

class ClipEquivalence : public ::testing::TestWithParam<ClipCase> {};

// Random polygons (not necessarily simple or convex) against random rectangles, also clipped in
// place; some hold a NaN point.
TEST_P(ClipEquivalence, ClipMatchesEdgeByEdgeSutherlandHodgman) {
    const ClipCase& c = GetParam();
    Draw draw(23);
    for (int trial = 0; trial < 400; ++trial) {
        // Half of the trials use the unit square. In the others min is at most about 0.4 and max
        // at least 0.6, so the rectangle is never inverted.
        const Rect2D rect = trial % 2 == 0
                                ? Rect2D::xyxy(0.0f, 0.0f, 1.0f, 1.0f)
                                : Rect2D::xyxy(draw.uniform(-0.2f, 0.4f), draw.uniform(-0.2f, 0.4f),
                                               draw.uniform(0.6f, 1.2f), draw.uniform(0.6f, 1.2f));
        Array<Vector2> polygon;
        const int n = draw.integer(c.minPoints, c.maxPoints);
        for (int i = 0; i < n; ++i) {
            polygon.append(Vector2(draw.uniform(c.low, c.high), draw.uniform(c.low, c.high)));
        }
        // Happens in 11 of the 400 trials. It needs at least one point, so minPoints must not be
        // 0.
        if (trial % 37 == 0) {
            polygon[draw.integer(0, n - 1)].y = NAN;
        }
        // Has to be computed before the clip in place below, which overwrites the polygon.
        const Array<Vector2> expected = directClip(rect, polygon);
        Array<Vector2> clipped;
        rect.clip(polygon, clipped);
        ASSERT_TRUE(sameBits(expected, clipped)) << "trial " << trial;
        rect.clip(polygon, polygon);
        ASSERT_TRUE(sameBits(expected, polygon)) << "trial " << trial << ", clipped in place";
    }
}

// The case names fit the unit square. A random rectangle may start at 0.4 and so cut a polygon of
// WhollyInside, whereas WhollyOutside starts at 1.3, beyond any rectangle drawn here.
INSTANTIATE_TEST_SUITE_P(Polygons, ClipEquivalence,
                         ::testing::Values(ClipCase{"WhollyInside", 0.25f, 0.55f, 1, 8},
                                           ClipCase{"Straddling", -0.5f, 1.5f, 3, 8},
                                           ClipCase{"WhollyOutside", 1.3f, 3.0f, 3, 6},
                                           // More points than the clip keeps on the stack.
                                           ClipCase{"ManyPointsStraddling", -0.5f, 1.5f, 17, 40}),
                         orvane_test::CaseName());

} // namespace
