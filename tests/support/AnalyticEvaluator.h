#pragma once

// A solver evaluator of the tests' own: an analytic satisfaction over the 8 camera parameters, so that
// the search loop, its tie rules and its stop reasons can be observed without a scene. Also used by
// the solver benchmarks (a trivial evaluator, to measure the solver's own overhead).

#include "CameraParametersRange.h"
#include "MersenneTwister.h"
#include "SolverEvaluator.h"

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace orvane_test {

using Params = std::array<float, 8>;

class AnalyticEvaluator final : public Orvane::SolverEvaluator {
public:
    // Every parameter in [0, 10] by default.
    Orvane::CameraParametersRange range = uniformRange(0.0f, 10.0f);
    // The satisfaction of a vector inside the bounds. Default: a cone around `optimum`, 1 there and 0
    // at distance 10 or more.
    std::function<float(const float*)> value;
    Params optimum{{5, 5, 5, 5, 5, 5, 5, 5}};
    // When set, randomCandidate writes this instead of drawing (the argument counts the calls from 0);
    // it still draws nothing from the generator.
    std::function<Params(int)> seed;
    // Called once per evaluation and per seeded candidate, before the value is computed (for example
    // to advance a fake clock).
    std::function<void()> onEvaluate;
    std::function<void()> onRandomCandidate;

    int evaluations = 0;
    int randomCandidates = 0;
    // Vectors passed to evaluateSatisfaction, in order, when `record` is true.
    bool record = false;
    std::vector<Params> evaluated;

    static Orvane::CameraParametersRange uniformRange(float low, float high) {
        Orvane::CameraParametersRange r;
        r.positionBounds = G3D::AABox(G3D::Vector3(low, low, low), G3D::Vector3(high, high, high));
        r.lookAtBounds = r.positionBounds;
        r.rollBounds = G3D::Vector2(low, high);
        r.fovyBounds = G3D::Vector2(low, high);
        return r;
    }

    float cone(const float* p) const {
        float d2 = 0;
        for (int k = 0; k < 8; ++k) {
            d2 += (p[k] - optimum[k]) * (p[k] - optimum[k]);
        }
        return std::fmax(0.0f, 1.0f - std::sqrt(d2) / 10.0f);
    }

    float evaluateSatisfaction(float* p, float) override {
        ++evaluations;
        if (record) {
            Params copy;
            std::copy(p, p + 8, copy.begin());
            evaluated.push_back(copy);
        }
        if (onEvaluate) {
            onEvaluate();
        }
        return value ? value(p) : cone(p);
    }

    bool inSearchSpace(float* p) override {
        const G3D::AABox& pb = range.positionBounds;
        const G3D::AABox& lb = range.lookAtBounds;
        for (int a = 0; a < 3; ++a) {
            if (!(pb.low()[a] <= p[a] && p[a] <= pb.high()[a]) ||
                !(lb.low()[a] <= p[3 + a] && p[3 + a] <= lb.high()[a])) {
                return false;
            }
        }
        return range.rollBounds.x <= p[6] && p[6] <= range.rollBounds.y && range.fovyBounds.x <= p[7] &&
               p[7] <= range.fovyBounds.y;
    }

    void randomCandidate(float* out, MTRand* rng) override {
        if (onRandomCandidate) {
            onRandomCandidate();
        }
        if (seed) {
            const Params p = seed(randomCandidates++);
            std::copy(p.begin(), p.end(), out);
            return;
        }
        ++randomCandidates;
        range.randomCandidate(out, rng);
    }

    G3D::Array<std::shared_ptr<Orvane::Property>> getProperties() override { return {}; }
    float getAspectRatio() override { return 4.0f / 3.0f; }
    G3D::AABox getPositionBounds() override { return range.positionBounds; }
    G3D::AABox getLookAtBounds() override { return range.lookAtBounds; }
    G3D::Vector2 getRollBounds() override { return range.rollBounds; }
    G3D::Vector2 getFOVYBounds() override { return range.fovyBounds; }
    float getMaxParametersRange() override { return range.getMaxRange(); }
};

} // namespace orvane_test
