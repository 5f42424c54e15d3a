/*
 * Computes bounding spheres, overlaps and unions of boxes, handling empty ones, marked by NaN,
 * separately.
 */
#include "G3D/AABox.h"

#include <algorithm>

namespace G3D {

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
        // For [0, 1] and [3, 4], h is 1 and l is min(3, 1) = 1, a zero extent.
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
