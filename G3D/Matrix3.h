#pragma once

#include "G3D/Vector3.h"

namespace G3D {

// A 3×3 matrix of floats, row-major; rotations act on column vectors (M × v).
class Matrix3 {
public:
    float elt[3][3];

    // The identity.
    Matrix3() : Matrix3(1, 0, 0, 0, 1, 0, 0, 0, 1) {}
    Matrix3(float r0c0, float r0c1, float r0c2, float r1c0, float r1c1, float r1c2, float r2c0, float r2c1,
            float r2c2)
        : elt{{r0c0, r0c1, r0c2}, {r1c0, r1c1, r1c2}, {r2c0, r2c1, r2c2}} {}

    // Row r as an array of three floats: m[r][c].
    float* operator[](int r) { return elt[r]; }
    const float* operator[](int r) const { return elt[r]; }

    Vector3 column(int c) const { return Vector3(elt[0][c], elt[1][c], elt[2][c]); }
    Vector3 row(int r) const { return Vector3(elt[r][0], elt[r][1], elt[r][2]); }
    void setColumn(int c, const Vector3& v) {
        elt[0][c] = v.x;
        elt[1][c] = v.y;
        elt[2][c] = v.z;
    }
    void setRow(int r, const Vector3& v) {
        elt[r][0] = v.x;
        elt[r][1] = v.y;
        elt[r][2] = v.z;
    }

    Vector3 operator*(const Vector3& v) const {
        return Vector3(elt[0][0] * v.x + elt[0][1] * v.y + elt[0][2] * v.z,
                       elt[1][0] * v.x + elt[1][1] * v.y + elt[1][2] * v.z,
                       elt[2][0] * v.x + elt[2][1] * v.y + elt[2][2] * v.z);
    }
    Matrix3 operator*(const Matrix3& m) const;
    Matrix3 operator*(float s) const;
    Matrix3 operator+(const Matrix3& m) const;
    Matrix3 operator-(const Matrix3& m) const;

    bool operator==(const Matrix3& m) const;
    bool operator!=(const Matrix3& m) const { return !(*this == m); }

    Matrix3 transpose() const {
        return Matrix3(elt[0][0], elt[1][0], elt[2][0], elt[0][1], elt[1][1], elt[2][1], elt[0][2], elt[1][2],
                       elt[2][2]);
    }
    float determinant() const;
    // Inverse by cofactors; NaN or infinite entries for a singular matrix.
    Matrix3 inverse() const;

    static Matrix3 identity() { return Matrix3(); }
    static Matrix3 zero() { return Matrix3(0, 0, 0, 0, 0, 0, 0, 0, 0); }
    // Rotation by `radians` about `axis` (normalised here), right-handed.
    static Matrix3 fromAxisAngle(const Vector3& axis, float radians);
};

} // namespace G3D
