#include "G3D/AABox.h"

#include <algorithm>

namespace G3D {

Vector3 AABox::corner(int i) const {
    switch (i) {
    case 0:
        return Vector3(lo.x, lo.y, hi.z);
    case 1:
        return Vector3(hi.x, lo.y, hi.z);
    case 2:
        return Vector3(hi.x, hi.y, hi.z);
    case 3:
        return Vector3(lo.x, hi.y, hi.z);
    case 4:
        return Vector3(lo.x, lo.y, lo.z);
    case 5:
        return Vector3(hi.x, lo.y, lo.z);
    case 6:
        return Vector3(hi.x, hi.y, lo.z);
    case 7:
        return Vector3(lo.x, hi.y, lo.z);
    default:
        return Vector3::zero();
    }
}

void AABox::getBounds(Sphere& s) const {
    s.center = center();
    s.radius = isEmpty() ? 0.0f : extent().length() * 0.5f;
}

AABox AABox::intersect(const AABox& other) const {
    if (isEmpty() || other.isEmpty()) {
        return AABox();
    }
    Vector3 h, l;
    for (int a = 0; a < 3; ++a) {
        h[a] = std::min(hi[a], other.hi[a]);
        l[a] = std::min(std::max(lo[a], other.lo[a]), h[a]);
    }
    return AABox(l, h);
}

AABox AABox::merge(const AABox& other) const {
    if (other.isEmpty()) {
        return *this;
    }
    if (isEmpty()) {
        return other;
    }
    return AABox(lo.min(other.lo), hi.max(other.hi));
}

} // namespace G3D
