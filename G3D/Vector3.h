#pragma once

#include <cmath>

namespace G3D {

// A 3D vector of floats: world points and directions.
class Vector3 {
public:
    // Names the coordinate axes; also selects a frame's local axis (rotation column of that index).
    enum Axis { X_AXIS = 0, Y_AXIS = 1, Z_AXIS = 2, DETECT_AXIS = -1 };

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vector3() = default;
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    // Components 0, 1, 2; any other index reads z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    Vector3 operator+(const Vector3& v) const { return Vector3(x + v.x, y + v.y, z + v.z); }
    Vector3 operator-(const Vector3& v) const { return Vector3(x - v.x, y - v.y, z - v.z); }
    Vector3 operator*(const Vector3& v) const { return Vector3(x * v.x, y * v.y, z * v.z); }
    Vector3 operator/(const Vector3& v) const { return Vector3(x / v.x, y / v.y, z / v.z); }
    Vector3 operator*(float s) const { return Vector3(x * s, y * s, z * s); }
    Vector3 operator/(float s) const { return Vector3(x / s, y / s, z / s); }
    Vector3 operator-() const { return Vector3(-x, -y, -z); }

    Vector3& operator+=(const Vector3& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    // Exact comparison: NaN components never compare equal.
    bool operator==(const Vector3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3& v) const { return !(*this == v); }

    float dot(const Vector3& v) const { return x * v.x + y * v.y + z * v.z; }
    Vector3 cross(const Vector3& v) const {
        return Vector3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    }
    float squaredLength() const { return x * x + y * y + z * z; }
    float length() const { return std::sqrt(squaredLength()); }

    // Unit vector along this one; NaN components for the zero vector.
    Vector3 direction() const { return *this / length(); }
    Vector3 unit() const { return direction(); }

    // Per-axis minimum and maximum (a NaN component yields the other operand's).
    Vector3 min(const Vector3& v) const {
        return Vector3(std::fmin(x, v.x), std::fmin(y, v.y), std::fmin(z, v.z));
    }
    Vector3 max(const Vector3& v) const {
        return Vector3(std::fmax(x, v.x), std::fmax(y, v.y), std::fmax(z, v.z));
    }

    // True when any coordinate is NaN.
    bool isNaN() const { return std::isnan(x) || std::isnan(y) || std::isnan(z); }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    static Vector3 zero() { return Vector3(0.0f, 0.0f, 0.0f); }
    static Vector3 one() { return Vector3(1.0f, 1.0f, 1.0f); }
    static Vector3 unitX() { return Vector3(1.0f, 0.0f, 0.0f); }
    static Vector3 unitY() { return Vector3(0.0f, 1.0f, 0.0f); }
    static Vector3 unitZ() { return Vector3(0.0f, 0.0f, 1.0f); }
    static Vector3 nan() { return Vector3(NAN, NAN, NAN); }
};

inline Vector3 operator*(float s, const Vector3& v) {
    return v * s;
}

} // namespace G3D
