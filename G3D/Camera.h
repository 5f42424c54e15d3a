#pragma once

#include "G3D/Array.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/Plane.h"
#include "G3D/Projection.h"
#include "G3D/Rect2D.h"
#include "G3D/Vector3.h"

#include <memory>

namespace G3D {

// A perspective camera: a frame (its translation is the camera position; it looks down its −Z axis
// with +Y up) and a projection. Cameras that are owned by a std::shared_ptr can hand out further
// shared pointers to themselves (shared_from_this).
class Camera : public std::enable_shared_from_this<Camera> {
public:
    Camera() = default;
    virtual ~Camera() = default;

    const CoordinateFrame& coordinateFrame() const { return frame_; }
    void setCoordinateFrame(const CoordinateFrame& frame) { frame_ = frame; }

    Vector3 position() const { return frame_.translation; }
    void setPosition(const Vector3& position) { frame_.translation = position; }

    // −(rotation column 2).
    Vector3 viewDirection() const { return frame_.lookVector(); }

    // Turns the camera to look at `target` from its position; see CoordinateFrame::lookAt for the
    // replacement of an up vector too close to the view direction.
    void lookAt(const Vector3& target, const Vector3& up = Vector3::unitY()) { frame_.lookAt(target, up); }

    Projection& projection() { return projection_; }
    const Projection& projection() const { return projection_; }

    // Field of view in radians across the given direction.
    void setFieldOfView(float radians, FOVDirection direction) {
        projection_.setFieldOfView(radians, direction);
    }
    float fieldOfViewAngle() const { return projection_.fieldOfViewAngle(); }
    FOVDirection fieldOfViewDirection() const { return projection_.fieldOfViewDirection(); }
    // Plane z values are negative (in front of the camera).
    void setNearPlaneZ(float z) { projection_.setNearPlaneZ(z); }
    void setFarPlaneZ(float z) { projection_.setFarPlaneZ(z); }
    float nearPlaneZ() const { return projection_.nearPlaneZ(); }
    float farPlaneZ() const { return projection_.farPlaneZ(); }

    // Replaces `planes` with the view frustum's planes in world space for the viewport (only its width
    // and height are used), each with its normal pointing inwards: a point p is inside the frustum when
    // normal · p ≥ distance for every plane. Order: near, right, left, top, bottom, and far only when
    // the far plane z is finite. Allocates nothing once `planes` has held six planes.
    void getClipPlanes(const Rect2D& viewport, Array<Plane>& planes) const;

    // Perspective projection of a world point for the viewport: x and y in [−1, 1] across the view,
    // y pointing down, z the depth (Projection::projectUnit). Divided by w whatever its sign.
    Vector3 projectUnit(const Vector3& point, const Rect2D& viewport) const {
        return projection_.projectUnit(frame_.pointToObjectSpace(point), viewport);
    }

private:
    CoordinateFrame frame_;
    Projection projection_;
};

} // namespace G3D
