#include "PSOSolver.h"

namespace Orvane {

void PSOSolver::setSolverParameters(float* p) {
    numCandidates = static_cast<int>(p[0]);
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
        v[k] = static_cast<float>(t);
        x[k] = x[k] + v[k];
    }
}

bool PSOSolver::continueSearchCondition() {
    return true;
}

} // namespace Orvane
