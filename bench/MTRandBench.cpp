// Draws per second of the library's generator, against the standard library's minimal-standard
// linear congruential generator (a much simpler recurrence) as a floor measured in the same run.

#include "MersenneTwister.h"

#include "RecordingReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

namespace {

// Each generator case makes 1024 draws per iteration, so the loop's own overhead is shared among
// many draws, while the seeding case makes one seed() call per iteration. RecordingReporter stores
// nanoseconds per iteration under each benchmark's name, and main looks the same names up to print
// its table after the runs. A renamed function therefore needs the strings in main changed too, or
// its row disappears.
constexpr int kBatch = 1024;

void BM_MTRandUnit(benchmark::State& state) {
    MTRand rng(12345u);
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kBatch; ++i) {
            sum += rng();
        }
        // Without this use of the sum the compiler could drop the draws, as nothing else reads it.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MTRandInt(benchmark::State& state) {
    MTRand rng(12345u);
    for (auto _ : state) {
        std::uint32_t acc = 0;
        for (int i = 0; i < kBatch; ++i) {
            acc ^= rng.randInt();
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MinstdUnit(benchmark::State& state) {
    std::minstd_rand rng(12345u);
    // The reciprocal is taken once, so that the baseline pays a multiplication per draw and no
    // division.
    const double scale = 1.0 / static_cast<double>(std::minstd_rand::max());
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kBatch; ++i) {
            sum += rng() * scale;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MTRandEntropySeed(benchmark::State& state) {
    MTRand rng(1u);
    for (auto _ : state) {
        rng.seed();
        benchmark::DoNotOptimize(rng.state[0]);
    }
}

BENCHMARK(BM_MTRandUnit);
BENCHMARK(BM_MTRandInt);
BENCHMARK(BM_MinstdUnit);
BENCHMARK(BM_MTRandEntropySeed);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    OrvaneBench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& ns = reporter.nanoseconds;
    std::printf("\n%-36s %14s %18s\n", "case", "figure", "unit");
    const struct {
        const char* name;
        const char* label;
    } rows[] = {{"BM_MTRandUnit", "MTRand operator() in [0, 1]"},
                {"BM_MTRandInt", "MTRand 32-bit output"},
                {"BM_MinstdUnit", "baseline: std::minstd_rand in [0, 1]"}};
    for (const auto& row : rows) {
        // A command-line filter can leave a case out, and at() would throw on its missing name.
        if (ns.count(row.name)) {
            // Draws per nanosecond times 1e3 is millions per second: 1024 draws in 2048 ns give
            // 500.
            std::printf("%-36s %14.1f %18s\n", row.label, kBatch * 1e3 / ns.at(row.name), "million draws/s");
        }
    }
    if (ns.count("BM_MTRandUnit") && ns.count("BM_MinstdUnit")) {
        // Both times cover kBatch draws, so the batch size cancels out.
        std::printf("%-36s %14.2f %18s\n", "MTRand / baseline time per draw",
                    ns.at("BM_MTRandUnit") / ns.at("BM_MinstdUnit"), "ratio");
    }
    if (ns.count("BM_MTRandEntropySeed")) {
        std::printf("%-36s %14.1f %18s\n", "MTRand::seed() from /dev/urandom",
                    ns.at("BM_MTRandEntropySeed") / 1e3, "us");
    }
    benchmark::Shutdown();
    return 0;
}
