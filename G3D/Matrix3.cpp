#include "G3D/Matrix3.h"

#include <cmath>

namespace G3D {

Matrix3::Matrix3() : Matrix3(1, 0, 0, 0, 1, 0, 0, 0, 1) {}

Matrix3::Matrix3(float r0c0, float r0c1, float r0c2, float r1c0, float r1c1, float r1c2, float r2c0,
                 float r2c1, float r2c2) {
    elt[0][0] = r0c0;
    elt[0][1] = r0c1;
    elt[0][2] = r0c2;
    elt[1][0] = r1c0;
    elt[1][1] = r1c1;
    elt[1][2] = r1c2;
    elt[2][0] = r2c0;
    elt[2][1] = r2c1;
    elt[2][2] = r2c2;
}

void Matrix3::setColumn(int c, const Vector3& v) {
    elt[0][c] = v.x;
    elt[1][c] = v.y;
    elt[2][c] = v.z;
}

void Matrix3::setRow(int r, const Vector3& v) {
    elt[r][0] = v.x;
    elt[r][1] = v.y;
    elt[r][2] = v.z;
}

Matrix3 Matrix3::operator*(const Matrix3& m) const {
    Matrix3 p;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            p.elt[r][c] = elt[r][0] * m.elt[0][c] + elt[r][1] * m.elt[1][c] + elt[r][2] * m.elt[2][c];
        }
    }
    return p;
}

Matrix3 Matrix3::operator*(float s) const {
    Matrix3 p;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            p.elt[r][c] = elt[r][c] * s;
        }
    }
    return p;
}

Matrix3 Matrix3::operator+(const Matrix3& m) const {
    Matrix3 p;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            p.elt[r][c] = elt[r][c] + m.elt[r][c];
        }
    }
    return p;
}

Matrix3 Matrix3::operator-(const Matrix3& m) const {
    Matrix3 p;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            p.elt[r][c] = elt[r][c] - m.elt[r][c];
        }
    }
    return p;
}

bool Matrix3::operator==(const Matrix3& m) const {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (elt[r][c] != m.elt[r][c]) {
                return false;
            }
        }
    }
    return true;
}

Matrix3 Matrix3::transpose() const {
    return Matrix3(elt[0][0], elt[1][0], elt[2][0], elt[0][1], elt[1][1], elt[2][1], elt[0][2], elt[1][2],
                   elt[2][2]);
}

float Matrix3::determinant() const {
    return elt[0][0] * (elt[1][1] * elt[2][2] - elt[1][2] * elt[2][1]) -
           elt[0][1] * (elt[1][0] * elt[2][2] - elt[1][2] * elt[2][0]) +
           elt[0][2] * (elt[1][0] * elt[2][1] - elt[1][1] * elt[2][0]);
}

Matrix3 Matrix3::inverse() const {
    const float invDet = 1.0f / determinant();
    Matrix3 cof(elt[1][1] * elt[2][2] - elt[1][2] * elt[2][1], elt[0][2] * elt[2][1] - elt[0][1] * elt[2][2],
                elt[0][1] * elt[1][2] - elt[0][2] * elt[1][1], elt[1][2] * elt[2][0] - elt[1][0] * elt[2][2],
                elt[0][0] * elt[2][2] - elt[0][2] * elt[2][0], elt[0][2] * elt[1][0] - elt[0][0] * elt[1][2],
                elt[1][0] * elt[2][1] - elt[1][1] * elt[2][0], elt[0][1] * elt[2][0] - elt[0][0] * elt[2][1],
                elt[0][0] * elt[1][1] - elt[0][1] * elt[1][0]);
    return cof * invDet;
}

Matrix3 Matrix3::fromAxisAngle(const Vector3& axis, float radians) {
    // Rodrigues' rotation formula.
    const Vector3 u = axis.direction();
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float t = 1.0f - c;
    return Matrix3(t * u.x * u.x + c, t * u.x * u.y - s * u.z, t * u.x * u.z + s * u.y, //
                   t * u.x * u.y + s * u.z, t * u.y * u.y + c, t * u.y * u.z - s * u.x, //
                   t * u.x * u.z - s * u.y, t * u.y * u.z + s * u.x, t * u.z * u.z + c);
}

} // namespace G3D
