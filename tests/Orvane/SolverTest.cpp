#include "Solver.h"

#include "AnalyticEvaluator.h"
#include "FakeClock.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

using Orvane::Solver;
using orvane_test::AnalyticEvaluator;
using orvane_test::FakeClock;
using orvane_test::Params;

namespace {

// A solver of the tests' own: a move writes the current sweep into component 1 of the position, so
// that an evaluator can script its values per (candidate, sweep); component 0 holds the candidate's
// index from the seeding.
class ScriptedSolver final : public Solver {
public:
    bool keepGoing = true;
    int moves = 0;
    int sweepsStarted = 0;
    float preparedBudget = 0;

    void setSolverParameters(float* p) override { numCandidates = static_cast<int>(p[0]); }
    void updateCandidate(int i) override {
        ++moves;
        candidates[i].position[1] = static_cast<float>(iteration);
    }
    void initSolverParameters(float maxTime) override { preparedBudget = maxTime; }
    void updateSolverParameters() override { ++sweepsStarted; }
    bool continueSearchCondition() override { return keepGoing; }
};

// Candidate i starts at (i, 0, 1, 1, 1, 1, 1, 1): inside the default [0, 10] bounds.
Params seeded(int i) {
    return Params{{static_cast<float>(i), 0, 1, 1, 1, 1, 1, 1}};
}

class SolverLoop : public testing::Test {
protected:
    SolverLoop() {
        solver.evaluator = evaluator;
        float params[1] = {4};
        solver.setSolverParameters(params);
        evaluator->seed = [this](int call) { return seeded(call % solver.numCandidates); };
        solver.maxIterations = 50;
    }

    // Values per (candidate, sweep); anything unscripted scores 0.
    void script(std::map<std::pair<int, int>, float> values) {
        evaluator->value = [values](const float* p) {
            auto it = values.find({static_cast<int>(p[0]), static_cast<int>(p[1])});
            return it == values.end() ? 0.0f : it->second;
        };
    }
    // Every evaluation costs `ticks` microseconds of processor time.
    void evaluationCost(std::clock_t ticks) {
        evaluator->onEvaluate = [this, ticks] { clock.advance(ticks); };
    }

    FakeClock clock;
    std::shared_ptr<AnalyticEvaluator> evaluator = std::make_shared<AnalyticEvaluator>();
    ScriptedSolver solver;
};

} // namespace

TEST_F(SolverLoop, BudgetSmallerThanSeedingEvaluatesNothing) {
    evaluator->onRandomCandidate = [this] { clock.advance(1000); }; // 1 ms per seeded candidate
    const Orvane::Candidate best = solver.searchOptimal(2.0f, 0.5f, 1.0f);
    EXPECT_EQ(evaluator->evaluations, 0);
    EXPECT_EQ(solver.iteration, 0);
    EXPECT_EQ(solver.numValid, 0);
    EXPECT_EQ(solver.stopReason, Solver::STOP_TIME_BUDGET);
    EXPECT_EQ(solver.bestIndex, 0);
    EXPECT_EQ(best.bestSatisfaction, -1.0f);
    EXPECT_EQ(best.bestPosition[0], 0.0f); // candidate 0's seeded position
    EXPECT_EQ(solver.preparedBudget, 2.0f);
    EXPECT_EQ(solver.sweepsStarted, 0);
}

TEST_F(SolverLoop, GoalReachedInTheFirstSweepEndsAtOnce) {
    script({{{1, 0}, 0.3f}, {{2, 0}, 0.9f}});
    const Orvane::Candidate best = solver.searchOptimal(1000.0f, 0.8f, 1.0f);
    EXPECT_EQ(evaluator->evaluations, 3);
    EXPECT_EQ(solver.iteration, 0);
    EXPECT_EQ(solver.stopReason, Solver::STOP_GOAL_REACHED);
    EXPECT_EQ(solver.bestIndex, 2);
    EXPECT_EQ(best.bestSatisfaction, 0.9f);
    EXPECT_EQ(best.bestPosition[0], 2.0f);
    EXPECT_EQ(solver.moves, 0); // seeded positions are evaluated as they are
}

TEST_F(SolverLoop, GoalReachedExactlyAtTheBudgetReportsTime) {
    // Evaluation i starts at i ms; the goal comes with candidate 2, whose start equals the budget.
    script({{{2, 0}, 0.9f}});
    evaluationCost(1000);
    solver.searchOptimal(2.0f, 0.8f, 1.0f);
    EXPECT_EQ(evaluator->evaluations, 3);
    EXPECT_EQ(solver.elapsedTime, 2.0f);
    EXPECT_EQ(solver.stopReason, Solver::STOP_TIME_BUDGET);
}

TEST_F(SolverLoop, ElapsedTimeEqualToTheBudgetFinishesTheSweepButStartsNoOther) {
    evaluationCost(1000);
    solver.searchOptimal(3.0f, 2.0f, 1.0f); // goal unreachable
    EXPECT_EQ(evaluator->evaluations, 4);
    EXPECT_EQ(solver.iteration, 1);
    EXPECT_EQ(solver.stopReason, Solver::STOP_TIME_BUDGET);
}

TEST_F(SolverLoop, BudgetRunningOutMidSweepLeavesTheSweepUncounted) {
    evaluationCost(1000);
    solver.searchOptimal(5.5f, 2.0f, 1.0f);
    // Sweep 0 takes evaluations at 0..3 ms, sweep 1 those at 4 and 5 ms; 6 ms > 5.5.
    EXPECT_EQ(evaluator->evaluations, 6);
    EXPECT_EQ(solver.iteration, 1);
    EXPECT_EQ(solver.stopReason, Solver::STOP_TIME_BUDGET);
}

TEST_F(SolverLoop, ThresholdZeroStopsAtTheFirstNonNegativeEvaluation) {
    solver.searchOptimal(1000.0f, 0.0f, 5.0f);
    EXPECT_EQ(evaluator->evaluations, 1);
    EXPECT_EQ(solver.numValid, 1);
    EXPECT_EQ(solver.stopReason, Solver::STOP_GOAL_REACHED);
}

TEST_F(SolverLoop, OutsideTheSearchSpaceScoresMinusTwoWithoutAskingTheEvaluator) {
    // Candidate 1 starts outside the bounds on the look-at x axis.
    evaluator->seed = [](int call) {
        Params p = seeded(call % 4);
        if (call % 4 == 1) {
            p[3] = 11.0f;
        }
        return p;
    };
    solver.maxIterations = 1;
    script({{{0, 0}, 0.2f}, {{2, 0}, 0.1f}, {{3, 0}, 0.4f}});
    const Orvane::Candidate best = solver.searchOptimal(1000.0f, 2.0f, 1.0f);
    EXPECT_EQ(evaluator->evaluations, 3);
    EXPECT_EQ(solver.numValid, 3);
    EXPECT_EQ(solver.numPruned, 0);
    EXPECT_EQ(solver.numEvaluations, 4);
    EXPECT_EQ(solver.numOutside, 1);
    EXPECT_EQ(solver.candidates[1].bestSatisfaction, -1.0f);
    EXPECT_EQ(solver.evaluate(1), -2.0f);
    EXPECT_EQ(evaluator->evaluations, 3);
    EXPECT_EQ(best.bestSatisfaction, 0.4f);
    EXPECT_EQ(solver.stopReason, Solver::STOP_ITERATION_CAP);
}

TEST_F(SolverLoop, CutOffEvaluationsArePrunedAndNeverBecomeABest) {
    evaluator->value = [](const float*) { return -1.0f; };
    solver.maxIterations = 2;
    const Orvane::Candidate best = solver.searchOptimal(1000.0f, 0.5f, 1.0f);
    EXPECT_EQ(solver.numPruned, 8);
    EXPECT_EQ(solver.numValid, 0);
    EXPECT_EQ(solver.bestIndex, 0);
    EXPECT_EQ(best.bestSatisfaction, -1.0f);
    EXPECT_EQ(best.bestPosition[0], 0.0f);
    EXPECT_EQ(best.bestPosition[1], 0.0f); // the seeded position, not a moved one
}

// A problem whose weights add up to less than 0 scores views at −2 and below: scored inside the space, they
// count as evaluations but not as outside, so that a caller can tell them from views it never scored.
TEST_F(SolverLoop, ScoresOfMinusOneAndAHalfOrLessAreNeitherValidNorPrunedNorOutside) {
    evaluator->value = [](const float*) { return -2.0f; };
    solver.maxIterations = 2;
    const Orvane::Candidate best = solver.searchOptimal(1000.0f, 0.5f, -3.0f);
    EXPECT_EQ(solver.numEvaluations, 8);
    EXPECT_EQ(solver.numOutside, 0);
    EXPECT_EQ(solver.numValid + solver.numPruned, 0);
    EXPECT_EQ(best.bestSatisfaction, -1.0f);
}

TEST_F(SolverLoop, TieRules) {
    script({
        {{0, 0}, 0.5f},
        {{1, 0}, 0.5f}, // equal value: candidate 1 does not take over
        {{1, 1}, 0.5f}, // not strictly better than its own best: nothing changes
        {{0, 2}, 0.6f}, // the holder improves itself: keeps the best, bestIteration 2
        {{2, 2}, 0.6f}, // equal to the new global best: no takeover
        {{3, 3}, 0.7f}, // strictly better: takes over
    });
    solver.maxIterations = 5;
    const Orvane::Candidate best = solver.searchOptimal(1000.0f, 2.0f, 1.0f);
    EXPECT_EQ(solver.bestIndex, 3);
    EXPECT_EQ(solver.bestIteration, 3);
    EXPECT_EQ(best.bestSatisfaction, 0.7f);
    EXPECT_EQ(best.bestPosition[1], 3.0f);
    EXPECT_EQ(solver.candidates[0].bestSatisfaction, 0.6f);
    EXPECT_EQ(solver.candidates[0].bestPosition[1], 2.0f);
    EXPECT_EQ(solver.candidates[1].bestPosition[1], 0.0f); // kept from the first sweep
    EXPECT_EQ(solver.candidates[2].bestSatisfaction, 0.6f);
}

TEST_F(SolverLoop, HolderImprovingItselfMovesBestIteration) {
    script({{{0, 0}, 0.5f}, {{0, 3}, 0.55f}});
    solver.maxIterations = 5;
    solver.searchOptimal(1000.0f, 2.0f, 1.0f);
    EXPECT_EQ(solver.bestIndex, 0);
    EXPECT_EQ(solver.bestIteration, 3);
}

TEST_F(SolverLoop, SolverRequestStopsBeforeTheFirstSweep) {
    solver.keepGoing = false;
    solver.searchOptimal(1000.0f, 0.5f, 1.0f);
    EXPECT_EQ(evaluator->evaluations, 0);
    EXPECT_EQ(solver.stopReason, Solver::STOP_SOLVER_REQUEST);
}

TEST_F(SolverLoop, IterationCap) {
    solver.maxIterations = 3;
    solver.searchOptimal(1000.0f, 2.0f, 1.0f);
    EXPECT_EQ(solver.iteration, 3);
    EXPECT_EQ(evaluator->evaluations, 12);
    EXPECT_EQ(solver.moves, 8); // sweeps 1 and 2 move every candidate
    EXPECT_EQ(solver.sweepsStarted, 3);
    EXPECT_EQ(solver.stopReason, Solver::STOP_ITERATION_CAP);
}

TEST_F(SolverLoop, NaNBudgetRunsNoSweep) {
    solver.searchOptimal(NAN, 0.5f, 1.0f);
    EXPECT_EQ(evaluator->evaluations, 0);
    EXPECT_EQ(solver.stopReason, Solver::STOP_OTHER);
}

TEST_F(SolverLoop, EverySearchReseedsAndResetsItsStatistics) {
    script({{{2, 0}, 0.9f}});
    solver.searchOptimal(1000.0f, 0.8f, 1.0f);
    solver.maxIterations = 1;
    script({{{1, 0}, 0.1f}});
    const Orvane::Candidate best = solver.searchOptimal(1000.0f, 2.0f, 1.0f);
    EXPECT_EQ(best.bestSatisfaction, 0.1f);
    EXPECT_EQ(solver.bestIndex, 1);
    EXPECT_EQ(solver.numValid, 4);
    EXPECT_EQ(solver.numEvaluations, 4);
    EXPECT_EQ(evaluator->randomCandidates, 8);
    // The search timer stays, zeroed.
    EXPECT_TRUE(solver.stopwatch.performance_exists("Orvane_solver_search"));
    EXPECT_EQ(solver.stopwatch.get_total_time("Orvane_solver_search"), 0);
}

TEST_F(SolverLoop, EvaluatorFailurePassesAndTheNextSearchStartsAfresh) {
    solver.searchOptimal(1000.0f, 2.0f, 1.0f); // goal unreachable: ends at the iteration cap
    ASSERT_EQ(solver.stopReason, Solver::STOP_ITERATION_CAP);

    clock.set(1000000);
    int calls = 0;
    evaluator->value = [this, &calls](const float*) -> float {
        if (++calls == 3) {
            clock.advance(1000);
            throw std::runtime_error("evaluator failed");
        }
        return 0.0f;
    };
    EXPECT_THROW(solver.searchOptimal(1000.0f, 2.0f, 1.0f), std::runtime_error);
    // Nothing is caught: the statistics are those reached, the stop reason is the last search's, and
    // the search timer is left running from the failed search's start, neither stopped nor reset.
    EXPECT_EQ(solver.numValid, 2);
    EXPECT_EQ(solver.stopReason, Solver::STOP_ITERATION_CAP);
    const std::string timer = "Orvane_solver_search";
    EXPECT_EQ(solver.stopwatch.get_total_time(timer), 0);
    EXPECT_NEAR(static_cast<double>(solver.stopwatch.get_time_so_far(timer)), 0.001, 1e-9);

    script({{{1, 0}, 0.9f}});
    const Orvane::Candidate best = solver.searchOptimal(1000.0f, 0.8f, 1.0f);
    EXPECT_EQ(best.bestSatisfaction, 0.9f);
    EXPECT_EQ(solver.stopReason, Solver::STOP_GOAL_REACHED);
    EXPECT_EQ(solver.numValid, 2);
}

TEST_F(SolverLoop, BaseSeedingFillsBestPositionsAndZeroVelocities) {
    evaluator->seed = nullptr; // draw from the bounds
    solver.evaluator = evaluator;
    solver.initializeCandidates();
    ASSERT_EQ(solver.candidates.size(), 4);
    for (const Orvane::Candidate& c : solver.candidates) {
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(c.bestPosition[k], c.position[k]);
            EXPECT_EQ(c.velocity[k], 0.0f);
            EXPECT_GE(c.position[k], 0.0f);
            EXPECT_LE(c.position[k], 10.0f);
        }
        EXPECT_EQ(c.bestSatisfaction, -1.0f);
    }
}

TEST(Solver, ConstructionSetsTheDefaults) {
    ScriptedSolver solver;
    EXPECT_EQ(solver.maxIterations, 1000000);
    EXPECT_EQ(solver.numCandidates, 0);
    EXPECT_EQ(solver.stopwatch.mode, STOPWATCH_CPU_TIME);
    EXPECT_TRUE(solver.evaluator.expired());
    EXPECT_EQ(solver.candidates.size(), 0);
}

TEST(Solver, SearchWithoutEvaluatorOrPopulationFailsCleanly) {
    ScriptedSolver solver;
    try {
        solver.searchOptimal(10.0f, 0.5f, 1.0f);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Orvane::Solver::searchOptimal: no evaluator set");
    }
    const auto evaluator = std::make_shared<AnalyticEvaluator>(); // the solver only refers to it
    solver.evaluator = evaluator;
    try {
        solver.searchOptimal(10.0f, 0.5f, 1.0f);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Orvane::Solver::searchOptimal: the population is empty (numCandidates < 1)");
    }
}
