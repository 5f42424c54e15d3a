/*
 * Small value type for 2D arithmetic, defined inline. Operators between two vectors work component
 * by component, and the compound forms change the object in place. No division is guarded, so a
 * zero divisor yields infinite or NaN components that callers can detect with isFinite or isNaN.
 */
#pragma once

#include <cmath>

namespace G3D {

// A 2D vector of floats: screen points in normalised screen space, (minimum, maximum) bound pairs.
class Vector2 {
public:
    float x = 0.0f;
    float y = 0.0f;

    Vector2() = default;
    Vector2(float x_, float y_) : x(x_), y(y_) {}

    // Index 0 is x; any other index gives y, with no range check.
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }

    Vector2 operator+(const Vector2& v) const { return Vector2(x + v.x, y + v.y); }
    Vector2 operator-(const Vector2& v) const { return Vector2(x - v.x, y - v.y); }
    // Component-wise product, (2, 3) * (4, 5) = (8, 15); use dot for the scalar product, which
    // gives 23.
    Vector2 operator*(const Vector2& v) const { return Vector2(x * v.x, y * v.y); }
    Vector2 operator/(const Vector2& v) const { return Vector2(x / v.x, y / v.y); }
    Vector2 operator*(float s) const { return Vector2(x * s, y * s); }
    Vector2 operator/(float s) const { return Vector2(x / s, y / s); }
    Vector2 operator-() const { return Vector2(-x, -y); }

    Vector2& operator+=(const Vector2& v) {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vector2& operator-=(const Vector2& v) {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // The divisor is a copy, so v /= v.x divides both components by the old x.
    Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

    // Exact comparison: NaN components never compare equal.
    bool operator==(const Vector2& v) const { return x == v.x && y == v.y; }
    // True for a vector with a NaN component even when compared with itself.
    bool operator!=(const Vector2& v) const { return !(*this == v); }

    float dot(const Vector2& v) const { return x * v.x + y * v.y; }
    // Avoids the square root when only relative lengths matter. The squares overflow to infinity
    // for components beyond about 1.8e19.
    float squaredLength() const { return x * x + y * y; }
    float length() const { return std::sqrt(squaredLength()); }

    // Unit vector along this one; NaN components for the zero vector.
    Vector2 direction() const { return *this / length(); }

    // A NaN component yields the other operand's, so a NaN vector can seed a running minimum or
    // maximum.
    Vector2 min(const Vector2& v) const { return Vector2(std::fmin(x, v.x), std::fmin(y, v.y)); }
    Vector2 max(const Vector2& v) const { return Vector2(std::fmax(x, v.x), std::fmax(y, v.y)); }

    // True when any coordinate is NaN.
    bool isNaN() const { return std::isnan(x) || std::isnan(y); }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }

    static Vector2 zero() { return Vector2(0.0f, 0.0f); }
    // Rect2D uses this value for the corners of an empty rectangle.
    static Vector2 nan() { return Vector2(NAN, NAN); }
};

inline Vector2 operator*(float s, const Vector2& v) {
    return v * s;
}

} // namespace G3D
