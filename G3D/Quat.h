#pragma once

#include "G3D/Matrix3.h"

namespace G3D {

// A rotation quaternion x i + y j + z k + w; identity by default.
class Quat {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    Quat() = default;
    Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // The rotation of an orthonormal matrix.
    explicit Quat(const Matrix3& rotation);

    float magnitude() const;
    // Scaled to unit magnitude; NaN components for the zero quaternion.
    Quat unitize() const;
    Quat operator*(const Quat& q) const;
    bool operator==(const Quat& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }

    // The rotation this quaternion stands for; a non-unit quaternion is treated as its unit form.
    Matrix3 toRotationMatrix() const;
    void toRotationMatrix(Matrix3& rotation) const { rotation = toRotationMatrix(); }

    static Quat fromAxisAngleRotation(const Vector3& axis, float radians);
};

} // namespace G3D
