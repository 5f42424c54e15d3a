/*
 * Accumulates twice the signed trapezoid area between each edge and the x axis.
 */
#include "PolygonUtils.h"

namespace Orvane {

float PolygonUtils::computeArea(const G3D::Array<G3D::Vector2>& polygon) {
    const int n = polygon.size();
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
        const G3D::Vector2& a = polygon[i];
        const G3D::Vector2& b = polygon[i + 1 < n ? i + 1 : 0];
        // Counter-clockwise unit square at the origin: only the top edge counts, (1 - 0) * (1 + 1)
        // = 2, halved to 1.
        sum += (a.x - b.x) * (a.y + b.y);
    }
    return 0.5f * sum;
}

} // namespace Orvane
