#include "G3D/Rect2D.h"

#include <cstddef>
#include <vector>

namespace G3D {

namespace {

// Scratch point of the clipping passes: plain, so that the buffers on the stack cost nothing to set up.
struct ClipPoint {
    float x;
    float y;
};

// Sutherland–Hodgman step against one edge of the rectangle: keeps the part of in[0..n) on the side
// coordinate Axis ≥ bound (KeepAbove) or ≤ bound, in order, in out; returns the count, at most 2n.
template <int Axis, bool KeepAbove, class Point>
int clipAgainst(float bound, const Point* in, int n, ClipPoint* out) {
    auto coordinate = [](const auto& p) { return Axis == 0 ? p.x : p.y; };
    auto inside = [&](const auto& p) { return KeepAbove ? coordinate(p) >= bound : coordinate(p) <= bound; };
    // The point where segment a–b crosses the edge line; a and b lie on different sides.
    auto crossing = [&](const auto& a, const auto& b) {
        const float t = (bound - coordinate(a)) / (coordinate(b) - coordinate(a));
        ClipPoint p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        (Axis == 0 ? p.x : p.y) = bound; // exact on the edge whatever the rounding of t
        return p;
    };
    int m = 0;
    ClipPoint prev{in[n - 1].x, in[n - 1].y};
    bool prevInside = inside(prev);
    for (int i = 0; i < n; ++i) {
        const ClipPoint cur{in[i].x, in[i].y};
        const bool curInside = inside(cur);
        if (curInside) {
            if (!prevInside) {
                out[m++] = crossing(prev, cur);
            }
            out[m++] = cur;
        } else if (prevInside) {
            out[m++] = crossing(prev, cur);
        }
        prev = cur;
        prevInside = curInside;
    }
    return m;
}

} // namespace

void Rect2D::clip(const Array<Vector2>& in, Array<Vector2>& out) const {
    if (isEmpty() || in.size() == 0) {
        out.clear();
        return;
    }
    // A polygon wholly inside comes out of every pass unchanged: the common case of a target in view.
    const Vector2* points = in.getCArray();
    const int n = in.size();
    bool allInside = true;
    for (int i = 0; i < n; ++i) {
        allInside = allInside && contains(points[i]);
    }
    if (allInside) {
        if (&out != &in) {
            out = in;
        }
        return;
    }
    // Every pass at most doubles the count: the first pass writes at most 2n points into `a`, the
    // second 4n into `b`, the third 8n into `a` and the last 16n into `b`. Outlines of up to 16 points
    // (a box silhouette has 4 or 6) stay on the stack; larger ones use per-thread buffers that only grow.
    const std::size_t needed = 16 * static_cast<std::size_t>(n);
    constexpr std::size_t kOnStack = 256;
    ClipPoint stackA[kOnStack / 2], stackB[kOnStack];
    ClipPoint* a = stackA;
    ClipPoint* b = stackB;
    if (needed > kOnStack) {
        thread_local std::vector<ClipPoint> largeA, largeB;
        if (largeB.size() < needed) {
            largeA.resize(needed / 2);
            largeB.resize(needed);
        }
        a = largeA.data();
        b = largeB.data();
    }
    // x ≥ min.x, x ≤ max.x, y ≥ min.y, y ≤ max.y. All of `in` is read before `out` is written, so the
    // two may be the same array.
    int m = clipAgainst<0, true>(min.x, points, n, a);
    if (m > 0) {
        m = clipAgainst<0, false>(max.x, a, m, b);
    }
    if (m > 0) {
        m = clipAgainst<1, true>(min.y, b, m, a);
    }
    if (m > 0) {
        m = clipAgainst<1, false>(max.y, a, m, b);
    }
    out.resize(m);
    Vector2* clipped = out.getCArray();
    for (int i = 0; i < m; ++i) {
        clipped[i] = Vector2(b[i].x, b[i].y);
    }
}

} // namespace G3D
