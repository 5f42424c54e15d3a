#include "Solver.h"

#include <stdexcept>

namespace Orvane {

const std::string Solver::searchTimerName = "Orvane_solver_search";

Solver::Solver() {
    stopwatch.set_mode(STOPWATCH_CPU_TIME);
    rng.seed();
}

std::shared_ptr<SolverEvaluator> Solver::liveEvaluator() const {
    std::shared_ptr<SolverEvaluator> live = evaluator.lock();
    if (!live) {
        throw std::logic_error("Orvane::Solver: no evaluator set");
    }
    return live;
}

bool Solver::inSearchSpace(int i) {
    return liveEvaluator()->inSearchSpace(candidates[i].position);
}

float Solver::evaluate(int i) {
    if (!inSearchSpace(i)) {
        ++numOutside;
        return -2.0f;
    }
    // −20 lies below any reachable remaining weight, so the evaluation is never cut short and all
    // values of a search are comparable.
    return liveEvaluator()->evaluateSatisfaction(candidates[i].position, -20.0f);
}

void Solver::initializeCandidates() {
    const std::shared_ptr<SolverEvaluator> problem = liveEvaluator();
    candidates.resize(numCandidates);
    for (int i = 0; i < numCandidates; ++i) {
        Candidate& c = candidates[i];
        problem->randomCandidate(c.position, &rng);
        for (int k = 0; k < 8; ++k) {
            c.bestPosition[k] = c.position[k];
            c.velocity[k] = 0.0f;
        }
        c.bestSatisfaction = -1.0f;
    }
}

Candidate Solver::searchOptimal(float maxTime, float satThreshold, float maxSatisfaction) {
    // Without an evaluator or a population there is nothing to search and no candidate to return.
    // The lock keeps the evaluator alive to the end of the search, whoever else lets go of it.
    const std::shared_ptr<SolverEvaluator> searched = evaluator.lock();
    if (!searched) {
        throw std::logic_error("Orvane::Solver::searchOptimal: no evaluator set");
    }
    if (numCandidates < 1) {
        throw std::logic_error("Orvane::Solver::searchOptimal: the population is empty (numCandidates < 1)");
    }

    elapsedTime = 0.0f;
    iteration = 0;
    bestIteration = 0;
    stopwatch.start(searchTimerName);
    bestIndex = 0;
    numValid = 0;
    numPruned = 0;
    numEvaluations = 0;
    numOutside = 0;

    // Seeding counts against the budget.
    initSolverParameters(maxTime);
    initializeCandidates();
    elapsedTime = static_cast<float>(stopwatch.get_time_so_far(searchTimerName) * 1000);

    const float goal = satThreshold * maxSatisfaction;
    bool finished = false;
    while (!finished && maxTime > elapsedTime) {
        if (!continueSearchCondition() || iteration >= maxIterations) {
            break;
        }
        updateSolverParameters();
        for (int i = 0; i < numCandidates; ++i) {
            elapsedTime = static_cast<float>(stopwatch.get_time_so_far(searchTimerName) * 1000);
            if (elapsedTime > maxTime) {
                finished = true;
                break;
            }
            if (iteration != 0) {
                updateCandidate(i);
            }
            const float g = evaluate(i);
            ++numEvaluations;
            if (g >= 0.0f) {
                ++numValid;
            } else if (g > -1.5f) {
                ++numPruned;
            }
            Candidate& c = candidates[i];
            if (g > c.bestSatisfaction) {
                for (int k = 0; k < 8; ++k) {
                    c.bestPosition[k] = c.position[k];
                }
                c.bestSatisfaction = g;
                // Another candidate takes the global best only with a strictly better value; the
                // holder improving itself keeps it and moves bestIteration.
                const float best = candidates[bestIndex].bestSatisfaction;
                if (g > best || (i == bestIndex && g >= best)) {
                    bestIndex = i;
                    bestIteration = iteration;
                    if (g >= goal) {
                        finished = true;
                        break;
                    }
                }
            }
        }
        if (!finished) {
            ++iteration;
        }
    }

    stopwatch.stop(searchTimerName);
    stopwatch.reset(searchTimerName);

    if (elapsedTime >= maxTime) {
        stopReason = STOP_TIME_BUDGET;
    } else if (iteration >= maxIterations) {
        stopReason = STOP_ITERATION_CAP;
    } else if (!continueSearchCondition()) {
        stopReason = STOP_SOLVER_REQUEST;
    } else if (candidates[bestIndex].bestSatisfaction >= goal) {
        stopReason = STOP_GOAL_REACHED;
    } else {
        stopReason = STOP_OTHER;
    }
    return candidates[bestIndex];
}

} // namespace Orvane
