#pragma once

#include "CameraParametersRange.h"
#include "SolverEvaluator.h"

#include "G3D/AABox.h"
#include "G3D/Array.h"
#include "G3D/Camera.h"
#include "G3D/Plane.h"
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"

#include <memory>
#include <utility>

class MTRand;

namespace G3D {
class Any;
}

namespace Orvane {

class CollisionWorld;
class Property;
class Solver;
class Target;

// The library's camera: a G3D camera that carries the problem being solved (search bounds, weighted
// properties, their targets, the solver and the collision world) and is the solver's evaluator.
// Must be owned by a std::shared_ptr: searchOptimal hands the solver a weak reference to itself (the
// camera owns the solver, so a strong one back would keep both alive for good).
// Single-threaded: every evaluation rewrites the view, clipPlanes and the targets' screen data.
class Camera : public G3D::Camera, public SolverEvaluator {
public:
    // Viewport in pixels; only its width and height are used. Empty (NaN) until set.
    G3D::Rect2D viewport;
    CameraParametersRange parametersRange;
    std::shared_ptr<CollisionWorld> collisionWorld;
    // The weighted properties, ordered by setProperties.
    G3D::Array<std::shared_ptr<Property>> properties;
    std::shared_ptr<Solver> solver;
    // Sum of the property weights: the largest reachable satisfaction.
    float totalWeight = 0.0f;
    // Every target some property refers to, once, with its derived weight, heaviest first.
    G3D::Array<std::pair<std::shared_ptr<Target>, float>> targets;
    // The view frustum's planes for the last applied parameter vector (normals point inwards).
    G3D::Array<G3D::Plane> clipPlanes;

    Camera();
    ~Camera() override;

    // --- Solver interface ---------------------------------------------------------------------

    // Applies the parameter vector to the view, then returns evaluateSatisfaction(threshold): the
    // weighted satisfaction (not normalised), or −1 when the cut-off fires.
    float evaluateSatisfaction(float* parameters, float threshold) override;
    // Every component within its bounds, ends included; NaN components and empty boxes admit nothing,
    // and no infinite component is inside, whatever the bounds.
    bool inSearchSpace(float* parameters) override;
    // A draw from getSampledRange(): the bounds as they are when they are finite.
    void randomCandidate(float* out, MTRand* rng) override;
    G3D::Array<std::shared_ptr<Property>> getProperties() override;
    // viewport width / height: NaN for an empty viewport, infinite or NaN for a zero height.
    float getAspectRatio() override;
    G3D::AABox getPositionBounds() override;
    G3D::AABox getLookAtBounds() override;
    G3D::Vector2 getRollBounds() override;
    G3D::Vector2 getFOVYBounds() override;
    float getMaxParametersRange() override;
    // parametersRange.sampled around the targets' bounding spheres as last set (the origin while no
    // target has one).
    CameraParametersRange getSampledRange() override;

    // --- View --------------------------------------------------------------------------------

    // Sets the view from a parameter vector: position (0..2), look-at (3..5) with up (0, 1, 0), vertical
    // field of view (7, degrees); recomputes clipPlanes for `viewport`. Roll (6) is never applied.
    void applyParameters(const float* parameters);
    // True when normal · point ≥ distance for every plane of clipPlanes (true with no planes); false
    // at the first plane that fails or compares unordered (NaN).
    bool insideFrustum(const G3D::Vector3& point) const {
        for (const G3D::Plane& plane : clipPlanes) {
            if (!(plane.normal.dot(point) >= plane.distance)) {
                return false;
            }
        }
        return true;
    }

    // --- Problem -----------------------------------------------------------------------------

    // Reads a problem description (bounds, targets, properties) into the camera, replacing the old
    // one; returns true. Errors surface as G3D::ParseError exceptions and leave bounds read so far
    // stored. Every number that the search or a measure uses must be one it can use, or it is refused
    // at its position, naming the property (or the camera), the key and the value: weights, control
    // points, roll and field-of-view bounds must be finite and within a float's range; the components
    // of posBounds, lookAtBounds and framing's corners must not be NaN, and an infinite one (or one
    // beyond a float's range) leaves that side unbounded. AABox::empty(), which writes no number, is
    // accepted and admits no point. A problem without properties loads, with totalWeight 0. Targets
    // are new objects without box, frame or user pointer.
    bool load(const G3D::Any& root);
    bool load(const G3D::Any* root) { return load(*root); }

    // Stores the properties ordered by weight / cost (descending), derives `targets` with their weights
    // (heaviest first) and totalWeight.
    void setProperties(G3D::Array<std::shared_ptr<Property>> list);
    // Weighted satisfaction of the current view (not normalised), or −1 once the best reachable total
    // no longer exceeds `threshold`. With no properties: 0.
    float evaluateSatisfaction(float threshold);
    // Searches the best view within maxTime milliseconds of processor time; satThreshold is the goal as
    // a fraction of totalWeight. Applies the best vector to the view and returns its satisfaction (not
    // normalised). Throws std::bad_weak_ptr when no shared pointer owns the camera.
    float searchOptimal(float maxTime, float satThreshold);
    // Gives every target its box and frame from its collision object, narrows lookAtBounds to their
    // union and returns the union.
    G3D::AABox updatePropertiesTargets();

    // Orders by weight / cost, descending.
    static bool PropertyLT(const std::shared_ptr<Property>& a, const std::shared_ptr<Property>& b);
    // Orders by target weight, descending.
    static bool TargetLT(const std::shared_ptr<Target>& a, const std::shared_ptr<Target>& b);
};

} // namespace Orvane
