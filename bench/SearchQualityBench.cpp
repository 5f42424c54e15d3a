// Search quality: for reference problems over generated scenes (one per property kind, a mixed one,
// and a crowd of six targets among occluders where no method reaches 1), the median and the worst
// normalised satisfaction of repeated searches and their median number of evaluations, at budgets of
// 5, 40, 400 and 2000 ms of processor time, for the particle swarm with property seeding (random
// fraction 0, the program's default), the swarm without seeding (random fraction 1), and a pure
// random search over the same bounds and budget. For the swarm it also gives the share of moves
// that left the search space (a particle outside costs a clock reading and a move, no evaluation).
// A longer budget must never give a worse median: the last lines check 2000 ms against 40 ms, and count
// the particles that a search left non-finite.
//
// Usage: SearchQualityBench [searches per cell up to 40 ms, default 20] [searches per cell at 400 ms and
//        beyond, default 5] [problem name, default all]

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
    bool crowd = false; // searched in the scene of six targets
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
std::shared_ptr<Orvane::Target> T(const BenchScene& s, int i) {
    return s.targets[i];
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
    // Three sizes that no single view gives exactly, three caged targets to keep in sight, all six in
    // the picture and a turn: every method stays below 1, so the budgets tell the methods apart.
    {"crowd",
     [](const BenchScene& s) {
         PropertyList list{heightNear(T(s, 0), 0.25f), heightNear(T(s, 2), 0.15f), heightNear(T(s, 5), 0.1f),
                           unhidden(T(s, 0)),          unhidden(T(s, 2)),          unhidden(T(s, 5)),
                           aroundUp(T(s, 2), 40.0f),   above(T(s, 5), T(s, 0))};
         for (int i = 0; i < 6; ++i) {
             list.append(inScreen(T(s, i)));
         }
         return list;
     },
     true},
};

double processorMilliseconds(std::clock_t since) {
    return double(std::clock() - since) * 1000.0 / CLOCKS_PER_SEC;
}

// What one search gave: the normalised satisfaction, the evaluations the evaluator made and, for the
// swarm, how many moves left the search space.
struct Outcome {
    float satisfaction;
    long evaluations;
    long moves;
    long outside;
};

// Particles whose position or velocity is no longer finite, over every swarm search of the run.
long nonFiniteParticles = 0, swarmParticles = 0;

// Best normalised satisfaction of a pure random search: uniform vectors within the bounds,
// evaluated like the swarm's candidates, until the budget or the goal.
Outcome randomSearch(Orvane::Camera& camera, MTRand& rng, float budget) {
    const std::clock_t start = std::clock();
    const float goal = kGoal * camera.totalWeight;
    float best = -1.0f;
    float parameters[8];
    long evaluations = 0;
    while (processorMilliseconds(start) < budget) {
        camera.randomCandidate(parameters, &rng);
        best = std::max(best, camera.evaluateSatisfaction(parameters, -20.0f));
        ++evaluations;
        if (best >= goal) {
            break;
        }
    }
    return {best / camera.totalWeight, evaluations, 0, 0};
}

// The camera seen through a counter: the solver asks inSearchSpace once per seeded position and per
// move before it evaluates, so the refusals are the candidates that left the space.
class CountingEvaluator final : public Orvane::SolverEvaluator {
public:
    explicit CountingEvaluator(std::shared_ptr<Orvane::Camera> camera) : camera_(std::move(camera)) {}

    long asked = 0, refused = 0, evaluations = 0;

    float evaluateSatisfaction(float* p, float threshold) override {
        ++evaluations;
        return camera_->evaluateSatisfaction(p, threshold);
    }
    bool inSearchSpace(float* p) override {
        ++asked;
        const bool inside = camera_->inSearchSpace(p);
        refused += !inside;
        return inside;
    }
    void randomCandidate(float* out, MTRand* rng) override { camera_->randomCandidate(out, rng); }
    G3D::Array<std::shared_ptr<Orvane::Property>> getProperties() override { return camera_->getProperties(); }
    float getAspectRatio() override { return camera_->getAspectRatio(); }
    G3D::AABox getPositionBounds() override { return camera_->getPositionBounds(); }
    G3D::AABox getLookAtBounds() override { return camera_->getLookAtBounds(); }
    G3D::Vector2 getRollBounds() override { return camera_->getRollBounds(); }
    G3D::Vector2 getFOVYBounds() override { return camera_->getFOVYBounds(); }
    float getMaxParametersRange() override { return camera_->getMaxParametersRange(); }

private:
    std::shared_ptr<Orvane::Camera> camera_;
};

// The program's default swarm (20 particles, c1 = c2 = 1, inertia 1 to 0), run on the camera's solver
// as the camera's own search runs it, with the counter as evaluator.
Outcome swarmSearch(const std::shared_ptr<Orvane::Camera>& camera, float budget, float randomFraction) {
    float parameters[6] = {20.0f, 1.0f, 1.0f, 1.0f, 0.0f, randomFraction};
    Orvane::Solver& solver = *camera->solver;
    solver.setSolverParameters(parameters);
    auto counter = std::make_shared<CountingEvaluator>(camera);
    solver.evaluator = counter;
    const Orvane::Candidate best = solver.searchOptimal(budget, kGoal, camera->totalWeight);
    solver.evaluator.reset();
    for (const Orvane::Candidate& c : solver.candidates) {
        bool finite = true;
        for (int k = 0; k < 8; ++k) {
            finite = finite && std::isfinite(c.position[k]) && std::isfinite(c.velocity[k]);
        }
        nonFiniteParticles += !finite;
        ++swarmParticles;
    }
    const long seeded = solver.numCandidates;
    return {best.bestSatisfaction / camera->totalWeight, counter->evaluations,
            std::max(0L, counter->asked - seeded), counter->refused};
}

enum Verdict { AHEAD, TIE, BEHIND };
const char* const kVerdicts[] = {"ahead", "tie", "behind"};

// Medians at or above the goal are ties: every method stops as soon as it gets there.
Verdict compare(float swarm, float random) {
    const float s = std::min(swarm, kGoal), r = std::min(random, kGoal);
    return s > r ? AHEAD : (s == r ? TIE : BEHIND);
}

template <class T>
T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / T(2);
}

struct Summary {
    float median, worst;
    long evaluations;
    double outsideShare; // of all moves, over every search of the cell
};

Summary summarise(const std::vector<Outcome>& outcomes) {
    std::vector<float> sat;
    std::vector<long> evaluations;
    long moves = 0, outside = 0;
    for (const Outcome& o : outcomes) {
        sat.push_back(o.satisfaction);
        evaluations.push_back(o.evaluations);
        moves += o.moves;
        outside += o.outside;
    }
    return {median(sat), *std::min_element(sat.begin(), sat.end()), median(evaluations),
            moves ? double(outside) / double(moves) : 0.0};
}

std::string cell(const Summary& s, bool moves) {
    char text[64];
    if (moves) {
        std::snprintf(text, sizeof text, "%5.3f / %5.3f %8ld %5.1f%%", s.median, s.worst, s.evaluations,
                      100.0 * s.outsideShare);
    } else {
        std::snprintf(text, sizeof text, "%5.3f / %5.3f %8ld", s.median, s.worst, s.evaluations);
    }
    return text;
}

// Posts around a target, so that many views of it are partly hidden.
void cage(BenchScene& scene, int target, const std::string& prefix) {
    static char owner = 0;
    const G3D::Vector3 a = scene.targetBoxes[target].center();
    for (int k = 0; k < 6; ++k) {
        const float angle = float(k) * 3.1415927f / 3.0f;
        const G3D::Vector3 at(a.x + 1.4f * std::cos(angle), 0.0f, a.z + 1.4f * std::sin(angle));
        scene.bullet.addBox(prefix + std::to_string(k), at - G3D::Vector3(0.15f, 0.0f, 0.15f),
                            at + G3D::Vector3(0.15f, 2.5f, 0.15f), &owner,
                            OrvaneTest::BulletBoxWorld::Shape::TriangleMesh);
    }
}

} // namespace

int main(int argc, char** argv) {
    const int shortSearches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int longSearches = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string only = argc > 3 ? argv[3] : "";
    BenchScene scene(2, 40, 120);
    cage(scene, 0, "post");
    BenchScene crowd(6, 40, 120);
    cage(crowd, 0, "postA");
    cage(crowd, 2, "postC");
    cage(crowd, 5, "postF");
    const float budgets[] = {5.0f, 40.0f, 400.0f, 2000.0f};

    MTRand rng;
    std::printf("Normalised satisfaction median / worst, median evaluations and the share of the swarm's moves "
                "that left the search space, over %d searches per cell up to 40 ms and %d beyond (20 "
                "particles, c1 = c2 = 1, w 1 to 0, goal %.3f)\n\n",
                shortSearches, longSearches, kGoal);
    std::printf("%-20s | %7s | %-29s | %-29s | %-22s | %-6s | %s\n", "problem", "budget",
                "swarm seeded       evals  out", "swarm unseeded     evals  out", "random search      evals",
                "seeded", "unseeded");
    std::printf("%s\n", std::string(150, '-').c_str());
    int counts[2][3] = {};
    int worse = 0, compared = 0;
    for (const Reference& reference : kReferences) {
        if (!only.empty() && reference.name != only) {
            continue;
        }
        const BenchScene& world = reference.crowd ? crowd : scene;
        float medianAt40[3] = {0, 0, 0};
        for (float budget : budgets) {
            const int searches = budget > 100.0f ? longSearches : shortSearches;
            std::vector<Outcome> seeded, unseeded, random;
            for (int i = 0; i < searches; ++i) {
                auto camera = sceneCamera(world);
                camera->solver = std::make_shared<Orvane::PSOSolver>();
                camera->setProperties(reference.properties(world));
                seeded.push_back(swarmSearch(camera, budget, 0.0f));
                unseeded.push_back(swarmSearch(camera, budget, 1.0f));
                random.push_back(randomSearch(*camera, rng, budget));
            }
            const Summary s = summarise(seeded), u = summarise(unseeded), r = summarise(random);
            const Verdict vs = compare(s.median, r.median), vu = compare(u.median, r.median);
            ++counts[0][vs];
            ++counts[1][vu];
            std::printf("%-20s | %4.0f ms | %s | %s | %s | %-6s | %s\n", reference.name.c_str(), budget,
                        cell(s, true).c_str(), cell(u, true).c_str(), cell(r, false).c_str(), kVerdicts[vs],
                        kVerdicts[vu]);
            std::fflush(stdout);
            // Medians at or above the goal count as equal, as in compare().
            const float medians[3] = {std::min(s.median, kGoal), std::min(u.median, kGoal),
                                      std::min(r.median, kGoal)};
            for (int m = 0; m < 3; ++m) {
                if (budget == 40.0f) {
                    medianAt40[m] = medians[m];
                } else if (budget == 2000.0f) {
                    ++compared;
                    worse += medians[m] < medianAt40[m];
                }
            }
        }
    }
    std::printf("\nBy median against random search (medians at or above the goal tie: every method stops "
                "there):\n");
    for (int m = 0; m < 2; ++m) {
        std::printf("  swarm %-8s ahead in %2d cells, tied in %2d, behind in %2d\n",
                    m == 0 ? "seeded" : "unseeded", counts[m][AHEAD], counts[m][TIE], counts[m][BEHIND]);
    }
    std::printf("2000 ms median below the 40 ms median (both taken at most at the goal): %d of %d problem-method "
                "pairs\n",
                worse, compared);
    std::printf("Swarm particles left with a non-finite position or velocity: %ld of %ld\n", nonFiniteParticles,
                swarmParticles);
    return 0;
}
