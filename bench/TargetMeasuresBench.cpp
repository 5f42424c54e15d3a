// Cost of one target's screen measures, and of the occlusion measure against the floor it sits on:
// nine bare closest-hit ray casts through the same Bullet world (a terrain mesh of 3200 triangles
// and a few dozen boxes given as triangle meshes).

#include "TargetAABB.h"

#include "../tests/support/AimedCamera.h"
#include "../tests/support/BulletBoxWorld.h"

#include "RecordingReporter.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using G3D::Vector3;
using OrvaneTest::BulletBoxWorld;

// The addresses of ownEntity and otherEntity serve as the owner marks of the world's objects; the
// int values are never used. ownEntity is declared before target because target's initialiser
// takes its address.
struct Scene {
    BulletBoxWorld world;
    int ownEntity = 0;
    int otherEntity = 0;
    Orvane::TargetAABB target{"desk", &ownEntity};
    std::shared_ptr<Orvane::Camera> camera;

    Scene() {
        // A gently rolling 40 × 40 quad terrain under everything.
        std::vector<btVector3> terrain;
        // Heights depend only on the grid point, so neighbouring quads meet without cracks. The
        // remainder is 0 to 4, giving -1.5 to -0.7: (1, 0) gives 7 % 5 = 2, so 0.4 - 1.5 = -1.1.
        // The highest point stays below the desk's underside at -0.6.
        auto height = [](int i, int j) { return 0.2f * static_cast<float>((i * 7 + j * 13) % 5) - 1.5f; };
        for (int i = 0; i < 40; ++i) {
            for (int j = 0; j < 40; ++j) {
                const btVector3 a(i - 20.0f, height(i, j), j - 20.0f),
                    b(i - 19.0f, height(i + 1, j), j - 20.0f);
                const btVector3 c(i - 19.0f, height(i + 1, j + 1), j - 19.0f),
                    d(i - 20.0f, height(i, j + 1), j - 19.0f);
                // Both triangles share the diagonal a-c and are wound so that their normals point
                // up.
                terrain.insert(terrain.end(), {a, c, b, a, d, c});
            }
        }
        world.addTriangles("terrain", terrain, &otherEntity);
        // Posts around the target, a few of them between it and the camera.
        for (int k = 0; k < 36; ++k) {
            // Integer division picks the row and the remainder the column: k = 8 gives x = -1.5
            // and z = -4.5. Posts are 0.4 wide, so the nearest ones end at -1.1 or start at 1.5
            // and none cuts into the desk.
            const float x = static_cast<float>(k % 6) * 3.0f - 7.5f,
                        z = static_cast<float>(k / 6) * 3.0f - 7.5f;
            world.addBox("post" + std::to_string(k), Vector3(x, -1.5f, z), Vector3(x + 0.4f, 1.5f, z + 0.4f),
                         &otherEntity, BulletBoxWorld::Shape::TriangleMesh);
        }
        const G3D::AABox desk(Vector3(-1, -0.6f, -1), Vector3(1, 1, 1));
        world.addBox("desk", desk.low(), desk.high(), &ownEntity, BulletBoxWorld::Shape::TriangleMesh);
        // The same box as the desk in the collision world, so the measured target and the object
        // that rays hit coincide.
        target.setBoundingVolume(desk);
        camera = OrvaneTest::aimedCamera(Vector3(3, 2, 12), Vector3::zero(), 50.0f);
        camera->collisionWorld = world.world;
    }
};

// Built on the first call and shared by the benchmarks. Each one calls it before its timed loop,
// so building the meshes is not measured.
Scene& scene() {
    static Scene s;
    return s;
}

void BM_InScreen(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.target.inScreen(s.camera.get()));
    }
}

void BM_Render(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.target.render(s.camera.get());
        benchmark::DoNotOptimize(s.target.screenArea);
    }
}

// A floor slab reaching behind the camera: outlined as cut by the near plane.
void BM_RenderNearClipped(benchmark::State& state) {
    // A separate local target keeps the shared desk's screen data untouched. The slab reaches z =
    // 20 while the eye is at z = 12.
    Scene& s = scene();
    Orvane::TargetAABB floor("floor", &s.otherEntity);
    floor.setBoundingVolume(G3D::AABox(Vector3(-20, -2, -20), Vector3(20, -1.5f, 20)));
    for (auto _ : state) {
        floor.render(s.camera.get());
        benchmark::DoNotOptimize(floor.screenArea);
    }
}

void BM_Framing(benchmark::State& state) {
    Scene& s = scene();
    // Rendered once before the loop, so the timing covers framing alone.
    s.target.render(s.camera.get());
    const G3D::Rect2D rect = G3D::Rect2D::xyxy(0.2f, 0.2f, 0.6f, 0.8f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.target.framing(s.camera.get(), rect));
    }
}

void BM_Occlusion(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.target.occlusion(s.camera.get()));
    }
    // One more call after the loop, outside the timing, to report the value itself.
    state.counters["occlusion"] = s.target.occlusion(s.camera.get());
}

// The floor: the same nine segments cast through Bullet directly, without the owner rule.
void BM_NineBareRayCasts(benchmark::State& state) {
    Scene& s = scene();
    const Vector3 eye = s.camera->coordinateFrame().translation;
    const btVector3 from(eye.x, eye.y, eye.z);
    btVector3 to[9];
    for (int i = 0; i < 8; ++i) {
        const Vector3 c = s.target.box.corner(i);
        // Eight corners and then the centre make the nine segment ends, prepared before timing
        // starts.
        to[i] = btVector3(c.x, c.y, c.z);
    }
    const Vector3 centre = (s.target.box.low() + s.target.box.high()) * 0.5f;
    to[8] = btVector3(centre.x, centre.y, centre.z);
    btCollisionWorld* world = s.world.world->world;
    for (auto _ : state) {
        int hits = 0;
        for (const btVector3& end : to) {
            // A fresh callback per ray: it keeps the closest hit fraction, so a reused one would
            // carry an earlier hit into the next cast.
            btCollisionWorld::ClosestRayResultCallback closest(from, end);
            world->rayTest(from, end, closest);
            hits += closest.hasHit();
        }
        benchmark::DoNotOptimize(hits);
    }
}

BENCHMARK(BM_InScreen);
BENCHMARK(BM_Render);
BENCHMARK(BM_RenderNearClipped);
BENCHMARK(BM_Framing);
BENCHMARK(BM_Occlusion);
BENCHMARK(BM_NineBareRayCasts);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    OrvaneBench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& ns = reporter.nanoseconds;
    // A benchmark filter can leave either result out, and at() would throw on a missing name.
    if (ns.count("BM_Occlusion") && ns.count("BM_NineBareRayCasts")) {
        std::printf("\n%-34s %12s %8s\n", "measure (one target)", "cpu time", "unit");
        for (const char* name : {"BM_InScreen", "BM_Render", "BM_RenderNearClipped", "BM_Framing",
                                 "BM_Occlusion", "BM_NineBareRayCasts"}) {
            if (ns.count(name)) {
                // Skips the "BM_" prefix.
                std::printf("%-34s %12.1f %8s\n", name + 3, ns.at(name), "ns");
            }
        }
        // For example, 1800 ns against 1200 ns prints 1.50. The aim is only printed; the exit code
        // does not depend on it.
        std::printf("%-34s %12.2f %8s   (aim: at most 1.5)\n", "occlusion / nine bare ray casts",
                    ns.at("BM_Occlusion") / ns.at("BM_NineBareRayCasts"), "ratio");
    }
    benchmark::Shutdown();
    return 0;
}
