/*
 * These tests pin down the box type through its corners, bounding sphere, containment,
 * intersection and merging. One rule runs through them: a box with NaN in its corners is empty,
 * contains nothing, yields an empty result from an intersection and is passed over by a merge.
 * Intersection runs from a table of named cases, each tried in both operand orders; the other
 * tests build their boxes in place.
 */
#include "G3D/AABox.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using G3D::AABox;
using G3D::Vector3;

TEST(AABox, DefaultIsEmptyWithNaNCorners) {
    const AABox box;
    EXPECT_TRUE(box.isEmpty());
    EXPECT_TRUE(box.low().isNaN());
    EXPECT_TRUE(box.high().isNaN());
    EXPECT_FALSE(box.contains(Vector3::zero()));
}

TEST(AABox, CornersFollowTheNumberingHighZFirst) {
    const AABox box(Vector3(1, 2, 3), Vector3(4, 5, 6));
    // Index 0 is low x, low y, high z; 1 to 3 go round that face and 4 to 7 repeat the same x and
    // y at low z.
    const Vector3 expected[8] = {{1, 2, 6}, {4, 2, 6}, {4, 5, 6}, {1, 5, 6},
                                 {1, 2, 3}, {4, 2, 3}, {4, 5, 3}, {1, 5, 3}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(box.corner(i), expected[i]) << "corner " << i;
    }
    // An index outside 0 to 7 yields the zero vector and no failure.
    EXPECT_EQ(box.corner(8), Vector3::zero());
    EXPECT_EQ(box.corner(-1), Vector3::zero());
}

TEST(AABox, BoundsSphereHalvesTheDiagonalAndIsZeroForAnEmptyBox) {
    // The diagonal (2, 4, 4) has length sqrt(4 + 16 + 16) = 6, hence radius 3.
    const G3D::Sphere s = AABox(Vector3(0, 0, 0), Vector3(2, 4, 4)).bounds();
    EXPECT_APPROX(Vector3(1, 2, 2), s.center);
    EXPECT_APPROX(3.0f, s.radius);
    EXPECT_EQ(AABox().bounds().radius, 0.0f);
}

TEST(AABox, CornersAreKeptAsGivenSoAnInvertedBoxContainsNothing) {
    const AABox inverted(Vector3(1, 0, 0), Vector3(0, 1, 1));
    EXPECT_EQ(inverted.low(), Vector3(1, 0, 0));
    EXPECT_FALSE(inverted.contains(Vector3(0.5f, 0.5f, 0.5f)));
    const AABox box(Vector3(0, 0, 0), Vector3(10, 10, 10));
    // Both faces count as inside: x = 10 lies on the high one and y = 0 on the low one.
    EXPECT_TRUE(box.contains(Vector3(10, 0, 5)));
    EXPECT_FALSE(box.contains(Vector3(10.0001f, 0, 5)));
}

namespace {

struct IntersectCase {
    const char* name;
    AABox a;
    AABox b;
    AABox expected;
};

class AABoxIntersect : public testing::TestWithParam<IntersectCase> {};

} // namespace

TEST_P(AABoxIntersect, GivesTheOverlap) {
    const IntersectCase& c = GetParam();
    EXPECT_APPROX(c.expected, c.a.intersect(c.b));
    EXPECT_APPROX(c.expected, c.b.intersect(c.a));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AABoxIntersect,
    testing::Values(
        IntersectCase{"Overlapping", AABox(Vector3(0, 0, 0), Vector3(2, 2, 2)),
                      AABox(Vector3(1, -1, 1), Vector3(3, 1, 3)), AABox(Vector3(1, 0, 1), Vector3(2, 1, 2))},
        IntersectCase{"Nested", AABox(Vector3(-10, -10, -10), Vector3(10, 10, 10)),
                      AABox(Vector3(0, 0, 0), Vector3(3, 1, 1)), AABox(Vector3(0, 0, 0), Vector3(3, 1, 1))},
        // Disjoint on x: low is pulled down to the smaller high, a zero-extent slab, never inverted.
        IntersectCase{"DisjointGivesZeroExtent", AABox(Vector3(0, 0, 0), Vector3(1, 1, 1)),
                      AABox(Vector3(2, 0, 0), Vector3(3, 1, 1)), AABox(Vector3(1, 0, 0), Vector3(1, 1, 1))},
        IntersectCase{"EmptyOperandGivesEmpty", AABox(Vector3(0, 0, 0), Vector3(1, 1, 1)), AABox(), AABox()},
        IntersectCase{"PartlyNaNIsEmpty", AABox(Vector3(0, 0, 0), Vector3(1, 1, 1)),
                      AABox(Vector3(0, NAN, 0), Vector3(1, 1, 1)), AABox()}),
    orvane_test::CaseName());

TEST(AABox, MergeLeavesEmptyBoxesOut) {
    // The merge takes the smaller low and the larger high on each axis, so y runs from -1, taken
    // from b, to 1.
    const AABox a(Vector3(0, 0, 0), Vector3(1, 1, 1));
    const AABox b(Vector3(2, -1, 0), Vector3(3, 1, 1));
    EXPECT_APPROX(AABox(Vector3(0, -1, 0), Vector3(3, 1, 1)), a.merge(b));
    EXPECT_APPROX(a, a.merge(AABox()));
    EXPECT_APPROX(a, AABox().merge(a));
    EXPECT_TRUE(AABox().merge(AABox()).isEmpty());
}
