/*
 * Checks signed polygon areas: a vertex list goes through computeArea, and counter-clockwise order
 * must give a positive area, clockwise order a negative one, and fewer than three vertices zero.
 */
#include "PolygonUtils.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct AreaCase {
    std::string name;
    friend void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.name; }
    G3D::Array<G3D::Vector2> polygon;
    float area;
};

class PolygonArea : public testing::TestWithParam<AreaCase> {};

TEST_P(PolygonArea, KeepsTheSignOfTheWinding) {
    EXPECT_FLOAT_EQ(Orvane::PolygonUtils::computeArea(GetParam().polygon), GetParam().area);
}

// OffsetTriangle has two legs of length 2, so its area is 2 * 2 / 2 = 2. Hexagon is a 2 by 2
// square plus two side triangles of area 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PolygonArea,
    testing::Values(AreaCase{"UnitSquareCounterClockwise", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.0f},
                    AreaCase{"UnitSquareClockwise", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, -1.0f},
                    AreaCase{"Empty", {}, 0.0f}, AreaCase{"SinglePoint", {{0.3f, 0.7f}}, 0.0f},
                    AreaCase{"Segment", {{0, 0}, {1, 1}}, 0.0f},
                    AreaCase{"OffsetTriangle", {{2, 3}, {4, 3}, {2, 5}}, 2.0f},
                    AreaCase{"Hexagon", {{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}, {-1, 1}}, 6.0f}),
    orvane_test::CaseName());

} // namespace
