#include "G3D/Projection.h"

#include <cmath>

namespace G3D {

void Projection::updateHalfAngleTangent() {
    tanHalf_ = std::tan(fieldOfView_ * 0.5f);
}

void Projection::updateDepthRow() {
    const float n = -nearPlaneZ_;
    const float f = -farPlaneZ_;
    // With an infinite far plane the row tends to (−1, −2n).
    if (std::isinf(f)) {
        depthA_ = -1.0f;
        depthB_ = -2.0f * n;
    } else {
        depthA_ = (f + n) / (n - f);
        depthB_ = 2.0f * f * n / (n - f);
    }
}

} // namespace G3D
