#pragma once

#include "G3D/AABox.h"
#include "G3D/Vector2.h"

class MTRand;

namespace Orvane {

// The bounds of the camera's search space. Boxes keep their corners as given: a box whose low corner
// exceeds its high corner on some axis admits no point, and an empty (NaN) box admits nothing.
struct CameraParametersRange {
    G3D::AABox positionBounds; // allowed camera positions
    G3D::AABox lookAtBounds;   // allowed look-at points
    G3D::Vector2 rollBounds;   // (minimum, maximum) roll in degrees
    G3D::Vector2 fovyBounds;   // (minimum, maximum) vertical field of view in degrees

    // The largest of the eight ranges (x, y, z extents of both boxes, roll and field-of-view spans); an
    // empty box contributes extents 0.
    float getMaxRange() const;

    // Fills out[0..7] with low + (high − low) × r per component, in index order, r drawn from `rng`
    // (exactly 8 draws). Empty boxes give NaN components.
    void randomCandidate(float* out, MTRand* rng) const;
};

} // namespace Orvane
