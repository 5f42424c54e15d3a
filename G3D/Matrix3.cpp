/*
 * Arithmetic on 3×3 float matrices, indexed as elt[row][column]. Each operator fills a new matrix
 * and returns it, leaving its operands unchanged. The inverse builds on the determinant and on
 * scaling by a number.
 */
#include "G3D/Matrix3.h"

#include <cmath>

namespace G3D {

Matrix3 Matrix3::operator*(const Matrix3& m) const {
    Matrix3 p;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Row r of this matrix times column c of m, so the product applied to a column vector
            // applies m first.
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
            // Exact comparison without tolerance: a NaN element makes a matrix unequal even to
            // itself, while 0 and −0 count as equal.
            if (elt[r][c] != m.elt[r][c]) {
                return false;
            }
        }
    }
    return true;
}

float Matrix3::determinant() const {
    // Expansion along the top row, hence the minus sign before the middle term.
    return elt[0][0] * (elt[1][1] * elt[2][2] - elt[1][2] * elt[2][1]) -
           elt[0][1] * (elt[1][0] * elt[2][2] - elt[1][2] * elt[2][0]) +
           elt[0][2] * (elt[1][0] * elt[2][1] - elt[1][1] * elt[2][0]);
}

Matrix3 Matrix3::inverse() const {
    // With a determinant of 0 this division raises no exception; the result then holds infinities
    // or NaNs.
    const float invDet = 1.0f / determinant();
    // The cofactors are listed already transposed: the second argument, for row 0 and column 1, is
    // the cofactor of elt[1][0].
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
    // Example: axis (0, 0, 1) and π/2 give c = 0, s = 1, t = 1 up to rounding, so the rows are (0,
    // −1, 0), (1, 0, 0), (0, 0, 1) and +X turns to +Y.
    return Matrix3(t * u.x * u.x + c, t * u.x * u.y - s * u.z, t * u.x * u.z + s * u.y, //
                   t * u.x * u.y + s * u.z, t * u.y * u.y + c, t * u.y * u.z - s * u.x, //
                   t * u.x * u.z - s * u.y, t * u.y * u.z + s * u.x, t * u.z * u.z + c);
}

} // namespace G3D
