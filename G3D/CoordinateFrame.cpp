/*
 * Derives an orthonormal rotation from the view direction and an up hint by two cross products.
 */
#include "G3D/CoordinateFrame.h"

#include <cmath>

namespace G3D {

void CoordinateFrame::lookAt(const Vector3& target, Vector3 up) {
    const Vector3 look = (target - translation).direction();
    if (std::fabs(look.dot(up)) > 0.99f) {
        up = Vector3::unitX();
        if (std::fabs(look.dot(up)) > 0.99f) {
            up = Vector3::unitY();
        }
    }
    const Vector3 right = look.cross(up).direction();
    // Needs no normalising, since right and look are perpendicular unit vectors.
    const Vector3 trueUp = right.cross(look);
    rotation.setColumn(0, right);
    rotation.setColumn(1, trueUp);
    rotation.setColumn(2, -look);
}

} // namespace G3D
