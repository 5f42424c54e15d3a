#pragma once

// Approximate comparisons for the library's value types. Every comparison takes an absolute
// tolerance, kDefaultTolerance (1e-5, a few float ulps at unit scale) unless stated. NaN equals NaN
// here, so that empty boxes and rectangles compare equal to each other.

#include "G3D/AABox.h"
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace G3D {
inline void PrintTo(const Vector2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const Vector3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const AABox& b, std::ostream* os) {
    *os << "AABox(";
    PrintTo(b.low(), os);
    *os << ", ";
    PrintTo(b.high(), os);
    *os << ")";
}
inline void PrintTo(const Rect2D& r, std::ostream* os) {
    *os << "Rect2D(";
    PrintTo(r.min, os);
    *os << ", ";
    PrintTo(r.max, os);
    *os << ")";
}
} // namespace G3D

namespace orvane_test {

constexpr float kDefaultTolerance = 1e-5f;

// Name generator for INSTANTIATE_TEST_SUITE_P over case records with a `name` field (a C string or
// std::string made of letters, digits and underscores).
struct CaseName {
    template <class Case> std::string operator()(const testing::TestParamInfo<Case>& param) const {
        return std::string(param.param.name);
    }
};

inline bool nearlyEqual(float a, float b, float tolerance = kDefaultTolerance) {
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b);
    }
    if (a == b) { // also equal infinities
        return true;
    }
    return std::fabs(a - b) <= tolerance;
}

inline testing::AssertionResult approxEqual(float expected, float actual,
                                            float tolerance = kDefaultTolerance) {
    if (nearlyEqual(expected, actual, tolerance)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "expected " << expected << ", got " << actual << " (tolerance " << tolerance << ")";
}

// The outcome of a compound comparison, printing both values whole when they differ.
template <class T>
testing::AssertionResult approxOutcome(bool near, const T& expected, const T& actual, float tolerance) {
    if (near) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "expected " << testing::PrintToString(expected) << ", got " << testing::PrintToString(actual)
           << " (tolerance " << tolerance << ")";
}

inline testing::AssertionResult approxEqual(const G3D::Vector2& expected, const G3D::Vector2& actual,
                                            float tolerance = kDefaultTolerance) {
    return approxOutcome(nearlyEqual(expected.x, actual.x, tolerance) &&
                             nearlyEqual(expected.y, actual.y, tolerance),
                         expected, actual, tolerance);
}

inline testing::AssertionResult approxEqual(const G3D::Vector3& expected, const G3D::Vector3& actual,
                                            float tolerance = kDefaultTolerance) {
    return approxOutcome(nearlyEqual(expected.x, actual.x, tolerance) &&
                             nearlyEqual(expected.y, actual.y, tolerance) &&
                             nearlyEqual(expected.z, actual.z, tolerance),
                         expected, actual, tolerance);
}

inline testing::AssertionResult approxEqual(const G3D::AABox& expected, const G3D::AABox& actual,
                                            float tolerance = kDefaultTolerance) {
    return approxOutcome(approxEqual(expected.low(), actual.low(), tolerance) &&
                             approxEqual(expected.high(), actual.high(), tolerance),
                         expected, actual, tolerance);
}

inline testing::AssertionResult approxEqual(const G3D::Rect2D& expected, const G3D::Rect2D& actual,
                                            float tolerance = kDefaultTolerance) {
    return approxOutcome(approxEqual(expected.min, actual.min, tolerance) &&
                             approxEqual(expected.max, actual.max, tolerance),
                         expected, actual, tolerance);
}

} // namespace orvane_test

// EXPECT_APPROX(expected, actual) with the default tolerance; EXPECT_APPROX_TOL with an explicit one.
#define EXPECT_APPROX(expected, actual) EXPECT_TRUE(::orvane_test::approxEqual((expected), (actual)))
#define EXPECT_APPROX_TOL(expected, actual, tol)                                                             \
    EXPECT_TRUE(::orvane_test::approxEqual((expected), (actual), (tol)))
#define ASSERT_APPROX(expected, actual) ASSERT_TRUE(::orvane_test::approxEqual((expected), (actual)))
