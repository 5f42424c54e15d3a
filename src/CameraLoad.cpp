// Reading a problem description into the camera.
// Stand-in until the problem reader lands: a camera without a loaded problem keeps its empty bounds
// and has no properties or targets.
#include "Camera.h"

namespace Orvane {

bool Camera::load(const G3D::Any&) {
    return true;
}

} // namespace Orvane
