#pragma once

#include "G3D/Array.h"
#include "G3D/Vector2.h"

#include <cmath>

namespace G3D {

// An axis-aligned rectangle between a minimum and a maximum corner. Empty by default: both corners
// NaN. The corners are kept as given (not sorted).
class Rect2D {
public:
    Vector2 min = Vector2::nan();
    Vector2 max = Vector2::nan();

    Rect2D() = default;
    Rect2D(const Vector2& min_, const Vector2& max_) : min(min_), max(max_) {}

    static Rect2D xyxy(float x0, float y0, float x1, float y1) {
        return Rect2D(Vector2(x0, y0), Vector2(x1, y1));
    }
    static Rect2D xywh(float x, float y, float w, float h) {
        return Rect2D(Vector2(x, y), Vector2(x + w, y + h));
    }

    float x0() const { return min.x; }
    float y0() const { return min.y; }
    float x1() const { return max.x; }
    float y1() const { return max.y; }
    Vector2 x0y0() const { return min; }
    Vector2 x1y1() const { return max; }

    // max.x − min.x; 0 when both corners hold a NaN (the empty rectangle), NaN when only one does.
    float width() const { return bothCornersNaN() ? 0.0f : max.x - min.x; }
    // max.y − min.y; 0 when both corners hold a NaN, NaN when only one does.
    float height() const { return bothCornersNaN() ? 0.0f : max.y - min.y; }
    float area() const { return width() * height(); }
    Vector2 center() const { return (min + max) * 0.5f; }

    // True when a corner holds a NaN.
    bool isEmpty() const { return min.isNaN() || max.isNaN(); }
    // Closed: points on the border are contained; false for an empty rectangle or a NaN point.
    bool contains(const Vector2& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }

    bool operator==(const Rect2D& r) const { return min == r.min && max == r.max; }
    bool operator!=(const Rect2D& r) const { return !(*this == r); }

    // Cuts the polygon `in` to this rectangle (Sutherland–Hodgman, against x ≥ min.x, x ≤ max.x,
    // y ≥ min.y, y ≤ max.y in that order; the border counts as inside). The clipped outline keeps the
    // vertex order of `in`, so its orientation is preserved; `out` is empty when the polygon lies
    // wholly outside (or `in` or this rectangle is empty). `in` and `out` may be the same array. Once
    // the arrays involved have grown to their largest size, a call allocates nothing.
    void clip(const Array<Vector2>& in, Array<Vector2>& out) const;

private:
    bool bothCornersNaN() const { return min.isNaN() && max.isNaN(); }
};

} // namespace G3D
