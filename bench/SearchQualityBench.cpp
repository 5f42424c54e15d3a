// Search quality: for reference problems over a generated scene (one per property kind and a mixed
// one), the median and the worst normalised satisfaction of repeated searches at budgets of 10, 40
// and 160 ms of processor time, for the particle swarm with property seeding (random fraction 0, the
// program's default), the swarm without seeding (random fraction 1), and a pure random search over
// the same bounds and budget.
//
// Usage: SearchQualityBench [searches per cell, default 20]

#include "BenchScenes.h"

#include "PSOSolver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace OrvaneBench;
using PropertyList = G3D::Array<std::shared_ptr<Orvane::Property>>;

constexpr float kGoal = 0.999f; // the program's default satisfaction threshold

struct Reference {
    std::string name;
    std::function<PropertyList(const BenchScene&)> properties;
};

// Tent-shaped functions: satisfaction 1 only at one value, so the goal is hard to reach and the
// best found tells the methods apart.
std::shared_ptr<Orvane::SizeProperty> heightNear(std::shared_ptr<Orvane::Target> t, float size) {
    auto p = std::make_shared<Orvane::SizeProperty>();
    p->measure = Orvane::SizeProperty::HEIGHT;
    return onTargets(withFunction(p, 1.0f, {size * 0.8f, size, size * 1.2f}, {0.0f, 1.0f, 0.0f}), t);
}
std::shared_ptr<Orvane::InScreenProperty> inScreen(std::shared_ptr<Orvane::Target> t) {
    return onTargets(
        withFunction(std::make_shared<Orvane::InScreenProperty>(), 1.0f, {0.0f, 1.0f}, {0.0f, 1.0f}), t);
}
std::shared_ptr<Orvane::OcclusionProperty> unhidden(std::shared_ptr<Orvane::Target> t) {
    return onTargets(
        withFunction(std::make_shared<Orvane::OcclusionProperty>(), 1.0f, {0.0f, 1.0f}, {1.0f, 0.0f}), t);
}
std::shared_ptr<Orvane::FramingProperty> inLowerLeftCorner(std::shared_ptr<Orvane::Target> t) {
    auto p = std::make_shared<Orvane::FramingProperty>();
    p->frameRect = G3D::Rect2D::xyxy(0.05f, 0.05f, 0.3f, 0.3f);
    return onTargets(withFunction(p, 1.0f, {0.0f, 1.0f}, {0.0f, 1.0f}), t);
}
std::shared_ptr<Orvane::OrientationProperty> aroundUp(std::shared_ptr<Orvane::Target> t, float degrees) {
    auto p = std::make_shared<Orvane::OrientationProperty>();
    p->horizontal = true;
    return onTargets(withFunction(p, 1.0f, {degrees - 10.0f, degrees, degrees + 10.0f}, {0.0f, 1.0f, 0.0f}),
                     t);
}
std::shared_ptr<Orvane::OrientationProperty> fromUp(std::shared_ptr<Orvane::Target> t, float degrees) {
    auto p = std::make_shared<Orvane::OrientationProperty>();
    return onTargets(withFunction(p, 1.0f, {degrees - 5.0f, degrees, degrees + 5.0f}, {0.0f, 1.0f, 0.0f}), t);
}
std::shared_ptr<Orvane::RelativePositionProperty> above(std::shared_ptr<Orvane::Target> t,
                                                        std::shared_ptr<Orvane::Target> reference) {
    auto p = std::make_shared<Orvane::RelativePositionProperty>();
    p->mode = Orvane::ABOVE;
    return onTargets(withFunction(p, 1.0f, {0.0f, 1.0f}, {0.0f, 1.0f}), t, reference);
}

// A and B stand side by side on the targets' row; A is caged by posts (see main).
std::shared_ptr<Orvane::Target> A(const BenchScene& s) {
    return s.targets[0];
}
std::shared_ptr<Orvane::Target> B(const BenchScene& s) {
    return s.targets[1];
}

const std::vector<Reference> kReferences = {
    {"size", [](const BenchScene& s) { return PropertyList{heightNear(A(s), 0.3f)}; }},
    {"occlusion",
     [](const BenchScene& s) {
         return PropertyList{unhidden(A(s)), heightNear(A(s), 0.25f)};
     }},
    {"in-screen",
     [](const BenchScene& s) {
         return PropertyList{inScreen(A(s)), heightNear(A(s), 0.6f)};
     }},
    {"framing",
     [](const BenchScene& s) {
         return PropertyList{inLowerLeftCorner(A(s)), heightNear(A(s), 0.2f)};
     }},
    {"orientation around", [](const BenchScene& s) { return PropertyList{aroundUp(A(s), 60.0f)}; }},
    {"orientation from up", [](const BenchScene& s) { return PropertyList{fromUp(A(s), 45.0f)}; }},
    {"relative position",
     [](const BenchScene& s) {
         return PropertyList{above(A(s), B(s)), heightNear(B(s), 0.2f)};
     }},
    {"mixed",
     [](const BenchScene& s) {
         return PropertyList{heightNear(A(s), 0.3f), inScreen(A(s)),        inScreen(B(s)),
                             unhidden(A(s)),         aroundUp(A(s), 30.0f), above(B(s), A(s))};
     }},
};

double processorMilliseconds(std::clock_t since) {
    return double(std::clock() - since) * 1000.0 / CLOCKS_PER_SEC;
}

// Best normalised satisfaction of a pure random search: uniform vectors within the bounds,
// evaluated like the swarm's candidates, until the budget or the goal.
float randomSearch(Orvane::Camera& camera, MTRand& rng, float budget) {
    const std::clock_t start = std::clock();
    const float goal = kGoal * camera.totalWeight;
    float best = -1.0f;
    float parameters[8];
    while (processorMilliseconds(start) < budget) {
        camera.randomCandidate(parameters, &rng);
        best = std::max(best, camera.evaluateSatisfaction(parameters, -20.0f));
        if (best >= goal) {
            break;
        }
    }
    return best / camera.totalWeight;
}

float swarmSearch(Orvane::Camera& camera, float budget, float randomFraction) {
    float parameters[6] = {20.0f, 1.0f, 1.0f, 1.0f, 0.0f, randomFraction};
    camera.solver->setSolverParameters(parameters);
    return camera.searchOptimal(budget, kGoal) / camera.totalWeight;
}

enum Verdict { AHEAD, TIE, BEHIND };
const char* const kVerdicts[] = {"ahead", "tie", "behind"};

// Medians at or above the goal are ties: every method stops as soon as it gets there.
Verdict compare(float swarm, float random) {
    const float s = std::min(swarm, kGoal), r = std::min(random, kGoal);
    return s > r ? AHEAD : (s == r ? TIE : BEHIND);
}

struct Summary {
    float median, worst;
};

Summary summarise(std::vector<float> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const float median = n % 2 ? values[n / 2] : 0.5f * (values[n / 2 - 1] + values[n / 2]);
    return {median, values.front()};
}

} // namespace

int main(int argc, char** argv) {
    const int searches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    BenchScene scene(2, 40, 120);
    // Posts around A, so that many views of it are partly hidden.
    static char cage = 0;
    const G3D::Vector3 a = scene.targetBoxes[0].center();
    for (int k = 0; k < 6; ++k) {
        const float angle = float(k) * 3.1415927f / 3.0f;
        const G3D::Vector3 at(a.x + 1.4f * std::cos(angle), 0.0f, a.z + 1.4f * std::sin(angle));
        scene.bullet.addBox("post" + std::to_string(k), at - G3D::Vector3(0.15f, 0.0f, 0.15f),
                            at + G3D::Vector3(0.15f, 2.5f, 0.15f), &cage,
                            OrvaneTest::BulletBoxWorld::Shape::TriangleMesh);
    }
    MTRand rng;
    std::printf("Normalised satisfaction, median / worst of %d searches per cell (20 particles, c1 = c2 = 1, "
                "w 1 to 0, goal %.3f)\n\n",
                searches, kGoal);
    std::printf("%-20s | %6s | %15s | %15s | %15s | %-6s | %s\n", "problem", "budget", "swarm seeded",
                "swarm unseeded", "random search", "seeded", "unseeded");
    std::printf("%-20s-+-%6s-+-%15s-+-%15s-+-%15s-+-%6s-+-%s\n", "--------------------", "------",
                "---------------", "---------------", "---------------", "------", "--------");
    int counts[2][3] = {};
    for (const Reference& reference : kReferences) {
        for (float budget : {10.0f, 40.0f, 160.0f}) {
            std::vector<float> seeded, unseeded, random;
            for (int i = 0; i < searches; ++i) {
                auto camera = sceneCamera(scene);
                camera->solver = std::make_shared<Orvane::PSOSolver>();
                camera->setProperties(reference.properties(scene));
                seeded.push_back(swarmSearch(*camera, budget, 0.0f));
                unseeded.push_back(swarmSearch(*camera, budget, 1.0f));
                random.push_back(randomSearch(*camera, rng, budget));
                camera->solver->evaluator.reset(); // the solver would keep the camera alive
            }
            const Summary s = summarise(seeded), u = summarise(unseeded), r = summarise(random);
            const Verdict vs = compare(s.median, r.median), vu = compare(u.median, r.median);
            ++counts[0][vs];
            ++counts[1][vu];
            std::printf("%-20s | %3.0f ms | %6.3f / %6.3f | %6.3f / %6.3f | %6.3f / %6.3f | %-6s | %s\n",
                        reference.name.c_str(), budget, s.median, s.worst, u.median, u.worst, r.median,
                        r.worst, kVerdicts[vs], kVerdicts[vu]);
            std::fflush(stdout);
        }
    }
    std::printf("\nBy median against random search (medians at or above the goal tie: every method stops "
                "there):\n");
    for (int m = 0; m < 2; ++m) {
        std::printf("  swarm %-8s ahead in %2d cells, tied in %2d, behind in %2d\n",
                    m == 0 ? "seeded" : "unseeded", counts[m][AHEAD], counts[m][TIE], counts[m][BEHIND]);
    }
    return 0;
}
