#pragma once

#include "G3D/Rect2D.h"
#include "G3D/Vector3.h"

namespace G3D {

// Which extent of the viewport the field of view spans.
enum FOVDirection { HORIZONTAL = 0, VERTICAL = 1 };

// A perspective projection for a camera looking down −Z. Defaults: field of view pi/2 measured
// horizontally, near plane at z = −0.15, far plane at z = −150 (plane z values are negative, in front
// of the camera; a far z of −infinity means no far plane).
class Projection {
public:
    Projection() {
        updateHalfAngleTangent();
        updateDepthRow();
    }

    // Field of view in radians across the given direction of the viewport.
    void setFieldOfView(float radians, FOVDirection direction) {
        fieldOfView_ = radians;
        direction_ = direction;
        updateHalfAngleTangent();
    }
    float fieldOfViewAngle() const { return fieldOfView_; }
    FOVDirection fieldOfViewDirection() const { return direction_; }

    void setNearPlaneZ(float z) {
        nearPlaneZ_ = z;
        updateDepthRow();
    }
    void setFarPlaneZ(float z) {
        farPlaneZ_ = z;
        updateDepthRow();
    }
    float nearPlaneZ() const { return nearPlaneZ_; }
    float farPlaneZ() const { return farPlaneZ_; }

    // Tangents of the horizontal and vertical half angles for a viewport of aspect width / height.
    void getHalfAngleTangents(float aspect, float& tanHalfX, float& tanHalfY) const {
        if (direction_ == VERTICAL) {
            tanHalfY = tanHalf_;
            tanHalfX = tanHalf_ * aspect;
        } else {
            tanHalfX = tanHalf_;
            tanHalfY = tanHalf_ / aspect;
        }
    }

    // Projects a point given in camera space (looking down −Z) for a viewport (only its width and
    // height are used): x and y in [−1, 1] across the view with y pointing down, z the depth, −1 at the
    // near and 1 at the far plane. The result is divided by w = −z whatever its sign, so points behind
    // the camera come out mirrored; a point in the camera's plane gives infinite or NaN coordinates.
    Vector3 projectUnit(const Vector3& p, const Rect2D& viewport) const {
        float tanX, tanY;
        getHalfAngleTangents(viewport.width() / viewport.height(), tanX, tanY);
        return projectUnit(p, tanX, tanY);
    }
    // The same with the viewport's half-angle tangents (getHalfAngleTangents) found beforehand, for
    // projecting many points into one viewport.
    Vector3 projectUnit(const Vector3& p, float tanHalfX, float tanHalfY) const {
        const float w = -p.z;
        return Vector3(p.x / tanHalfX / w, -p.y / tanHalfY / w, (depthA_ * p.z + depthB_) / w);
    }

private:
    // Projection runs for every box corner of every evaluation: what depends on the field of view and
    // the clip planes alone is computed when they are set.
    void updateHalfAngleTangent();
    void updateDepthRow();

    float fieldOfView_ = 1.5707964f;
    FOVDirection direction_ = HORIZONTAL;
    float nearPlaneZ_ = -0.15f;
    float farPlaneZ_ = -150.0f;
    // tan(fieldOfView_ / 2).
    float tanHalf_ = 0.0f;
    // OpenGL-style depth row: depth = (depthA_ × z + depthB_) / −z.
    float depthA_ = 0.0f;
    float depthB_ = 0.0f;
};

} // namespace G3D
