/*
 * Checks the vector, matrix, quaternion and frame arithmetic against small results worked out by
 * hand. Integer inputs are compared exactly, while results that go through roots, angles or an
 * inverse are compared approximately. Matrices act on column vectors, and a frame rotates before
 * it translates.
 */
#include "G3D/CoordinateFrame.h"
#include "G3D/Matrix3.h"
#include "G3D/Quat.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using G3D::CoordinateFrame;
using G3D::Matrix3;
using G3D::Quat;
using G3D::Vector3;

TEST(Vector3, ArithmeticDotCrossAndDirection) {
    const Vector3 a(1, 2, 3), b(4, 5, 6);
    EXPECT_EQ(a + b, Vector3(5, 7, 9));
    EXPECT_EQ(b - a, Vector3(3, 3, 3));
    EXPECT_EQ(2.0f * a, Vector3(2, 4, 6));
    EXPECT_EQ(a.dot(b), 32.0f);
    EXPECT_EQ(Vector3::unitX().cross(Vector3::unitY()), Vector3::unitZ());
    EXPECT_EQ(a[0], 1.0f);
    EXPECT_EQ(a[2], 3.0f);
    EXPECT_APPROX(5.0f, Vector3(3, 0, 4).length());
    EXPECT_APPROX(Vector3(0.6f, 0, 0.8f), Vector3(3, 0, 4).direction());
    // The zero vector has no direction, and the result is NaN rather than zero, so callers have to
    // handle that case.
    EXPECT_TRUE(Vector3::zero().direction().isNaN());
}

TEST(Vector3, IsNaNWhenAnyCoordinateIsNaN) {
    EXPECT_FALSE(Vector3(1, 2, 3).isNaN());
    EXPECT_TRUE(Vector3(NAN, 0, 0).isNaN());
    EXPECT_TRUE(Vector3(0, 0, NAN).isNaN());
    EXPECT_TRUE(G3D::Vector2(0, NAN).isNaN());
    EXPECT_FALSE(Vector3(INFINITY, 0, 0).isNaN());
}

TEST(Matrix3, ColumnsAndProducts) {
    // The entries are given row by row. The last one is 10 and not 9 to make the matrix
    // invertible: its determinant is -3, while with 9 it would be 0.
    const Matrix3 m(1, 2, 3, 4, 5, 6, 7, 8, 10);
    EXPECT_EQ(m.column(1), Vector3(2, 5, 8));
    EXPECT_EQ(m * Vector3(1, 0, 0), Vector3(1, 4, 7));
    EXPECT_EQ(Matrix3() * m, m);
    EXPECT_EQ(m.transpose().column(0), Vector3(1, 2, 3));
    const Matrix3 id = m * m.inverse();
    for (int r = 0; r < 3; ++r) {
        EXPECT_APPROX(Matrix3().row(r), id.row(r));
    }
}

TEST(Quat, RotationMatrixOfAQuarterTurnAboutY) {
    // The sine and cosine of 45 degrees, half of the quarter turn. The scalar part is the last
    // argument.
    const float h = std::sqrt(0.5f);
    const Matrix3 r = Quat(0, h, 0, h).toRotationMatrix();
    EXPECT_APPROX(Vector3(0, 0, -1), r * Vector3::unitX());
    EXPECT_APPROX(Vector3::unitY(), r * Vector3::unitY());
    EXPECT_APPROX(Vector3::unitX(), r * Vector3::unitZ());
    EXPECT_EQ(Quat().toRotationMatrix(), Matrix3());
}

// Compares matrices and not quaternions, because q and -q stand for the same rotation. An angle of
// 2.5 gives a trace of 1 + 2 cos 2.5, about -0.6; conversions commonly treat a negative trace as a
// case of its own.
TEST(Quat, MatrixRoundTrip) {
    const Matrix3 r = Matrix3::fromAxisAngle(Vector3(1, 2, -0.5f), 2.5f);
    const Matrix3 back = Quat(r).toRotationMatrix();
    for (int c = 0; c < 3; ++c) {
        EXPECT_APPROX(r.column(c), back.column(c));
    }
}

TEST(CoordinateFrame, MapsPointsWithTranslationAndVectorsWithout) {
    const CoordinateFrame f(Matrix3::fromAxisAngle(Vector3::unitZ(), 1.5707964f), Vector3(10, 0, 0));
    // The quarter turn about Z takes (1, 0, 0) to (0, 1, 0), and the translation then adds 10 to
    // x. Mapping back undoes these steps in reverse order.
    EXPECT_APPROX(Vector3(10, 1, 0), f.pointToWorldSpace(Vector3(1, 0, 0)));
    EXPECT_APPROX(Vector3(0, 1, 0), f.vectorToWorldSpace(Vector3(1, 0, 0)));
    EXPECT_APPROX(Vector3(1, 0, 0), f.pointToObjectSpace(Vector3(10, 1, 0)));
    EXPECT_APPROX(Vector3(3, 4, 5), f.inverse().pointToWorldSpace(f.pointToWorldSpace(Vector3(3, 4, 5))));
    EXPECT_EQ(CoordinateFrame().pointToWorldSpace(Vector3(1, 2, 3)), Vector3(1, 2, 3));
}
