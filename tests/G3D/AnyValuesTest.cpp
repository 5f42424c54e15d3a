/*
 * Checks that values written as text and parsed into an Any are read as vectors and boxes, and
 * that malformed text is rejected with a precise error. Good input goes through parsed() and one
 * of the G3D readers, and the result is compared with a value built directly. Bad input runs as a
 * table of cases, each pairing a text with a reader and the message it must produce. The source
 * name v.any set in parsed() comes back in the errors, so the two places must agree.
 */
#include "G3D/AnyValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using G3D::Any;

namespace {

Any parsed(const std::string& text) {
    Any a;
    a.parse(text, "v.any");
    return a;
}

// Positional and named forms are both covered. In the named form the keys decide, not their order:
// {z = 3, y = 2, x = 1} reads as (1, 2, 3).
TEST(AnyValues, ReadsEveryWrittenForm) {
    EXPECT_EQ(G3D::vector2FromAny(parsed("Vector2(30, 60)")), G3D::Vector2(30, 60));
    EXPECT_EQ(G3D::vector2FromAny(parsed("Point2{x = 30, y = 60}")), G3D::Vector2(30, 60));
    EXPECT_EQ(G3D::vector3FromAny(parsed("Point3(1, -2, 0.5)")), G3D::Vector3(1, -2, 0.5f));
    EXPECT_EQ(G3D::vector3FromAny(parsed("Vector3{z = 3, y = 2, x = 1}")), G3D::Vector3(1, 2, 3));
    EXPECT_EQ(G3D::vector3FromAny(parsed("Vector3::zero()")), G3D::Vector3::zero());
    EXPECT_EQ(G3D::vector3FromAny(parsed("Point3::inf()")), G3D::Vector3(INFINITY, INFINITY, INFINITY));
    // NaN compares unequal to itself, so this result is checked with isNaN() instead of EXPECT_EQ.
    EXPECT_TRUE(G3D::vector3FromAny(parsed("Vector3::nan()")).isNaN());
    // Numbers are read in double precision and stored as floats.
    EXPECT_EQ(G3D::vector3FromAny(parsed("Vector3(0.1, 1e40, -1e-50)")), G3D::Vector3(0.1f, INFINITY, -0.0f));
}

// The corners are not sorted into a minimum and a maximum: a first corner with x = 10 stays low()
// although the second has x = -10. A single point serves as both corners.
TEST(AnyValues, BoxKeepsCornersAsWritten) {
    const G3D::AABox inverted = G3D::aaboxFromAny(parsed("AABox(Vector3(10, 0, 10), Vector3(-10, 5, -10))"));
    EXPECT_EQ(inverted.low(), G3D::Vector3(10, 0, 10));
    EXPECT_EQ(inverted.high(), G3D::Vector3(-10, 5, -10));
    const G3D::AABox point = G3D::aaboxFromAny(parsed("AABox(Point3(1, 2, 3))"));
    EXPECT_EQ(point.low(), G3D::Vector3(1, 2, 3));
    EXPECT_EQ(point.high(), G3D::Vector3(1, 2, 3));
    EXPECT_TRUE(G3D::aaboxFromAny(parsed("AABox::empty()")).isEmpty());
}

struct BadFormCase {
    // Becomes the suffix of the test name, so it must be unique within the suite and made of
    // letters and digits.
    const char* name;
    std::string text;
    std::function<void(const Any&)> read;
    std::string message;
};

class AnyValuesBadForm : public testing::TestWithParam<BadFormCase> {};

TEST_P(AnyValuesBadForm, FailsWithReason) {
    const BadFormCase& c = GetParam();
    try {
        c.read(parsed("\n " + c.text));
        // Without this failure a reader that accepts the bad text would let the case pass.
        ADD_FAILURE() << "read without error";
    } catch (const G3D::ParseError& e) {
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.filename, "v.any");
        EXPECT_EQ(e.line, 2);
    }
}

// These wrappers drop the result, so readers with different return types fit the one function type
// in BadFormCase.
const auto pair = [](const Any& a) { G3D::vector2FromAny(a); };
const auto point = [](const Any& a) { G3D::vector3FromAny(a); };
const auto box = [](const Any& a) { G3D::aaboxFromAny(a); };

INSTANTIATE_TEST_SUITE_P(
    AnyValues, AnyValuesBadForm,
    testing::Values(
        BadFormCase{"PairWithoutName", "(30, 60)", pair, "Parse error: Name must be Vector2 or Point2"},
        BadFormCase{"PairOfNumber", "30", pair, "Parse error: Must have type ARRAY or TABLE"},
        BadFormCase{"PairTooLong", "Vector2(1, 2, 3)", pair,
                    "Parse error while reading the contents of Vector2: Size must be 2"},
        BadFormCase{"PairTableWithoutY", "Point2{x = 1, w = 2}", pair, "Key not found in operator[] lookup."},
        BadFormCase{"PairOfString", "Vector2(1, \"2\")", pair, "Parse error: Must have type NUMBER"},
        BadFormCase{"PointWrongName", "Vector2(1, 2, 3)", point,
                    "Parse error while reading the contents of Vector2: Name must be Vector3 or Point3"},
        BadFormCase{"PointTooShort", "Point3(1, 2)", point,
                    "Parse error while reading the contents of Point3: Size must be 3"},
        BadFormCase{"PointTableWithoutZ", "Vector3{x = 1, y = 2, q = 3}", point,
                    "Key not found in operator[] lookup."},
        BadFormCase{"BoxWrongName", "Box(Vector3(1, 2, 3))", box,
                    "Parse error while reading the contents of Box: Name must be AABox"},
        BadFormCase{"BoxOfPoint", "Vector3(1, 2, 3)", box,
                    "Parse error while reading the contents of Vector3: Name must be AABox"},
        BadFormCase{"BoxWithoutPoints", "AABox()", box,
                    "Parse error while reading the contents of AABox: AABox must recieve exactly 1 or two "
                    "arguments."},
        BadFormCase{"BoxWithThreePoints", "AABox(Vector3::zero(), Vector3::zero(), Vector3::zero())", box,
                    "Parse error while reading the contents of AABox: AABox must recieve exactly 1 or two "
                    "arguments."},
        BadFormCase{"BoxOfBadPoint", "AABox(Vector3(1, 2))", box,
                    "Parse error while reading the contents of Vector3: Size must be 3"}),
    [](const testing::TestParamInfo<BadFormCase>& p) { return std::string(p.param.name); });

} // namespace
