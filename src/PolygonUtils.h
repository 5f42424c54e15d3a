#pragma once

#include "G3D/Array.h"
#include "G3D/Vector2.h"

namespace Orvane {

class PolygonUtils {
public:
    // Signed area of a closed polygon (shoelace formula, single precision): positive when the
    // vertices run counter-clockwise in a y-up frame, negative when clockwise, 0 for an empty
    // polygon or one with fewer than three distinct vertices.
    static float computeArea(const G3D::Array<G3D::Vector2>& polygon);
};

} // namespace Orvane
