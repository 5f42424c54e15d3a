/*
 * Measures how wide the camera's search space is and draws random points from it. Both methods
 * treat the bounds as the same eight components in the same order: position, look-at, roll, field
 * of view.
 */
#include "CameraParametersRange.h"

#include "MersenneTwister.h"

#include <cmath>

namespace Orvane {

namespace {

// An extent of an empty box is NaN; it counts as 0.
float rangeOrZero(float r) {
    return std::isnan(r) ? 0.0f : r;
}

} // namespace

float CameraParametersRange::getMaxRange() const {
    const G3D::Vector3 p = positionBounds.high() - positionBounds.low();
    const G3D::Vector3 l = lookAtBounds.high() - lookAtBounds.low();
    const float ranges[8] = {
        p.x, p.y, p.z, l.x, l.y, l.z, rollBounds.y - rollBounds.x, fovyBounds.y - fovyBounds.x};
    // Starting from the first range instead of 0 lets the result be negative when every range is
    // inverted. The NaN mapping matters here: a NaN start would survive, since no comparison with
    // it is true.
    float best = rangeOrZero(ranges[0]);
    for (int i = 1; i < 8; ++i) {
        const float r = rangeOrZero(ranges[i]);
        if (r > best) {
            best = r;
        }
    }
    return best;
}

void CameraParametersRange::randomCandidate(float* out, MTRand* rng) const {
    const G3D::Vector3& pl = positionBounds.low();
    const G3D::Vector3& ph = positionBounds.high();
    const G3D::Vector3& ll = lookAtBounds.low();
    const G3D::Vector3& lh = lookAtBounds.high();
    const float low[8] = {pl.x, pl.y, pl.z, ll.x, ll.y, ll.z, rollBounds.x, fovyBounds.x};
    const float high[8] = {ph.x, ph.y, ph.z, lh.x, lh.y, lh.z, rollBounds.y, fovyBounds.y};
    for (int k = 0; k < 8; ++k) {
        const float span = high[k] - low[k];
        // Bounds 10 and 30 with a draw of 0.25 give 10 + 20 × 0.25 = 15. Equal bounds still use up
        // a draw.
        out[k] = static_cast<float>(low[k] + span * (*rng)());
    }
}

} // namespace Orvane
