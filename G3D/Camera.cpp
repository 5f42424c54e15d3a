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
    // Written field by field in place: a Plane built and then copied whole stalls on reading back the
    // floats just stored.
    planes.resize(count);
    for (int i = 0; i < count; ++i) {
        Plane& plane = planes[i];
        const Vector3 n = frame_.vectorToWorldSpace(local[i].normal);
        plane.normal.x = n.x;
        plane.normal.y = n.y;
        plane.normal.z = n.z;
        plane.distance = local[i].distance + n.dot(frame_.translation);
    }
}

} // namespace G3D
