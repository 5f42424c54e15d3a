#pragma once

#include "Candidate.h"
#include "MersenneTwister.h"
#include "SolverEvaluator.h"
#include "Stopwatch.h"

#include "G3D/Array.h"

#include <memory>

namespace Orvane {

// The search driver: a population of candidates evaluated under a budget of processor time, an
// iteration cap and a satisfaction goal. Concrete solvers supply the method's parameters, its
// per-sweep schedule and how a candidate moves. Always owned by a shared pointer of the concrete type
// (there is no virtual destructor); concrete solvers are declared final for that reason.
class Solver {
public:
    // Why the last search ended (`stopReason`), decided in this order after the search.
    enum StopReason {
        STOP_GOAL_REACHED = 0,   // the best satisfaction reached satThreshold × maxSatisfaction
        STOP_TIME_BUDGET = 1,    // elapsedTime ≥ the budget
        STOP_ITERATION_CAP = 2,  // iteration ≥ maxIterations
        STOP_SOLVER_REQUEST = 3, // continueSearchCondition() is false
        STOP_OTHER = 4,          // none of these (for example a NaN budget)
    };

    G3D::Array<Candidate> candidates;
    int bestIndex = 0;           // candidate whose personal best is the global best
    int maxIterations = 1000000; // iteration cap
    int iteration = 0;           // sweeps completed in the current or last search
    int stopReason = 0;
    int bestIteration = 0; // iteration in which the global best last changed or improved
    int numValid = 0;      // evaluations of the last search with satisfaction ≥ 0
    int numPruned = 0;     // evaluations of the last search below 0 and above −1.5 (a cut-off is −1)
    // Evaluations of the last search, and those of candidates outside the search space (−2, the
    // evaluator not asked): the rest, neither valid nor pruned, scored −1.5 or less, as only a problem
    // with negative weights can.
    int numEvaluations = 0;
    int numOutside = 0;
    // The problem being optimised; the library camera sets itself before each search. Held weakly:
    // the camera owns its solver, so a shared reference back would keep camera, solver and the
    // camera's collision world alive for good. Whoever sets it keeps it alive (lock() reads it).
    std::weak_ptr<SolverEvaluator> evaluator;
    Stopwatch stopwatch;      // processor-time mode; the search timer is "Orvane_solver_search"
    int numCandidates = 0;    // set by the concrete solver's setSolverParameters (at least 1)
    float elapsedTime = 0.0f; // milliseconds of processor time of the search, as last measured
    MTRand rng;               // seeded from the system's entropy source, never reseeded

    // The name of the search timer in `stopwatch`.
    static const std::string searchTimerName;

    Solver();

    // Runs one search: maxTime is the budget in milliseconds of processor time (tested before every
    // evaluation, so a search overruns it by at most one evaluation), satThreshold the goal as a
    // fraction of maxSatisfaction. Returns a copy of the candidate holding the global best (its
    // bestPosition and bestSatisfaction); bestSatisfaction stays −1 when no evaluation exceeded −1.
    // Needs a live evaluator and numCandidates ≥ 1: throws std::logic_error otherwise.
    virtual Candidate searchOptimal(float maxTime, float satThreshold, float maxSatisfaction);
    // The method's parameters; the layout is the concrete solver's.
    virtual void setSolverParameters(float* parameters) = 0;
    // −2 for a candidate outside the search space (the evaluator is not asked; counted in numOutside),
    // else the evaluator's satisfaction with threshold −20 (never cut off).
    virtual float evaluate(int i);
    virtual bool inSearchSpace(int i);
    // Moves candidate i (not called in the first sweep).
    virtual void updateCandidate(int i) = 0;
    // Prepares a search of the given budget in milliseconds.
    virtual void initSolverParameters(float maxTime) = 0;
    // Runs at the start of every sweep.
    virtual void updateSolverParameters() = 0;
    virtual bool continueSearchCondition() = 0;
    // Resizes the population to numCandidates and seeds each candidate from the evaluator's
    // randomCandidate: best = position, velocity 0, best satisfaction −1.
    virtual void initializeCandidates();

protected:
    // The evaluator, which must still be alive: throws std::logic_error once it has expired or when
    // none was set.
    std::shared_ptr<SolverEvaluator> liveEvaluator() const;

    ~Solver() = default;
    Solver(const Solver&) = default;
    Solver& operator=(const Solver&) = default;
};

} // namespace Orvane
