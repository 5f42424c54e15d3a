#pragma once

#include "G3D/Vector3.h"

namespace G3D {

// The plane normal · p = distance. Points with normal · p ≥ distance lie in its (closed) inside
// half-space; for frustum planes the normal points into the frustum.
class Plane {
public:
    Vector3 normal = Vector3::unitY();
    float distance = 0.0f;

    Plane() = default;
    Plane(const Vector3& normal_, float distance_) : normal(normal_), distance(distance_) {}
    // The plane through `point` with the given (unnormalised) normal.
    static Plane fromNormalAndPoint(const Vector3& normal_, const Vector3& point) {
        return Plane(normal_, normal_.dot(point));
    }

    // normal · p − distance: a true distance when the normal has unit length.
    float signedDistance(const Vector3& p) const { return normal.dot(p) - distance; }
    // False for NaN: an unordered point is not inside.
    bool halfSpaceContains(const Vector3& p) const { return normal.dot(p) >= distance; }
};

} // namespace G3D
