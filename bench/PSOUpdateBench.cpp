// Cost of one particle move (PSOSolver::updateCandidate), against its floor: the 16 generator draws
// that every move makes, measured in the same run.

#include "PSOSolver.h"

#include "RecordingReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <limits>

namespace {

constexpr int kParticles = 64;

Orvane::PSOSolver& swarm() {
    static Orvane::PSOSolver s = [] {
        Orvane::PSOSolver solver;
        float params[6] = {kParticles, 2.0f, 2.0f, 0.9f, 0.4f, 1.0f};
        solver.setSolverParameters(params);
        solver.w = 0.7f;
        solver.candidates.resize(kParticles);
        MTRand init(3u);
        for (Orvane::Candidate& c : solver.candidates) {
            for (int k = 0; k < 8; ++k) {
                c.position[k] = static_cast<float>(init() * 10.0);
                c.bestPosition[k] = static_cast<float>(init() * 10.0);
                c.velocity[k] = static_cast<float>(init() - 0.5);
            }
        }
        solver.bestIndex = 5;
        return solver;
    }();
    return s;
}

// One sweep of 64 moves per iteration; the swarm is restored after each sweep (positions are not
// clamped, so repeated sweeps would drift), and the copy's cost is part of the figure (about 6 KB).
// Without velocity limits (as before a search sets them) or with limits of 10 units, which cut
// about a third of the components of this swarm.
void BM_UpdateCandidateSweep(benchmark::State& state) {
    Orvane::PSOSolver& s = swarm();
    for (float& limit : s.velocityLimit) {
        limit = state.range(0) ? 10.0f : std::numeric_limits<float>::infinity();
    }
    const G3D::Array<Orvane::Candidate> start = s.candidates;
    for (auto _ : state) {
        for (int i = 0; i < kParticles; ++i) {
            s.updateCandidate(i);
        }
        benchmark::DoNotOptimize(s.candidates[kParticles - 1].position[7]);
        s.candidates = start;
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}

void BM_SixteenDraws(benchmark::State& state) {
    MTRand rng(5u);
    for (auto _ : state) {
        double sum = 0;
        for (int k = 0; k < 16; ++k) {
            sum += rng();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_UpdateCandidateSweep)->Arg(0)->Arg(1);
BENCHMARK(BM_SixteenDraws);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    OrvaneBench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& ns = reporter.nanoseconds;
    if (ns.count("BM_UpdateCandidateSweep/0") && ns.count("BM_UpdateCandidateSweep/1") &&
        ns.count("BM_SixteenDraws")) {
        const double move = ns.at("BM_UpdateCandidateSweep/0") / kParticles;
        std::printf("\n%-40s %12s %8s\n", "case", "cpu time", "unit");
        std::printf("%-40s %12.1f %8s\n", "PSOSolver::updateCandidate per particle", move, "ns");
        std::printf("%-40s %12.1f %8s\n", "the same, a third of components limited",
                    ns.at("BM_UpdateCandidateSweep/1") / kParticles, "ns");
        std::printf("%-40s %12.1f %8s\n", "baseline: 16 MTRand draws", ns.at("BM_SixteenDraws"), "ns");
        std::printf("%-40s %12.2f %8s\n", "move / its draws", move / ns.at("BM_SixteenDraws"), "ratio");
    }
    benchmark::Shutdown();
    return 0;
}
