#include "G3D/Projection.h"

#include <cmath>

namespace G3D {

void Projection::getHalfAngleTangents(float aspect, float& tanHalfX, float& tanHalfY) const {
    const float t = std::tan(fieldOfView_ * 0.5f);
    if (direction_ == VERTICAL) {
        tanHalfY = t;
        tanHalfX = t * aspect;
    } else {
        tanHalfX = t;
        tanHalfY = t / aspect;
    }
}

Vector3 Projection::projectUnit(const Vector3& p, const Rect2D& viewport) const {
    float tanX, tanY;
    getHalfAngleTangents(viewport.width() / viewport.height(), tanX, tanY);
    const float w = -p.z;
    const float n = -nearPlaneZ_;
    const float f = -farPlaneZ_;
    // OpenGL-style depth row; with an infinite far plane it tends to (−1, −2n).
    float a, b;
    if (std::isinf(f)) {
        a = -1.0f;
        b = -2.0f * n;
    } else {
        a = (f + n) / (n - f);
        b = 2.0f * f * n / (n - f);
    }
    return Vector3(p.x / tanX / w, -p.y / tanY / w, (a * p.z + b) / w);
}

} // namespace G3D
