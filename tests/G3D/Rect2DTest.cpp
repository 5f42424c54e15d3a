/*
 * Checks the extent of rectangles and the clipping of polygons to them. Clipped outlines are
 * compared as cycles, so the vertex at which the result starts does not matter, but its direction
 * does. A signed area makes that direction visible as a number.
 */
#include "G3D/Rect2D.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using G3D::Array;
using G3D::Rect2D;
using G3D::Vector2;

namespace {

// Sums a term for each side, including the one from the last vertex to the first. The unit square
// from square() gives (1 - 0) * (1 + 1) = 2 from its top side and 0 from the others, so the area
// is 1. The reversed order gives -1, and an empty polygon 0.
float signedArea(const Array<Vector2>& p) {
    float a = 0;
    for (int i = 0; i < p.size(); ++i) {
        const Vector2& u = p[i];
        const Vector2& v = p[(i + 1) % p.size()];
        a += (u.x - v.x) * (u.y + v.y);
    }
    return 0.5f * a;
}

Array<Vector2> square(float x0, float y0, float x1, float y1) {
    return Array<Vector2>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Same outline up to the choice of first vertex.
bool sameCycle(const Array<Vector2>& expected, const Array<Vector2>& actual) {
    if (expected.size() != actual.size()) {
        return false;
    }
    // Two empty outlines match. The loop below would not run for them and the function would
    // return false.
    if (expected.size() == 0) {
        return true;
    }
    // Tries each vertex of the actual outline as the partner of the first expected one. The step
    // is always forwards, so an outline walked the other way does not match.
    for (int shift = 0; shift < actual.size(); ++shift) {
        bool all = true;
        for (int i = 0; i < expected.size() && all; ++i) {
            all = orvane_test::nearlyEqual(expected[i].x, actual[(i + shift) % actual.size()].x) &&
                  orvane_test::nearlyEqual(expected[i].y, actual[(i + shift) % actual.size()].y);
        }
        if (all) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(Rect2D, EmptyByDefaultWithZeroWidthAndHeight) {
    const Rect2D r;
    EXPECT_TRUE(r.isEmpty());
    EXPECT_EQ(r.width(), 0.0f);
    EXPECT_EQ(r.height(), 0.0f);
    // Only one NaN corner is not the empty rectangle: its extent is undefined.
    const Rect2D half(Vector2(0, 0), Vector2::nan());
    EXPECT_TRUE(std::isnan(half.width()));
    EXPECT_EQ(Rect2D::xyxy(1, 2, 4, 8).width(), 3.0f);
    EXPECT_EQ(Rect2D::xyxy(1, 2, 4, 8).height(), 6.0f);
}

namespace {

struct PolygonClipCase {
    const char* name;
    Array<Vector2> polygon;
    Array<Vector2> expected; // up to rotation of the first vertex
};

class Rect2DClip : public testing::TestWithParam<PolygonClipCase> {};

} // namespace

TEST_P(Rect2DClip, CutsToTheUnitSquare) {
    const PolygonClipCase& c = GetParam();
    Array<Vector2> out;
    Rect2D::xyxy(0, 0, 1, 1).clip(c.polygon, out);
    EXPECT_TRUE(sameCycle(c.expected, out)) << "got " << out.size() << " vertices";
}

// Covering loses all its own vertices and gets the corners of the square instead. In
// TriangleCorner the long side runs along x + y = -0.5 and misses the square, so three vertices
// become the four of a smaller square.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rect2DClip,
    testing::Values(PolygonClipCase{"Inside", square(0.2f, 0.2f, 0.8f, 0.8f), square(0.2f, 0.2f, 0.8f, 0.8f)},
                    PolygonClipCase{"OverRightEdge", square(0.5f, 0.25f, 1.5f, 0.75f),
                                    square(0.5f, 0.25f, 1.0f, 0.75f)},
                    PolygonClipCase{"Covering", square(-1, -1, 2, 2), square(0, 0, 1, 1)},
                    PolygonClipCase{"Outside", square(2, 2, 3, 3), Array<Vector2>()},
                    PolygonClipCase{"TriangleCorner", Array<Vector2>{{-1, 0.5f}, {0.5f, -1}, {0.5f, 0.5f}},
                                    Array<Vector2>{{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}}},
                    PolygonClipCase{"Empty", Array<Vector2>(), Array<Vector2>()}),
    orvane_test::CaseName());

TEST(Rect2D, ClipKeepsTheOrientation) {
    Array<Vector2> ccw = square(0.5f, 0.5f, 1.5f, 1.5f);
    // The same corners in reverse order, which turns the sign of the area.
    Array<Vector2> cw{ccw[3], ccw[2], ccw[1], ccw[0]};
    Array<Vector2> out;
    const Rect2D unit = Rect2D::xyxy(0, 0, 1, 1);
    unit.clip(ccw, out);
    // The square from 0.5 to 1.5 is cut to 0.5 to 1 on both axes, which leaves 0.5 * 0.5 = 0.25.
    EXPECT_APPROX(0.25f, signedArea(out));
    // The output still holds the first result, which the clip has to replace and not extend.
    unit.clip(cw, out);
    EXPECT_APPROX(-0.25f, signedArea(out));
}

TEST(Rect2D, ClipInPlaceAndToAnEmptyRectangle) {
    Array<Vector2> poly = square(0.5f, 0.25f, 1.5f, 0.75f);
    // Input and output are the same array, so clip must not lose points that it still has to read.
    Rect2D::xyxy(0, 0, 1, 1).clip(poly, poly);
    EXPECT_TRUE(sameCycle(square(0.5f, 0.25f, 1.0f, 0.75f), poly));
    Rect2D().clip(poly, poly);
    EXPECT_EQ(poly.size(), 0);
}
