#include "Camera.h"

#include "MersenneTwister.h"
#include "Target.h"

#include <cmath>

namespace Orvane {

namespace {

// low ≤ v ≤ high for a finite v; false when any of them is NaN. An unbounded side admits every
// position on it, but a camera at infinity sees nothing.
inline bool within(float v, float low, float high) {
    return low <= v && v <= high && std::isfinite(v);
}

} // namespace

Camera::Camera() = default;

// Out of line so that the shared pointers to the forward-declared types are destroyed here.
Camera::~Camera() = default;

float Camera::evaluateSatisfaction(float* parameters, float threshold) {
    applyParameters(parameters);
    return evaluateSatisfaction(threshold);
}

bool Camera::inSearchSpace(float* p) {
    const CameraParametersRange& r = parametersRange;
    for (int a = 0; a < 3; ++a) {
        if (!within(p[a], r.positionBounds.low()[a], r.positionBounds.high()[a]) ||
            !within(p[3 + a], r.lookAtBounds.low()[a], r.lookAtBounds.high()[a])) {
            return false;
        }
    }
    return within(p[6], r.rollBounds.x, r.rollBounds.y) && within(p[7], r.fovyBounds.x, r.fovyBounds.y);
}

void Camera::randomCandidate(float* out, MTRand* rng) {
    getSampledRange().randomCandidate(out, rng);
}

CameraParametersRange Camera::getSampledRange() {
    G3D::AABox around;
    for (const auto& entry : targets) {
        const G3D::Sphere& sphere = entry.first->boundingSphere;
        const G3D::Vector3 r(sphere.radius, sphere.radius, sphere.radius);
        around = around.merge(G3D::AABox(sphere.center - r, sphere.center + r));
    }
    return parametersRange.sampled(around);
}

G3D::Array<std::shared_ptr<Property>> Camera::getProperties() {
    return properties;
}

float Camera::getAspectRatio() {
    return viewport.width() / viewport.height();
}

G3D::AABox Camera::getPositionBounds() {
    return parametersRange.positionBounds;
}

G3D::AABox Camera::getLookAtBounds() {
    return parametersRange.lookAtBounds;
}

G3D::Vector2 Camera::getRollBounds() {
    return parametersRange.rollBounds;
}

G3D::Vector2 Camera::getFOVYBounds() {
    return parametersRange.fovyBounds;
}

float Camera::getMaxParametersRange() {
    return parametersRange.getMaxRange();
}

void Camera::applyParameters(const float* p) {
    setPosition(G3D::Vector3(p[0], p[1], p[2]));
    lookAt(G3D::Vector3(p[3], p[4], p[5]), G3D::Vector3(0.0f, 1.0f, 0.0f));
    // Single precision on purpose: the float constant, then the division.
    setFieldOfView(p[7] * 3.1415927f / 180.0f, G3D::VERTICAL);
    // Computed once per applied vector and reused for every corner and centre tested afterwards.
    getClipPlanes(viewport, clipPlanes);
}

} // namespace Orvane
