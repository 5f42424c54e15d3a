// The camera's weighted satisfaction, its property and target ordering, and the search entry point.
// Stand-in until the properties land: the camera behaves as one without properties (total weight 0,
// no targets, satisfaction 0); the search already runs the solver.
#include "Camera.h"
#include "Solver.h"

#include <stdexcept>

namespace Orvane {

void Camera::setProperties(G3D::Array<std::shared_ptr<Property>> list) {
    properties = list;
    targets.clear();
    totalWeight = 0.0f;
}

float Camera::evaluateSatisfaction(float) {
    return 0.0f;
}

float Camera::searchOptimal(float maxTime, float satThreshold) {
    std::shared_ptr<Camera> self = std::static_pointer_cast<Camera>(shared_from_this());
    if (!solver) {
        throw std::logic_error("Orvane::Camera::searchOptimal: no solver set");
    }
    solver->evaluator = self;
    const Candidate best = solver->searchOptimal(maxTime, satThreshold, totalWeight);
    applyParameters(best.bestPosition);
    return best.bestSatisfaction;
}

G3D::AABox Camera::updatePropertiesTargets() {
    const G3D::AABox unionBox;
    parametersRange.lookAtBounds = parametersRange.lookAtBounds.intersect(unionBox);
    return unionBox;
}

bool Camera::PropertyLT(const std::shared_ptr<Property>&, const std::shared_ptr<Property>&) {
    return false;
}

bool Camera::TargetLT(const std::shared_ptr<Target>&, const std::shared_ptr<Target>&) {
    return false;
}

} // namespace Orvane
