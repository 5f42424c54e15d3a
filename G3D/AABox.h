#pragma once

#include "G3D/Sphere.h"
#include "G3D/Vector3.h"

namespace G3D {

// An axis-aligned box between a low and a high corner. Empty by default: both corners NaN. The
// corners are kept as given (not sorted), so a box whose low exceeds its high on an axis contains no
// point.
class AABox {
public:
    AABox() = default;
    AABox(const Vector3& low, const Vector3& high) : lo(low), hi(high) {}

    const Vector3& low() const { return lo; }
    const Vector3& high() const { return hi; }
    void set(const Vector3& low, const Vector3& high) {
        lo = low;
        hi = high;
    }

    // True when a coordinate of either corner is NaN.
    bool isEmpty() const { return lo.isNaN() || hi.isNaN(); }

    // Corner i: 0 (lo.x, lo.y, hi.z), 1 (hi.x, lo.y, hi.z), 2 (hi.x, hi.y, hi.z), 3 (lo.x, hi.y, hi.z),
    // 4 to 7 the same at lo.z; the origin for any other i.
    Vector3 corner(int i) const {
        switch (i) {
        case 0:
            return Vector3(lo.x, lo.y, hi.z);
        case 1:
            return Vector3(hi.x, lo.y, hi.z);
        case 2:
            return Vector3(hi.x, hi.y, hi.z);
        case 3:
            return Vector3(lo.x, hi.y, hi.z);
        case 4:
            return Vector3(lo.x, lo.y, lo.z);
        case 5:
            return Vector3(hi.x, lo.y, lo.z);
        case 6:
            return Vector3(hi.x, hi.y, lo.z);
        case 7:
            return Vector3(lo.x, hi.y, lo.z);
        default:
            return Vector3::zero();
        }
    }

    Vector3 center() const { return (lo + hi) * 0.5f; }
    // hi − lo per axis.
    Vector3 extent() const { return hi - lo; }
    float volume() const {
        const Vector3 e = extent();
        return e.x * e.y * e.z;
    }

    // Closed: points on the faces are contained; false for NaN points and empty boxes.
    bool contains(const Vector3& p) const {
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }

    // Bounding sphere: centre (lo + hi) / 2, radius half the length of hi − lo; the radius is 0 for an
    // empty box (whose centre is NaN).
    void getBounds(Sphere& s) const;
    Sphere bounds() const {
        Sphere s;
        getBounds(s);
        return s;
    }

    // The overlap of two boxes: empty when either box is empty; otherwise per axis high = the smaller
    // high and low = min(the larger low, that high), so disjoint boxes give zero extent on the
    // separating axes rather than an inverted box.
    AABox intersect(const AABox& other) const;

    // The smallest box holding both; an empty operand is left out (two empty boxes give an empty box).
    AABox merge(const AABox& other) const;

    bool operator==(const AABox& b) const { return lo == b.lo && hi == b.hi; }
    bool operator!=(const AABox& b) const { return !(*this == b); }

private:
    Vector3 lo = Vector3::nan();
    Vector3 hi = Vector3::nan();
};

} // namespace G3D
