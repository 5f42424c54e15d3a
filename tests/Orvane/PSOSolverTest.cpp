#include "PSOSolver.h"

#include "AnalyticEvaluator.h"
#include "FakeClock.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using Orvane::PSOSolver;
using orvane_test::AnalyticEvaluator;
using orvane_test::FakeClock;

namespace {

void setParameters(PSOSolver& s, float particles, float c1, float c2, float wInit, float wEnd,
                   float randomFraction) {
    float p[6] = {particles, c1, c2, wInit, wEnd, randomFraction};
    s.setSolverParameters(p);
}

// The six parameters the solver holds, in the order setSolverParameters reads them.
std::vector<float> heldParameters(const PSOSolver& s) {
    return {float(s.numCandidates), s.c1, s.c2, s.wInit, s.wEnd, s.randomFraction};
}

// A solver with two particles placed by hand: particle 0 holds the swarm's best.
struct TwoParticles {
    TwoParticles() {
        setParameters(solver, 2, 1.5f, 2.5f, 0.7f, 0.7f, 1.0f);
        solver.candidates.resize(2);
        solver.bestIndex = 0;
        solver.w = 0.7f;
        for (int k = 0; k < 8; ++k) {
            solver.candidates[0].bestPosition[k] = 10.0f + k;
            solver.candidates[1].position[k] = 1.0f * k;
            solver.candidates[1].bestPosition[k] = 2.0f * k;
            solver.candidates[1].velocity[k] = 0.5f;
        }
        unsigned long key[1] = {99};
        solver.rng.seed(key, 1);
    }
    PSOSolver solver;
};

} // namespace

TEST(PSOSolver, ParametersAreReadInOrderAndTheCountTruncated) {
    PSOSolver s;
    EXPECT_EQ(s.numCandidates, 0);
    EXPECT_EQ(s.c1, 0.0f);
    setParameters(s, 20.7f, 2, 2, 0.9f, 0.4f, 0.5f);
    EXPECT_EQ(heldParameters(s), (std::vector<float>{20, 2, 2, 0.9f, 0.4f, 0.5f}));
}

// A count with no int to truncate to empties the swarm, and the search refuses it as a count below 1.
TEST(PSOSolver, CountsThatAreNoNumberOrBeyondAnIntLeaveTheSwarmEmpty) {
    const auto evaluator = std::make_shared<AnalyticEvaluator>();
    for (const float count : {NAN, 1e10f, -1e10f, INFINITY, 2147483648.0f, 0.5f}) {
        PSOSolver s;
        s.evaluator = evaluator;
        setParameters(s, count, 2, 2, 0.9f, 0.4f, 0.5f);
        EXPECT_EQ(s.numCandidates, 0) << count;
        try {
            s.searchOptimal(10.0f, 0.5f, 1.0f);
            ADD_FAILURE() << "searched with a count of " << count;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(),
                         "Orvane::Solver::searchOptimal: the population is empty (numCandidates < 1)");
        }
    }
    PSOSolver largest;
    setParameters(largest, 2147483520.0f, 2, 2, 0.9f, 0.4f, 0.5f); // the largest float below 2^31
    EXPECT_EQ(largest.numCandidates, 2147483520);
}

// Such a coefficient made every moved particle's position NaN or infinite, so that only the seeds were
// ever scored. It is refused, and the solver keeps what it had; a finite one, however odd, is taken.
TEST(PSOSolver, CoefficientsThatAreNoFiniteNumberAreRefusedAndNothingStored) {
    const char* const names[] = {"c1", "c2", "w_init", "w_end"};
    for (int k = 1; k <= 4; ++k) {
        for (const float bad : {NAN, -NAN, INFINITY, -INFINITY}) {
            PSOSolver s;
            setParameters(s, 20, 2, 2, 0.9f, 0.4f, 0.5f);
            float p[6] = {30, 1, 1, 1, 0, 0};
            p[k] = bad;
            try {
                s.setSolverParameters(p);
                ADD_FAILURE() << names[k - 1] << " = " << bad << " was taken";
            } catch (const std::invalid_argument& e) {
                const std::string value = std::isnan(bad) ? "nan" : bad > 0 ? "inf" : "-inf";
                EXPECT_EQ(std::string(e.what()), "Orvane::PSOSolver::setSolverParameters: parameters[" +
                                                     std::to_string(k) + "] (" + names[k - 1] + ") is " +
                                                     value +
                                                     "; c1, c2, w_init and w_end must be finite numbers");
            }
            EXPECT_EQ(heldParameters(s), (std::vector<float>{20, 2, 2, 0.9f, 0.4f, 0.5f}));
        }
    }
    PSOSolver odd;
    setParameters(odd, 5, -3e38f, 0, 1e30f, -7, -1e30f);
    EXPECT_EQ(heldParameters(odd), (std::vector<float>{5, -3e38f, 0, 1e30f, -7, -1e30f}));
    setParameters(odd, 5, 2, 2, 0.9f, 0.4f, NAN);
    EXPECT_TRUE(std::isnan(odd.randomFraction));
}

TEST(PSOSolver, InertiaFallsOverEightyFivePercentOfTheBudgetThenHolds) {
    PSOSolver s;
    setParameters(s, 10, 2, 2, 0.9f, 0.4f, 0.5f);
    s.initSolverParameters(1000.0f);
    EXPECT_EQ(s.w, 0.9f);
    EXPECT_EQ(s.decayTime, 850.0f);
    EXPECT_APPROX_TOL(0.5f / 850.0f, s.decaySlope, 1e-9f);
    s.elapsedTime = 425.0f;
    EXPECT_APPROX(0.65f, s.updateWeight());
    s.elapsedTime = 850.0f; // still within the decay time
    EXPECT_APPROX(0.4f, s.updateWeight());
    s.elapsedTime = 800.0f;
    const float last = s.updateWeight();
    s.elapsedTime = 900.0f;
    EXPECT_EQ(s.updateWeight(), last);
    EXPECT_FALSE(std::isnan(last));
}

TEST(PSOSolver, EqualInertiaBoundsKeepTheWeightConstant) {
    PSOSolver s;
    setParameters(s, 10, 2, 2, 0.6f, 0.6f, 0.5f);
    s.initSolverParameters(100.0f);
    for (float t : {0.0f, 30.0f, 84.9f, 99.0f}) {
        s.elapsedTime = t;
        EXPECT_EQ(s.updateWeight(), 0.6f);
    }
}

TEST(PSOSolver, MoveDrawsSixteenValuesAndFollowsTheUpdateRule) {
    TwoParticles t;
    MTRand draws(t.solver.rng);
    const Orvane::Candidate before = t.solver.candidates[1];
    t.solver.updateCandidate(1);
    const Orvane::Candidate& after = t.solver.candidates[1];
    for (int k = 0; k < 8; ++k) {
        const double r1 = draws(), r2 = draws();
        const double v = 0.7f * before.velocity[k] +
                         (before.bestPosition[k] - before.position[k]) * (1.5f * r1) +
                         (t.solver.candidates[0].bestPosition[k] - before.position[k]) * (2.5f * r2);
        EXPECT_APPROX_TOL(static_cast<float>(v), after.velocity[k], 1e-5f) << "dimension " << k;
        EXPECT_EQ(after.position[k], before.position[k] + after.velocity[k]);
    }
    EXPECT_EQ(draws.randInt(), t.solver.rng.randInt()); // exactly 16 draws taken
}

TEST(PSOSolver, ParticleAtItsOwnAndTheSwarmsBestWithoutVelocityStays) {
    TwoParticles t;
    Orvane::Candidate& c = t.solver.candidates[0];
    for (int k = 0; k < 8; ++k) {
        c.position[k] = c.bestPosition[k];
        c.velocity[k] = 0.0f;
    }
    const Orvane::Candidate before = c;
    t.solver.updateCandidate(0);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(c.position[k], before.position[k]);
        EXPECT_EQ(c.velocity[k], 0.0f);
    }
}

TEST(PSOSolver, NoParticleMovesInTheFirstSweepAndTheSearchNeverStopsOnRequest) {
    FakeClock clock;
    auto evaluator = std::make_shared<AnalyticEvaluator>();
    evaluator->record = true;
    PSOSolver s;
    s.evaluator = evaluator;
    setParameters(s, 5, 2, 2, 0.9f, 0.4f, 1.0f);
    s.maxIterations = 1;
    s.searchOptimal(1000.0f, 2.0f, 1.0f);
    ASSERT_EQ(evaluator->evaluations, 5);
    for (int i = 0; i < 5; ++i) {
        const Orvane::Candidate& c = s.candidates[i];
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(evaluator->evaluated[i][k], c.position[k]);
            EXPECT_EQ(c.velocity[k], 0.0f);
        }
    }
    s.maxIterations = 2;
    s.searchOptimal(1000.0f, 2.0f, 1.0f);
    float speed = 0;
    for (const Orvane::Candidate& c : s.candidates) {
        for (float v : c.velocity) {
            speed += std::fabs(v);
        }
    }
    EXPECT_GT(speed, 0.0f); // the second sweep moves particles
    EXPECT_EQ(s.stopReason, Orvane::Solver::STOP_ITERATION_CAP);
    EXPECT_TRUE(s.continueSearchCondition());
}

TEST(PSOSolver, SwarmConvergesOnASmoothProblem) {
    // Every clock reading (one per evaluation) costs 10 µs: a 40 ms budget gives about 4000
    // evaluations whatever the machine.
    FakeClock clock;
    clock.advancePerReading(10);
    auto evaluator = std::make_shared<AnalyticEvaluator>();
    evaluator->optimum = {{2, 7, 3, 8, 1, 6, 4, 9}};
    PSOSolver s;
    unsigned long key[1] = {7};
    s.rng.seed(key, 1);
    s.evaluator = evaluator;
    setParameters(s, 20, 2, 2, 0.9f, 0.4f, 1.0f);
    const Orvane::Candidate best = s.searchOptimal(40.0f, 0.99f, 1.0f);
    EXPECT_GT(best.bestSatisfaction, 0.9f);
    EXPECT_EQ(best.bestSatisfaction, evaluator->cone(best.bestPosition));
    EXPECT_GT(s.iteration, 100);
}

namespace {

bool finite(const float* v) {
    for (int k = 0; k < 8; ++k) {
        if (!std::isfinite(v[k])) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(PSOSolver, LongSearchesKeepEveryParticleFiniteAndEvaluatingToTheEnd) {
    // The program's default swarm (20 particles, c1 = c2 = 1, inertia 1 to 0) on budgets of 0.4 to 10
    // seconds. As with a real scene, an evaluation costs far more than the clock reading that a
    // particle outside the space costs (20 µs against 1 µs here): particles that left the space
    // then made many cheap moves at an inertia near 1, their velocities overflowed to infinity and
    // NaN, and from then on nothing was inside the space.
    FakeClock clock;
    clock.advancePerReading(1);
    auto evaluator = std::make_shared<AnalyticEvaluator>();
    evaluator->optimum = {{2, 7, 3, 8, 1, 6, 4, 9}};
    evaluator->onEvaluate = [&clock] { clock.advance(19); };
    PSOSolver s;
    unsigned long key[1] = {11};
    s.rng.seed(key, 1);
    s.evaluator = evaluator;
    setParameters(s, 20, 1, 1, 1, 0, 0);
    int previousValid = 0;
    for (float budget : {400.0f, 2000.0f, 10000.0f}) {
        SCOPED_TRACE(budget);
        s.searchOptimal(budget, 2.0f, 1.0f); // an unreachable goal: the whole budget is searched
        for (const Orvane::Candidate& c : s.candidates) {
            EXPECT_TRUE(finite(c.position) && finite(c.velocity) && finite(c.bestPosition));
        }
        // Evaluations go on to the end: at least a quarter of what the budget pays for.
        const int affordable = static_cast<int>(budget * 1000.0f / 20.0f);
        EXPECT_GT(s.numValid, affordable / 4) << s.numValid << " of " << affordable;
        EXPECT_GT(s.numValid, previousValid);
        previousValid = s.numValid;
    }
}

TEST(PSOSolver, VelocitiesAreLimitedToTheExtentOfTheirDimensionAndUnchangedWithin) {
    // The same particle moved with the same draws by a solver without limits: components within
    // the limit are bit for bit the unlimited ones, the others are cut to the limit.
    for (float extent : {10.0f, 2000.0f}) {
        SCOPED_TRACE(extent);
        TwoParticles limited, unlimited;
        auto evaluator = std::make_shared<AnalyticEvaluator>();
        evaluator->range = AnalyticEvaluator::uniformRange(-extent / 2, extent / 2);
        limited.solver.evaluator = evaluator;
        limited.solver.initSolverParameters(100.0f);
        unlimited.solver.initSolverParameters(100.0f);
        limited.solver.w = unlimited.solver.w = 0.7f;
        for (int k = 0; k < 8; ++k) {
            ASSERT_EQ(limited.solver.velocityLimit[k], extent);
            ASSERT_TRUE(std::isinf(unlimited.solver.velocityLimit[k]));
        }
        limited.solver.updateCandidate(1);
        unlimited.solver.updateCandidate(1);
        const Orvane::Candidate &a = limited.solver.candidates[1], &b = unlimited.solver.candidates[1];
        int cut = 0;
        for (int k = 0; k < 8; ++k) {
            if (std::fabs(b.velocity[k]) <= extent) {
                EXPECT_EQ(a.velocity[k], b.velocity[k]) << "dimension " << k;
                EXPECT_EQ(a.position[k], b.position[k]) << "dimension " << k;
            } else {
                ++cut;
                EXPECT_EQ(a.velocity[k], std::copysign(extent, b.velocity[k])) << "dimension " << k;
                EXPECT_EQ(a.position[k], 1.0f * k + a.velocity[k]) << "dimension " << k;
            }
        }
        EXPECT_EQ(cut > 0, extent == 10.0f); // the pulls of the fixture reach about 36 units
        EXPECT_EQ(limited.solver.rng.randInt(), unlimited.solver.rng.randInt()); // 16 draws each
    }
}

TEST(PSOSolver, DimensionsOfZeroExtentNeverMove) {
    TwoParticles t;
    auto evaluator = std::make_shared<AnalyticEvaluator>();
    evaluator->range.rollBounds = G3D::Vector2(3, 3);
    evaluator->range.fovyBounds = G3D::Vector2(45, 45);
    t.solver.evaluator = evaluator;
    t.solver.initSolverParameters(100.0f);
    Orvane::Candidate& c = t.solver.candidates[1];
    const Orvane::Candidate before = c; // roll and field of view off their best, with a velocity
    t.solver.updateCandidate(1);
    for (int k : {6, 7}) {
        EXPECT_EQ(c.velocity[k], 0.0f) << "dimension " << k;
        EXPECT_EQ(c.position[k], before.position[k]) << "dimension " << k;
    }
    EXPECT_NE(c.position[0], before.position[0]);
}
