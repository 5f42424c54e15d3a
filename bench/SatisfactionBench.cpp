// Cost of one weighted evaluation, evaluateSatisfaction(float*, float), for problems of 1, 4 and 16
// targets, without and with occlusion properties, in a world of a few thousand triangles; and the
// cost of one bare Bullet closest-hit ray cast in the same world, the floor that the occlusion
// measure (nine casts per target) sits on. Also counts heap allocations per evaluation.

#include "BenchScenes.h"
#include "RecordingReporter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>

// The replaced global operator delete frees with free(): GCC sees through the inlined call and
// wrongly reports a new/free mismatch in this file.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// Replacing the global operator new lets the benchmarks count heap allocations made anywhere in
// the process, by reading this counter before and after their timed loops. BM_Evaluate times one
// fixed view of a problem built by makeProblem, and BM_BareRayCast times single casts in the same
// kind of scene. TableReporter collects times and allocation counts by benchmark name. After the
// runs, main subtracts the evaluation time without occlusion from the time with it and compares
// the difference with nine bare casts.
std::atomic<long> gAllocations{0};

} // namespace

void* operator new(std::size_t size) {
    // Relaxed order is enough, as only the total matters and no other data is published through
    // it.
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for exhausted memory here, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace OrvaneBench;

constexpr int kFloorCells = 40; // 3200 floor triangles
constexpr int kObstacles = 120;

struct Problem {
    // Members are destroyed in reverse order, so this struct lets go of its camera before the
    // scene is destroyed.
    std::unique_ptr<BenchScene> scene;
    std::shared_ptr<Orvane::Camera> camera;
    float view[8] = {0.0f, 9.0f, 22.0f, 0.0f, 1.0f, 1.0f, 0.0f, 55.0f};
};

// Gives every target three properties, or four with occlusion, so 16 targets make 48 or 64. In
// each function the first list holds measured values and the second the satisfaction at them; the
// occlusion one falls from 1 to 0 as its measure rises.
Problem makeProblem(int targetCount, bool occlusion) {
    Problem p;
    p.scene = std::make_unique<BenchScene>(targetCount, kFloorCells, kObstacles);
    p.camera = sceneCamera(*p.scene);
    G3D::Array<std::shared_ptr<Orvane::Property>> properties;
    for (const auto& t : p.scene->targets) {
        properties.append(onTargets(withFunction(std::make_shared<Orvane::SizeProperty>(), 1.0f,
                                                 {0.0f, 0.01f, 1.0f}, {0.0f, 1.0f, 1.0f}),
                                    t));
        properties.append(onTargets(
            withFunction(std::make_shared<Orvane::InScreenProperty>(), 1.0f, {0.0f, 1.0f}, {0.0f, 1.0f}), t));
        auto orientation = std::make_shared<Orvane::OrientationProperty>();
        orientation->horizontal = true;
        properties.append(onTargets(withFunction(orientation, 1.0f, {0.0f, 90.0f}, {1.0f, 0.0f}), t));
        if (occlusion) {
            properties.append(onTargets(
                withFunction(std::make_shared<Orvane::OcclusionProperty>(), 1.0f, {0.0f, 1.0f}, {1.0f, 0.0f}),
                t));
        }
    }
    p.camera->setProperties(properties);
    return p;
}

void BM_Evaluate(benchmark::State& state) {
    const int targets = int(state.range(0));
    const bool occlusion = state.range(1) != 0;
    Problem p = makeProblem(targets, occlusion);
    // This untimed call must come before the check below, which reads the inScreenValue it leaves
    // on each target. Whatever it allocates also stays out of the count, since the counter is read
    // later.
    float satisfaction = p.camera->evaluateSatisfaction(p.view, -20.0f);
    for (int i = 0; i < targets; ++i) {
        if (p.scene->targets[i]->inScreenValue < 0.15f) {
            state.SkipWithError("a target is out of view: the benchmark would not measure its properties");
            return;
        }
    }
    const long before = gAllocations.load();
    long evaluations = 0;
    for (auto _ : state) {
        satisfaction = p.camera->evaluateSatisfaction(p.view, -20.0f);
        benchmark::DoNotOptimize(satisfaction);
        ++evaluations;
    }
    state.counters["allocs/eval"] = double(gAllocations.load() - before) / double(evaluations);
    // Dividing by the total weight makes the figure comparable between problems with different
    // numbers of properties.
    state.counters["sat"] = satisfaction / p.camera->totalWeight;
    state.SetLabel(std::to_string(targets) + (occlusion ? " targets, occlusion" : " targets"));
}
// The six combinations get names such as BM_Evaluate/4/1, which main rebuilds to find them. The
// unit must stay nanoseconds, because the reporter is built with its default factor of 1.
BENCHMARK(BM_Evaluate)->ArgsProduct({{1, 4, 16}, {0, 1}})->Unit(benchmark::kNanosecond);

// One closest-hit cast from the benchmark's camera to a target corner, the callback on the stack.
void BM_BareRayCast(benchmark::State& state) {
    Problem p = makeProblem(16, false);
    const btVector3 from(p.view[0], p.view[1], p.view[2]);
    int corner = 0;
    const long before = gAllocations.load();
    long casts = 0;
    for (auto _ : state) {
        // Both indices come from one counter and 8 divides 16, so the casts cycle through 16 rays,
        // one per target: target 11 is paired with corner 3.
        const G3D::Vector3 c = p.scene->targetBoxes[corner % 16].corner(corner % 8);
        ++corner;
        // A new callback is needed for each cast, as it keeps the closest hit fraction found and
        // would cut the next ray short.
        btCollisionWorld::ClosestRayResultCallback callback(from, btVector3(c.x, c.y, c.z));
        p.scene->bullet.world->world->rayTest(from, callback.m_rayToWorld, callback);
        benchmark::DoNotOptimize(callback.m_collisionObject);
        ++casts;
    }
    state.counters["allocs/cast"] = double(gAllocations.load() - before) / double(casts);
}
BENCHMARK(BM_BareRayCast)->Unit(benchmark::kNanosecond);

// Collects the per-iteration times (in the runs' unit: ns) and allocation counts for the closing
// table.
class TableReporter : public RecordingReporter {
public:
    std::map<std::string, double> allocations;

    void ReportRuns(const std::vector<Run>& runs) override {
        // The base class fills nanoseconds and prints the usual console lines; only the counters
        // are left to collect here.
        RecordingReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            for (const auto& [key, counter] : run.counters) {
                // A prefix test, so that allocs/eval and allocs/cast both match while sat is
                // passed over.
                if (key.rfind("allocs", 0) == 0) {
                    allocations[name] = counter.value;
                }
            }
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Built only for the triangle count in the heading, after all timing is done.
    BenchScene scene(16, kFloorCells, kObstacles);
    // A box has 12 triangles. Both divisions drop the same remainder of the floor's 3200, so the
    // difference is exact: with 136 boxes, 4832 / 12 = 402 less 266 gives 136.
    std::printf("\nWorld: %d triangles (floor %d, %d obstacle and target boxes)\n", scene.triangles,
                2 * kFloorCells * kFloorCells, scene.triangles / 12 - 2 * kFloorCells * kFloorCells / 12);
    const double ray = reporter.nanoseconds["BM_BareRayCast"];
    std::printf("Bare closest-hit ray cast: %.0f ns (%.1f allocations per cast)\n\n", ray,
                reporter.allocations["BM_BareRayCast"]);
    std::printf("%8s | %13s | %13s | %12s | %14s | %15s | %9s\n", "targets", "eval ns", "ns/target",
                "+occl ns", "occl ns/target", "vs 9 bare rays", "allocs");
    std::printf("%8s-+-%13s-+-%13s-+-%12s-+-%14s-+-%15s-+-%9s\n", "--------", "-------------",
                "-------------", "------------", "--------------", "---------------", "---------");
    for (int targets : {1, 4, 16}) {
        const std::string base = "BM_Evaluate/" + std::to_string(targets) + "/";
        const double without = reporter.nanoseconds[base + "0"];
        const double with = reporter.nanoseconds[base + "1"];
        // For 4 targets at 4000 ns without and 12000 ns with occlusion this is 2000 ns; against a
        // 200 ns ray, the last ratio is 2000 / 1800, or 1.11x.
        const double occlusionPerTarget = (with - without) / targets;
        std::printf("%8d | %13.0f | %13.1f | %12.0f | %14.0f | %14.2fx | %4.0f/%-4.0f\n", targets, without,
                    without / targets, with, occlusionPerTarget, occlusionPerTarget / (9.0 * ray),
                    reporter.allocations[base + "0"], reporter.allocations[base + "1"]);
    }
    // Fixed text for the reader to hold against the table; the program does not compare the
    // figures itself.
    std::printf("\nTargets: without occlusion well under 1000 ns per target; the occlusion measure within "
                "1.5x of its nine bare ray casts; 0 allocations per evaluation.\n");
    benchmark::Shutdown();
    return 0;
}
