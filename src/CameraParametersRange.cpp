#include "CameraParametersRange.h"

#include "MersenneTwister.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvane {

namespace {

// An extent of an empty box is NaN; it counts as 0.
float rangeOrZero(float r) {
    return std::isnan(r) ? 0.0f : r;
}

// One axis [low, high] of a box with its unbounded sides replaced from the window [from, to].
void standIn(float& low, float& high, float from, float to) {
    const float inf = std::numeric_limits<float>::infinity();
    const float width = to - from;
    if (low == -inf && high == inf) {
        low = from;
        high = to;
    } else if (low == -inf) {
        low = std::min(from, high - width);
    } else if (high == inf) {
        high = std::max(to, low + width);
    }
}

G3D::AABox sampledBox(const G3D::AABox& bounds, const G3D::Vector3& from, const G3D::Vector3& to) {
    G3D::Vector3 low = bounds.low(), high = bounds.high();
    for (int axis = 0; axis < 3; ++axis) {
        standIn(low[axis], high[axis], from[axis], to[axis]);
    }
    return G3D::AABox(low, high);
}

} // namespace

CameraParametersRange CameraParametersRange::sampled(const G3D::AABox& around) const {
    G3D::Vector3 from = around.low(), to = around.high();
    if (!(from.isFinite() && to.isFinite())) {
        from = to = G3D::Vector3::zero();
    }
    CameraParametersRange range = *this;
    // A look-at point is of use on what is to be seen.
    range.lookAtBounds = sampledBox(lookAtBounds, from, to);
    // A camera far enough away to see a target of the window's size whole with any usual field of
    // view, near enough that it does not shrink to a dot.
    const float diagonal = (to - from).length();
    const float margin = diagonal > 0.0f ? 2.0f * diagonal : 1.0f;
    const G3D::Vector3 grow(margin, margin, margin);
    range.positionBounds = sampledBox(positionBounds, from - grow, to + grow);
    return range;
}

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
