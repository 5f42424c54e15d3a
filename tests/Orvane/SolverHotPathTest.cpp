// The search's hot path allocates nothing per evaluation: allocations of a search do not grow with
// its number of sweeps, and a particle move or an applied camera vector allocates nothing.

#include "Camera.h"
#include "PSOSolver.h"

#include "AllocationCounter.h"
#include "AnalyticEvaluator.h"
#include "FakeClock.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::size_t allocationsOfSearch(Orvane::PSOSolver& solver, int sweeps) {
    solver.maxIterations = sweeps;
    const std::size_t before = OrvaneTest::allocationCount();
    solver.searchOptimal(1.0e9f, 2.0f, 1.0f);
    return OrvaneTest::allocationCount() - before;
}

} // namespace

TEST(SolverHotPath, SearchAllocationsDoNotGrowWithTheSweeps) {
    orvane_test::FakeClock clock;
    auto evaluator = std::make_shared<orvane_test::AnalyticEvaluator>();
    Orvane::PSOSolver solver;
    float params[6] = {16, 2, 2, 0.9f, 0.4f, 1.0f};
    solver.setSolverParameters(params);
    solver.evaluator = evaluator;
    allocationsOfSearch(solver, 1); // creates the timer record and the population
    EXPECT_EQ(allocationsOfSearch(solver, 2), allocationsOfSearch(solver, 40));
    EXPECT_EQ(allocationsOfSearch(solver, 40), 0u);
}

TEST(SolverHotPath, ParticleMoveAndAppliedVectorAllocateNothing) {
    Orvane::PSOSolver solver;
    float params[6] = {4, 2, 2, 0.9f, 0.4f, 1.0f};
    solver.setSolverParameters(params);
    solver.candidates.resize(4);
    Orvane::Camera camera;
    camera.viewport = G3D::Rect2D::xywh(0, 0, 640, 480);
    float p[8] = {1, 2, 3, 4, 5, 6, 0, 45};
    camera.applyParameters(p); // first call sizes clipPlanes
    const std::size_t before = OrvaneTest::allocationCount();
    for (int i = 0; i < 4; ++i) {
        solver.updateCandidate(i);
    }
    p[0] = 7;
    camera.applyParameters(p);
    EXPECT_TRUE(camera.insideFrustum(G3D::Vector3(4, 5, 6)));
    EXPECT_EQ(OrvaneTest::allocationCount() - before, 0u);
}
