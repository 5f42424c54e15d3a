#include "PSOSolver.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace Orvane {

void PSOSolver::setSolverParameters(float* p) {
    // A coefficient that is no finite number turns every velocity NaN or infinite from the second sweep
    // on, so that only the seeds are ever scored; nothing would say why the search did so poorly. It is
    // refused before anything is stored, so the solver keeps the parameters it had.
    static const char* const coefficients[] = {"c1", "c2", "w_init", "w_end"};
    for (int k = 1; k <= 4; ++k) {
        if (!std::isfinite(p[k])) {
            // A NaN's sign bit says nothing (0 × inf has it set), and "-nan" would read as another value.
            const double shown = std::isnan(p[k]) ? double(NAN) : double(p[k]);
            char text[160];
            std::snprintf(text, sizeof text,
                          "Orvane::PSOSolver::setSolverParameters: parameters[%d] (%s) is %g; c1, c2, w_init "
                          "and w_end must be finite numbers",
                          k, coefficients[k - 1], shown);
            throw std::invalid_argument(text);
        }
    }
    // A count that is no number or lies beyond an int has no int to truncate to: it leaves the swarm
    // empty, which the search refuses as it does a count below 1.
    const float count = p[0];
    const bool countable = count > -2147483648.0f && count < 2147483648.0f;
    numCandidates = countable ? static_cast<int>(count) : 0;
    c1 = p[1];
    c2 = p[2];
    wInit = p[3];
    wEnd = p[4];
    randomFraction = p[5];
}

void PSOSolver::initSolverParameters(float maxTime) {
    w = wInit;
    decayTime = maxTime * 0.85f;
    decaySlope = (wInit - wEnd) / decayTime;
    const std::shared_ptr<SolverEvaluator> problem = evaluator.lock();
    if (!problem) {
        return;
    }
    // An unbounded side would lift the limit: its finite stand-in bounds the speed instead.
    const CameraParametersRange range = problem->getSampledRange();
    const G3D::AABox& position = range.positionBounds;
    const G3D::AABox& lookAt = range.lookAtBounds;
    const G3D::Vector2 roll = range.rollBounds, fovy = range.fovyBounds;
    const float extents[8] = {position.high().x - position.low().x, position.high().y - position.low().y,
                              position.high().z - position.low().z, lookAt.high().x - lookAt.low().x,
                              lookAt.high().y - lookAt.low().y,     lookAt.high().z - lookAt.low().z,
                              roll.y - roll.x,                      fovy.y - fovy.x};
    for (int k = 0; k < 8; ++k) {
        // Bounds given high before low still span their distance; NaN bounds admit no point to move to.
        velocityLimit[k] = std::isnan(extents[k]) ? 0.0f : std::fabs(extents[k]);
    }
}

float PSOSolver::updateWeight() {
    if (decayTime >= elapsedTime) {
        w = wInit - elapsedTime * decaySlope;
    }
    return w;
}

void PSOSolver::updateSolverParameters() {
    updateWeight();
}

void PSOSolver::updateCandidate(int i) {
    // Particle swarm velocity update (inertia, cognitive and social pulls); x[k] is read before the
    // move in both pulls. Differences are single precision, products and sums double.
    // With the inertia near 1 the undamped swarm's velocities grow without bound and overflow to
    // infinity and NaN on budgets of a second or more, after which no particle is ever inside the
    // space again. Limiting each component to the dimension's extent (Vmax, after Eberhart and Shi)
    // keeps every particle finite and leaves a move within the limit bit for bit as it was.
    Candidate& c = candidates[i];
    const float* p = c.bestPosition;
    const float* g = candidates[bestIndex].bestPosition;
    float* x = c.position;
    float* v = c.velocity;
    for (int k = 0; k < 8; ++k) {
        const float a = w * v[k];
        const double r1 = rng();
        double t = a + static_cast<double>(p[k] - x[k]) * (c1 * r1);
        const double r2 = rng();
        t = t + static_cast<double>(g[k] - x[k]) * (c2 * r2);
        // Written as the processor's min and max take them, not as branches: which components are cut
        // is random. Within the limit t passes unchanged.
        const double limit = velocityLimit[k];
        t = t < limit ? t : limit;
        t = t > -limit ? t : -limit;
        v[k] = static_cast<float>(t);
        x[k] = x[k] + v[k];
    }
}

bool PSOSolver::continueSearchCondition() {
    return true;
}

} // namespace Orvane
