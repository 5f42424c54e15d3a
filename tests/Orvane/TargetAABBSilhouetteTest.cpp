/*
 * Checks the outline that a box target produces for each region an eye outside the box can occupy.
 * A region is a six-bit code, two bits per axis, telling whether the eye lies below or above the
 * box on that axis. For each valid code the test places an eye there, renders, projects the eight
 * corners itself and builds their convex hull as an independent answer. The two outlines must then
 * agree vertex by vertex and in direction.
 */
#include "PolygonUtils.h"
#include "TargetAABB.h"

#include "AimedCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kCodeBits[6] = {1, 2, 4, 8, 16, 32};
const char* const kCodeBitNames[6] = {"NegX", "PosX", "NegY", "PosY", "NegZ", "PosZ"};

// An eye cannot be below and above the box on the same axis, so both bits of a pair rule a code
// out, and 0 means inside the box. That leaves 3 * 3 * 3 - 1 = 26 codes.
bool reachable(int code) {
    return code != 0 && (code & 3) != 3 && (code & 12) != 12 && (code & 48) != 48;
}

// Convex hull, counter-clockwise, without collinear points (Andrew's monotone chain).
std::vector<G3D::Vector2> convexHull(std::vector<G3D::Vector2> points) {
    std::sort(points.begin(), points.end(), [](const G3D::Vector2& a, const G3D::Vector2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    auto cross = [](const G3D::Vector2& o, const G3D::Vector2& a, const G3D::Vector2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<G3D::Vector2> hull(2 * points.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // A cross product that is not clearly positive means a right turn or a nearly straight
        // line, so the middle point is dropped.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 1e-7f) {
            --k;
        }
        hull[k++] = points[i];
    }
    // The way back starts at the second-to-last point, since the last already ends the lower
    // chain. The bound lower keeps this pass from popping points of that chain.
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 1e-7f) {
            --k;
        }
        hull[k++] = points[i];
    }
    // The return pass ends on the starting point again, so the duplicate is cut off.
    hull.resize(k - 1);
    return hull;
}

class SilhouetteRow : public testing::TestWithParam<int> {};

// Seen from anywhere in a code's region, the row must be the outline of the whole projected box:
// the convex hull of all eight projected corners, counter-clockwise.
TEST_P(SilhouetteRow, OutlinesTheProjectedBoxCounterClockwise) {
    const int code = GetParam();
    // The box spans -1 to 1 on each axis. Code 9 (1 + 8) thus puts the eye at (-3.5, 4.2, 0.3).
    const float beyondLow = -3.5f, beyondHigh = 4.2f, within = 0.3f;
    auto coordinate = [&](int lowBit, int highBit) {
        return (code & lowBit) ? beyondLow : (code & highBit) ? beyondHigh : within;
    };
    const G3D::Vector3 eye(coordinate(1, 2), coordinate(4, 8), coordinate(16, 32));
    auto camera = OrvaneTest::aimedCamera(eye, G3D::Vector3(0.1f, -0.2f, 0.05f), 90.0f);
    Orvane::TargetAABB target("box", nullptr);
    target.setBoundingVolume(G3D::AABox(G3D::Vector3(-1, -1, -1), G3D::Vector3(1, 1, 1)));

    target.render(camera.get());

    std::vector<G3D::Vector2> corners;
    for (int i = 0; i < 8; ++i) {
        const G3D::Vector3 p = camera->projectUnit(target.box.corner(i), camera->viewport);
        // Projected y runs downwards and is flipped here, so y = -1 becomes 1, the top of the
        // screen.
        corners.emplace_back((p.x + 1.0f) * 0.5f, (1.0f - p.y) * 0.5f);
    }
    const std::vector<G3D::Vector2> hull = convexHull(corners);
    // These must stop the test on failure, because the loops below index both lists with the same
    // count.
    ASSERT_EQ(target.numProjectedVertices, static_cast<int>(hull.size()));
    ASSERT_EQ(target.projectedVertices.size(), target.numProjectedVertices);
    // Same cyclic sequence: find the hull's first vertex in the silhouette, then walk both.
    const int n = target.numProjectedVertices;
    int start = -1;
    for (int i = 0; i < n; ++i) {
        if ((target.projectedVertices[i] - hull[0]).length() < 1e-5f) {
            start = i;
        }
    }
    ASSERT_GE(start, 0) << "hull vertex missing from the silhouette";
    for (int i = 0; i < n; ++i) {
        EXPECT_LT((target.projectedVertices[(start + i) % n] - hull[i]).length(), 1e-5f) << "vertex " << i;
    }
    EXPECT_GT(Orvane::PolygonUtils::computeArea(target.projectedVertices), 0.0f);
}

std::vector<int> reachableCodes() {
    std::vector<int> codes;
    // The highest valid code sets the upper bit of all three pairs: 2 + 8 + 32 = 42.
    for (int code = 1; code <= 42; ++code) {
        if (reachable(code)) {
            codes.push_back(code);
        }
    }
    return codes;
}

INSTANTIATE_TEST_SUITE_P(AllRegions, SilhouetteRow, testing::ValuesIn(reachableCodes()),
                         [](const testing::TestParamInfo<int>& p) {
                             // Code 9 becomes "Code9NegXPosY"; the number keeps names unique, as
                             // GoogleTest requires.
                             std::string name = "Code" + std::to_string(p.param);
                             for (int b = 0; b < 6; ++b) {
                                 if (p.param & kCodeBits[b]) {
                                     name += kCodeBitNames[b];
                                 }
                             }
                             return name;
                         });

} // namespace
