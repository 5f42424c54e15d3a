#pragma once

#include "G3D/Vector3.h"

namespace G3D {

// A ball given by its centre and radius; centre (0, 0, 0) and radius 0 by default.
class Sphere {
public:
    Vector3 center;
    float radius = 0.0f;

    Sphere() = default;
    Sphere(const Vector3& center_, float radius_) : center(center_), radius(radius_) {}

    // Closed: points on the surface are contained.
    bool contains(const Vector3& p) const { return (p - center).squaredLength() <= radius * radius; }
    float volume() const { return 4.0f / 3.0f * 3.1415927f * radius * radius * radius; }
};

} // namespace G3D
