#pragma once

#include "CameraParametersRange.h"

#include "G3D/AABox.h"
#include "G3D/Array.h"
#include "G3D/Vector2.h"

#include <memory>

class MTRand;

namespace Orvane {

class Property;

// What a solver sees of the problem it optimises (the library's camera implements it). Parameter
// vectors are 8 floats: position x, y, z; look-at x, y, z; roll (degrees); vertical field of view
// (degrees).
class SolverEvaluator {
public:
    // Applies the vector and returns its weighted satisfaction, or −1 when the cut-off fired because
    // the best reachable satisfaction no longer exceeded `threshold`.
    virtual float evaluateSatisfaction(float* parameters, float threshold) = 0;
    // True when every component lies within its bounds, ends included; false for any NaN.
    virtual bool inSearchSpace(float* parameters) = 0;
    // Fills 8 floats with a uniform draw from the bounds, drawing exactly 8 values from `rng`.
    virtual void randomCandidate(float* out, MTRand* rng) = 0;
    // A copy of the property list (the properties themselves are shared).
    virtual G3D::Array<std::shared_ptr<Property>> getProperties() = 0;
    // Viewport width / height: NaN for an empty viewport.
    virtual float getAspectRatio() = 0;
    virtual G3D::AABox getPositionBounds() = 0;
    virtual G3D::AABox getLookAtBounds() = 0;
    // (minimum, maximum) in degrees.
    virtual G3D::Vector2 getRollBounds() = 0;
    virtual G3D::Vector2 getFOVYBounds() = 0;
    // The largest extent of the eight parameter ranges.
    virtual float getMaxParametersRange() = 0;
    // The bounds that seeding and the swarm's speed limits work in: the four bounds above, with every
    // unbounded side made finite by an evaluator that allows one (CameraParametersRange::sampled).
    virtual CameraParametersRange getSampledRange() {
        return CameraParametersRange{getPositionBounds(), getLookAtBounds(), getRollBounds(),
                                     getFOVYBounds()};
    }

protected:
    // Never deleted through this interface: owners hold the concrete type.
    ~SolverEvaluator() = default;
};

} // namespace Orvane
