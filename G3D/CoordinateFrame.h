#pragma once

#include "G3D/Matrix3.h"
#include "G3D/Vector3.h"

namespace G3D {

// A rigid frame: a point p of the frame's object space maps to rotation × p + translation in world
// space. The identity by default. By the camera convention the frame looks down its −Z axis with +Y up.
class CoordinateFrame {
public:
    Matrix3 rotation;
    Vector3 translation;

    CoordinateFrame() = default;
    CoordinateFrame(const Matrix3& rotation_, const Vector3& translation_)
        : rotation(rotation_), translation(translation_) {}
    explicit CoordinateFrame(const Vector3& translation_) : translation(translation_) {}

    Vector3 pointToWorldSpace(const Vector3& p) const { return rotation * p + translation; }
    Vector3 vectorToWorldSpace(const Vector3& v) const { return rotation * v; }
    // The inverse maps; they assume an orthonormal rotation (its transpose is its inverse).
    Vector3 pointToObjectSpace(const Vector3& p) const { return rotation.transpose() * (p - translation); }
    Vector3 vectorToObjectSpace(const Vector3& v) const { return rotation.transpose() * v; }

    // This frame followed by `other` in its object space: (this × other)(p) = this(other(p)).
    CoordinateFrame operator*(const CoordinateFrame& other) const {
        return CoordinateFrame(rotation * other.rotation, pointToWorldSpace(other.translation));
    }
    // Inverse of a rigid frame (orthonormal rotation).
    CoordinateFrame inverse() const {
        const Matrix3 rt = rotation.transpose();
        return CoordinateFrame(rt, -(rt * translation));
    }
    bool operator==(const CoordinateFrame& f) const {
        return rotation == f.rotation && translation == f.translation;
    }

    // The view direction: −(rotation column 2).
    Vector3 lookVector() const { return -rotation.column(2); }
    Vector3 upVector() const { return rotation.column(1); }
    Vector3 rightVector() const { return rotation.column(0); }

    // Turns the frame (the translation stays) so that it looks at `target` with `up` as near to its
    // up axis as possible. When the view direction is within |cos| > 0.99 of `up`, (1, 0, 0) replaces it,
    // and (0, 1, 0) if that too is within 0.99. A target equal to the translation gives NaN axes.
    void lookAt(const Vector3& target, Vector3 up = Vector3::unitY());
};

} // namespace G3D
