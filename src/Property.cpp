#include "Property.h"

#include "Camera.h"
#include "Target.h"

#include <algorithm>
#include <stdexcept>

namespace Orvane {

void Property::setSatFunc(float w, const float* x, const float* y, int n) {
    // The control points live in fixed arrays; a longer function would overwrite the property.
    if (n < 1 || n > kMaxCtrlPoints) {
        throw std::invalid_argument("Property \"" + name + "\": a satisfaction function needs 1 to " +
                                    std::to_string(kMaxCtrlPoints) + " control points, got " +
                                    std::to_string(n));
    }
    weight = w;
    std::copy(x, x + n, ctrlX);
    std::copy(y, y + n, ctrlY);
    numCtrlPoints = n;
}

float Property::satisfaction(float f) const {
    const int n = numCtrlPoints;
    if (n == 1 || f < ctrlX[0]) {
        return ctrlY[0];
    }
    for (int k = 1; k < n; ++k) {
        if (f < ctrlX[k]) {
            const float span = ctrlX[k] - ctrlX[k - 1];
            const double l = (double(ctrlX[k]) - double(f)) / double(span);
            return float(double(ctrlY[k - 1]) * l + double(ctrlY[k]) * (1.0 - l));
        }
    }
    // Beyond the last point, and NaN, which compares below nothing.
    return ctrlY[n - 1];
}

float Property::holdAtLastAbscissa(float m) const {
    const float last = lastAbscissa();
    return last < m ? last : m;
}

namespace {

float sizeMeasure(const Target& target, int measure) {
    switch (measure) {
    case SizeProperty::AREA:
        return target.screenArea;
    case SizeProperty::WIDTH:
        return target.screenRect.width();
    default:
        return target.screenRect.height();
    }
}

} // namespace

float SizeProperty::value(Camera*) {
    float m = sizeMeasure(*targets[0], measure);
    if (targets.size() > 1) {
        // A zero reference gives infinity or NaN; the satisfaction function maps both to an end value.
        m = m / sizeMeasure(*targets[1], measure);
    }
    return holdAtLastAbscissa(m);
}

float OcclusionProperty::value(Camera* camera) {
    return holdAtLastAbscissa(targets[0]->occlusion(camera));
}

float InScreenProperty::value(Camera* camera) {
    return holdAtLastAbscissa(targets[0]->inScreen(camera));
}

float FramingProperty::value(Camera* camera) {
    return holdAtLastAbscissa(targets[0]->framing(camera, frameRect));
}

float OrientationProperty::value(Camera* camera) {
    Target& target = *targets[0];
    G3D::Vector3 v = camera->coordinateFrame().translation - target.frame.translation;
    float angle;
    if (!horizontal) {
        angle = target.angle(v.direction(), G3D::Vector3::Y_AXIS);
    } else {
        // Project onto the target's local X-Z plane and measure around its Y axis from Z.
        const G3D::Vector3 up = target.frame.rotation.column(1).direction();
        v = v - up * v.dot(up);
        angle = target.angle(v.direction(), G3D::Vector3::Z_AXIS);
    }
    return holdAtLastAbscissa(angle * 180.0f / 3.1415927f);
}

G3D::Rect2D RelativePositionProperty::regionBeyond(RelativePositionMode mode, const G3D::Rect2D& reference) {
    const float minX = reference.x0(), minY = reference.y0();
    const float maxX = reference.x1(), maxY = reference.y1();
    switch (mode) {
    case LEFT_OF:
        return G3D::Rect2D::xyxy(std::min(0.0f, minX), 0.0f, std::max(0.0f, minX), 1.0f);
    case RIGHT_OF:
        return G3D::Rect2D::xyxy(std::min(maxX, 1.0f), 0.0f, std::max(maxX, 1.0f), 1.0f);
    case BELOW:
        return G3D::Rect2D::xyxy(0.0f, std::min(0.0f, minY), 1.0f, std::max(0.0f, minY));
    case ABOVE:
    default:
        return G3D::Rect2D::xyxy(0.0f, std::min(maxY, 1.0f), 1.0f, std::max(maxY, 1.0f));
    }
}

float RelativePositionProperty::value(Camera* camera) {
    // Not held at the last abscissa: the share is already within [0, 1].
    return targets[0]->framing(camera, regionBeyond(mode, targets[1]->screenRect));
}

} // namespace Orvane
