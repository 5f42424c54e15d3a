// The search loop's own cost per evaluation (Solver::searchOptimal driving a PSOSolver over a
// trivial evaluator), against the floor of the same evaluator calls made directly, in the same run.

#include "PSOSolver.h"

#include "../tests/support/AnalyticEvaluator.h"

#include "RecordingReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kParticles = 20;
constexpr int kSweeps = 200;

std::shared_ptr<orvane_test::AnalyticEvaluator> trivialEvaluator() {
    auto e = std::make_shared<orvane_test::AnalyticEvaluator>();
    e->value = [](const float* p) { return p[0] * 0.01f; }; // always in [0, 0.1]
    return e;
}

void BM_SearchPerEvaluation(benchmark::State& state) {
    auto evaluator = trivialEvaluator();
    Orvane::PSOSolver solver;
    float params[6] = {kParticles, 2.0f, 2.0f, 0.9f, 0.4f, 1.0f};
    solver.setSolverParameters(params);
    solver.maxIterations = kSweeps;
    solver.evaluator = evaluator;
    long evaluations = 0;
    for (auto _ : state) {
        const int before = evaluator->evaluations;
        // A budget no search reaches and a goal above the largest value: it ends by the iteration cap.
        const Orvane::Candidate best = solver.searchOptimal(1.0e9f, 2.0f, 1.0f);
        benchmark::DoNotOptimize(best.bestSatisfaction);
        evaluations += kParticles * kSweeps; // evaluate() calls, in or out of the space
        (void)before;
    }
    state.SetItemsProcessed(evaluations);
    state.counters["in-space share"] =
        static_cast<double>(evaluator->evaluations) / static_cast<double>(evaluations);
}

// The floor: the evaluator's in-space test and satisfaction, called directly as often.
void BM_DirectEvaluatorCalls(benchmark::State& state) {
    auto evaluator = trivialEvaluator();
    MTRand rng(9u);
    std::vector<orvane_test::Params> points(kParticles);
    for (auto& p : points) {
        evaluator->randomCandidate(p.data(), &rng);
    }
    long evaluations = 0;
    for (auto _ : state) {
        float sum = 0;
        for (int s = 0; s < kSweeps; ++s) {
            for (auto& p : points) {
                if (evaluator->inSearchSpace(p.data())) {
                    sum += evaluator->evaluateSatisfaction(p.data(), -20.0f);
                }
            }
        }
        benchmark::DoNotOptimize(sum);
        evaluations += kParticles * kSweeps;
    }
    state.SetItemsProcessed(evaluations);
}

// The search reads the processor clock before every evaluation (one system call each).
void BM_ClockReading(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::clock());
    }
}

// What the loop does per evaluation besides the evaluator: one timer reading by name.
void BM_StopwatchTimeSoFar(benchmark::State& state) {
    Stopwatch watch;
    watch.set_mode(STOPWATCH_CPU_TIME);
    const std::string name = "Orvane_solver_search";
    watch.start(name);
    for (auto _ : state) {
        benchmark::DoNotOptimize(watch.get_time_so_far(name));
    }
}

BENCHMARK(BM_SearchPerEvaluation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectEvaluatorCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClockReading)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopwatchTimeSoFar)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Adjusted times are in the benchmarks' unit (ms here): back to ns.
    OrvaneBench::RecordingReporter reporter(1e6);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& ns = reporter.nanoseconds;
    if (ns.count("BM_SearchPerEvaluation") && ns.count("BM_DirectEvaluatorCalls")) {
        const double perEval = ns.at("BM_SearchPerEvaluation") / (kParticles * kSweeps);
        const double floor = ns.at("BM_DirectEvaluatorCalls") / (kParticles * kSweeps);
        std::printf("\n%-44s %12s %8s\n", "case (20 particles, 200 sweeps)", "cpu time", "unit");
        std::printf("%-44s %12.1f %8s\n", "search, per evaluation", perEval, "ns");
        std::printf("%-44s %12.1f %8s\n", "baseline: direct evaluator calls", floor, "ns");
        std::printf("%-44s %12.1f %8s\n", "solver overhead per evaluation", perEval - floor, "ns");
        if (ns.count("BM_ClockReading") && ns.count("BM_StopwatchTimeSoFar")) {
            std::printf("%-44s %12.1f %8s\n", "of which: one clock() reading", ns.at("BM_ClockReading"),
                        "ns");
            std::printf("%-44s %12.1f %8s\n", "of which: Stopwatch::get_time_so_far",
                        ns.at("BM_StopwatchTimeSoFar"), "ns");
        }
    }
    benchmark::Shutdown();
    return 0;
}
