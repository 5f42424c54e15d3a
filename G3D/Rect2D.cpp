#include "G3D/Rect2D.h"

namespace G3D {

namespace {

// One edge of the clip rectangle: the half-plane sign × p[axis] ≥ sign × bound.
struct ClipEdge {
    int axis;
    float sign;
    float bound;

    bool inside(const Vector2& p) const { return sign * p[axis] >= sign * bound; }

    // The point where segment a–b crosses the edge line; a and b lie on different sides.
    Vector2 crossing(const Vector2& a, const Vector2& b) const {
        const float t = (bound - a[axis]) / (b[axis] - a[axis]);
        Vector2 p = a + (b - a) * t;
        p[axis] = bound; // exact on the edge whatever the rounding of t
        return p;
    }
};

// Sutherland–Hodgman step: keeps the part of `in` inside one edge, in order.
void clipAgainst(const ClipEdge& edge, const Array<Vector2>& in, Array<Vector2>& out) {
    out.clear();
    const int n = in.size();
    if (n == 0) {
        return;
    }
    Vector2 prev = in[n - 1];
    bool prevInside = edge.inside(prev);
    for (int i = 0; i < n; ++i) {
        const Vector2& cur = in[i];
        const bool curInside = edge.inside(cur);
        if (curInside) {
            if (!prevInside) {
                out.append(edge.crossing(prev, cur));
            }
            out.append(cur);
        } else if (prevInside) {
            out.append(edge.crossing(prev, cur));
        }
        prev = cur;
        prevInside = curInside;
    }
}

} // namespace

void Rect2D::clip(const Array<Vector2>& in, Array<Vector2>& out) const {
    // Ping-pong between `out` and a per-thread scratch array so that repeated calls reuse capacity.
    thread_local Array<Vector2> scratch;
    if (isEmpty() || in.size() == 0) {
        out.clear();
        return;
    }
    const ClipEdge edges[4] = {{0, 1.0f, min.x}, {0, -1.0f, max.x}, {1, 1.0f, min.y}, {1, -1.0f, max.y}};
    // Four passes: in -> scratch -> out -> scratch -> out. When `in` aliases `out` the first pass
    // reads it before the second pass overwrites it.
    clipAgainst(edges[0], in, scratch);
    clipAgainst(edges[1], scratch, out);
    clipAgainst(edges[2], out, scratch);
    clipAgainst(edges[3], scratch, out);
}

} // namespace G3D
