// Seeding of the swarm from the problem's size and orientation properties.
// Stand-in until the property-driven samplers land: every particle keeps its random start.
#include "PSOSolver.h"

namespace Orvane {

void PSOSolver::initializeCandidates() {
    Solver::initializeCandidates();
}

int PSOSolver::assignCandidatesToProperty(int, int, std::shared_ptr<Property>) {
    return 0;
}

int PSOSolver::assignCandidatesToInterval(int, int, std::shared_ptr<Property>, G3D::Vector2, G3D::Vector2,
                                          const G3D::Sphere&) {
    return 0;
}

int PSOSolver::assignSizeCandidatesToInterval(int, int, std::shared_ptr<Property>, G3D::Vector2, G3D::Vector2,
                                              const G3D::Sphere&) {
    return 0;
}

int PSOSolver::assignOrientationCandidatesToInterval(int, int, std::shared_ptr<Property>, G3D::Vector2,
                                                     G3D::Vector2, const G3D::Sphere&) {
    return 0;
}

} // namespace Orvane
