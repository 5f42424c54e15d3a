#include "G3D/Camera.h"

#include <cmath>

namespace G3D {

void Camera::getClipPlanes(const Rect2D& viewport, Array<Plane>& planes) const {
    float tanX, tanY;
    projection_.getHalfAngleTangents(viewport.width() / viewport.height(), tanX, tanY);

    // Camera-space planes through the eye (sides) or across the view axis (near, far); a point at
    // depth −z is inside a side plane when it lies within tan(half angle) × depth of the axis.
    const float nearZ = projection_.nearPlaneZ();
    const float farZ = projection_.farPlaneZ();
    Plane local[6] = {
        Plane(Vector3(0.0f, 0.0f, -1.0f), -nearZ),
        Plane(Vector3(-1.0f, 0.0f, -tanX).direction(), 0.0f),
        Plane(Vector3(1.0f, 0.0f, -tanX).direction(), 0.0f),
        Plane(Vector3(0.0f, -1.0f, -tanY).direction(), 0.0f),
        Plane(Vector3(0.0f, 1.0f, -tanY).direction(), 0.0f),
        Plane(Vector3(0.0f, 0.0f, 1.0f), farZ),
    };
    const int count = std::isfinite(farZ) ? 6 : 5;

    // World space: with p_local = Rᵀ(p − t), n · p_local ≥ d becomes (R n) · p ≥ d + (R n) · t.
    planes.clear();
    for (int i = 0; i < count; ++i) {
        const Vector3 n = frame_.vectorToWorldSpace(local[i].normal);
        planes.append(Plane(n, local[i].distance + n.dot(frame_.translation)));
    }
}

} // namespace G3D
