#pragma once

#include "Solver.h"

#include "G3D/Sphere.h"
#include "G3D/Vector2.h"

#include <limits>
#include <memory>

namespace Orvane {

class Property;

// Particle-swarm search over the 8 camera parameters. The inertia weight falls linearly from wInit
// towards wEnd over the first 85 % of the time budget; every move pulls a particle towards its own
// best (c1) and the swarm's best (c2) with fresh random factors. Never asks to stop early. Part of the
// swarm is seeded from the problem's size and orientation properties (initializeCandidates).
class PSOSolver final : public Solver {
    static constexpr float kNoLimit = std::numeric_limits<float>::infinity();

public:
    float c1 = 0.0f;                  // pull towards the particle's own best
    float c2 = 0.0f;                  // pull towards the swarm's best
    float wInit = 0.0f;               // inertia weight at the start of a search
    float wEnd = 0.0f;                // inertia weight once decayTime has passed
    float decayTime = 0.0f;           // milliseconds: 0.85 × the budget
    float decaySlope = 0.0f;          // inertia lost per millisecond
    float w = 0.0f;                   // the current inertia weight
    float randomFraction = 0.0f;      // fraction of the swarm kept purely random
    float candidatesPerWeight = 0.0f; // particles per unit of seeding weight
    // The largest speed of a particle per dimension, in parameter units per move: the extent of the
    // dimension's bounds (0 for a dimension of zero extent or of NaN bounds), taken from the evaluator
    // at the start of every search; infinite, so that nothing is limited, until a search sets it.
    float velocityLimit[8] = {kNoLimit, kNoLimit, kNoLimit, kNoLimit, kNoLimit, kNoLimit, kNoLimit, kNoLimit};

    PSOSolver() = default;

    // Six floats: particle count (truncated toward zero), c1, c2, w_init, w_end, random-particle
    // fraction. Throws std::invalid_argument, naming the index, the coefficient and its value, when c1,
    // c2, w_init or w_end is NaN or infinite, and then stores none of the six; finite values are taken
    // as they are. A count that is not a number or lies beyond an int's range sets numCandidates to 0,
    // so that the next search throws as for a count below 1. The fraction is not checked.
    void setSolverParameters(float* parameters) override;
    // w := wInit, decayTime := 0.85 × maxTime, decaySlope := (wInit − wEnd) / decayTime; the velocity
    // limits from the evaluator's bounds (left unlimited without an evaluator).
    void initSolverParameters(float maxTime) override;
    // Recomputes the inertia weight from the elapsed time while within decayTime, else keeps it.
    float updateWeight();
    void updateSolverParameters() override;
    // Moves particle i; draws exactly 16 values (r1 then r2 per dimension). Each velocity component is
    // limited to ± velocityLimit; positions are not clamped, so a particle may leave the search space.
    void updateCandidate(int i) override;
    bool continueSearchCondition() override;

    // The base random seeding, then the positions (components 0 to 2) of part of the swarm moved to
    // places where the size and orientation properties are likely to be satisfied.
    void initializeCandidates() override;
    // Places up to n particles for one property from index start; returns how many it placed.
    int assignCandidatesToProperty(int n, int start, std::shared_ptr<Property> property);
    // Dispatches one interval (control points p0, p1) of the property's satisfaction function to the
    // sampler of its kind; returns how many particles were placed.
    int assignCandidatesToInterval(int n, int start, std::shared_ptr<Property> property, G3D::Vector2 p0,
                                   G3D::Vector2 p1, const G3D::Sphere& sphere);
    int assignSizeCandidatesToInterval(int n, int start, std::shared_ptr<Property> property, G3D::Vector2 p0,
                                       G3D::Vector2 p1, const G3D::Sphere& sphere);
    int assignOrientationCandidatesToInterval(int n, int start, std::shared_ptr<Property> property,
                                              G3D::Vector2 p0, G3D::Vector2 p1, const G3D::Sphere& sphere);
};

} // namespace Orvane
