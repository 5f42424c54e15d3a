#pragma once

// A library camera pointed by hand, for tests of the screen measures without a problem or solver.

#include "Camera.h"

#include "G3D/Rect2D.h"
#include "G3D/Vector3.h"

#include <memory>

namespace OrvaneTest {

// An 800 × 600 camera at `eye` looking at `at` (up +y) with a vertical field of view in degrees,
// its clip planes computed for that view.
inline std::shared_ptr<Orvane::Camera> aimedCamera(const G3D::Vector3& eye, const G3D::Vector3& at,
                                                   float fovyDegrees = 60.0f) {
    auto camera = std::make_shared<Orvane::Camera>();
    camera->viewport = G3D::Rect2D::xywh(0.0f, 0.0f, 800.0f, 600.0f);
    camera->setPosition(eye);
    camera->lookAt(at, G3D::Vector3::unitY());
    camera->setFieldOfView(fovyDegrees * 3.1415927f / 180.0f, G3D::VERTICAL);
    camera->getClipPlanes(camera->viewport, camera->clipPlanes);
    return camera;
}

} // namespace OrvaneTest
