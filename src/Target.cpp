#include "Target.h"

#include <algorithm>
#include <cmath>

namespace Orvane {

void Target::init(const std::string& targetName, void* targetUserData) {
    name = targetName;
    userData = targetUserData;
}

float Target::angle(const G3D::Vector3& direction, G3D::Vector3::Axis axis) {
    const float cosine = frame.rotation.column(static_cast<int>(axis)).dot(direction);
    // Unit vectors in float can give a dot product a hair beyond ±1, where acos has no value.
    return std::acos(std::clamp(cosine, -1.0f, 1.0f));
}

void Target::setBoundingVolume(const G3D::AABox& box) {
    box.getBounds(boundingSphere);
}

} // namespace Orvane
