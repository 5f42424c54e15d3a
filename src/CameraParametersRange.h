#pragma once

#include "G3D/AABox.h"
#include "G3D/Vector2.h"

class MTRand;

namespace Orvane {

// The bounds of the camera's search space. Boxes keep their corners as given: a box whose low corner
// exceeds its high corner on some axis admits no point, and an empty (NaN) box admits nothing. A box's
// low side of −∞ or high side of +∞ leaves that side unbounded.
struct CameraParametersRange {
    G3D::AABox positionBounds; // allowed camera positions
    G3D::AABox lookAtBounds;   // allowed look-at points
    G3D::Vector2 rollBounds;   // (minimum, maximum) roll in degrees
    G3D::Vector2 fovyBounds;   // (minimum, maximum) vertical field of view in degrees

    // The largest of the eight ranges (x, y, z extents of both boxes, roll and field-of-view spans); an
    // empty box contributes extents 0.
    float getMaxRange() const;

    // Fills out[0..7] with low + (high − low) × r per component, in index order, r drawn from `rng`
    // (exactly 8 draws). Empty boxes give NaN components, and so does an infinite side: draw from
    // sampled() for bounds that may have one.
    void randomCandidate(float* out, MTRand* rng) const;

    // These bounds with each unbounded side of the two boxes (low −∞, high +∞) made finite, so that
    // random draws and the swarm's speed limits stay finite. `around` is what is to be seen (the
    // targets; a box with a non-finite corner counts as the origin). An unbounded axis of the look-at
    // box takes the extent of `around` on that axis, one of the position box that extent grown on
    // both sides by twice the diagonal of `around` (by 1 when it has none). With one side bounded, the
    // stand-in reaches from that side to the window's far end, and at least the window's width. Bounded
    // sides, roll and field of view are kept as they are: the result equals *this when nothing is
    // unbounded.
    CameraParametersRange sampled(const G3D::AABox& around) const;
};

} // namespace Orvane
