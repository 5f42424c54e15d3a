/*
 * Converts between rotation matrices, axis-angle pairs and quaternions, and composes rotations by
 * multiplication. The matrix constructor expects an orthonormal matrix, while toRotationMatrix
 * accepts a quaternion of any length because it divides out the squared magnitude. Nothing here
 * renormalises a product, so rounding drift stays until unitize is called.
 */
#include "G3D/Quat.h"

#include <cmath>

namespace G3D {

Quat::Quat(const Matrix3& m) {
    // Shepperd's method: divide by the largest of the four diagonal combinations for stability.
    const float trace = m[0][0] + m[1][1] + m[2][2];
    // For a unit quaternion trace + 1 equals 4w², so s is 4w. The identity has trace 3, giving s =
    // 4, w = 1 and x = y = z = 0.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        w = 0.25f * s;
        x = (m[2][1] - m[1][2]) / s;
        y = (m[0][2] - m[2][0]) / s;
        z = (m[1][0] - m[0][1]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;
        w = (m[2][1] - m[1][2]) / s;
        x = 0.25f * s;
        y = (m[0][1] + m[1][0]) / s;
        z = (m[0][2] + m[2][0]) / s;
    } else if (m[1][1] > m[2][2]) {
        const float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;
        w = (m[0][2] - m[2][0]) / s;
        x = (m[0][1] + m[1][0]) / s;
        y = 0.25f * s;
        z = (m[1][2] + m[2][1]) / s;
    } else {
        // Here s is 4|z|. A half turn about z has diagonal (-1, -1, 1), so s = 4, z = 1 and w = 0.
        const float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;
        w = (m[1][0] - m[0][1]) / s;
        x = (m[0][2] + m[2][0]) / s;
        y = (m[1][2] + m[2][1]) / s;
        z = 0.25f * s;
    }
}

float Quat::magnitude() const {
    return std::sqrt(x * x + y * y + z * z + w * w);
}

Quat Quat::unitize() const {
    const float m = magnitude();
    return Quat(x / m, y / m, z / m, w / m);
}

// Hamilton product, not commutative: the result applies q first, then this rotation.
Quat Quat::operator*(const Quat& q) const {
    return Quat(w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z);
}

Matrix3 Quat::toRotationMatrix() const {
    const float n = x * x + y * y + z * z + w * w;
    // The zero quaternion gets s = 0 and so yields the identity matrix instead of dividing by
    // zero.
    const float s = n > 0.0f ? 2.0f / n : 0.0f;
    const float xs = x * s, ys = y * s, zs = z * s;
    const float wx = w * xs, wy = w * ys, wz = w * zs;
    const float xx = x * xs, xy = x * ys, xz = x * zs;
    const float yy = y * ys, yz = y * zs, zz = z * zs;
    return Matrix3(1.0f - (yy + zz), xy - wz, xz + wy, //
                   xy + wz, 1.0f - (xx + zz), yz - wx, //
                   xz - wy, yz + wx, 1.0f - (xx + yy));
}

// Half the angle goes into the sine and cosine. A zero axis makes x, y and z NaN.
Quat Quat::fromAxisAngleRotation(const Vector3& axis, float radians) {
    const Vector3 u = axis.direction() * std::sin(radians * 0.5f);
    return Quat(u.x, u.y, u.z, std::cos(radians * 0.5f));
}

} // namespace G3D
