#pragma once

#include "G3D/AABox.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/Rect2D.h"
#include "G3D/Sphere.h"
#include "G3D/Vector3.h"

#include <string>

namespace Orvane {

class Camera;

// A named object of the scene whose appearance on screen the properties judge. The screen measures
// work in normalised screen space: the unit square of the camera's viewport, origin bottom left,
// u to the right, v up.
//
// Targets are owned through shared pointers made with their concrete type; the destructor is
// protected and not virtual, so a target cannot be deleted through a base pointer.
class Target {
public:
    // World-space frame; its rotation columns are the target's local x, y, z axes.
    G3D::CoordinateFrame frame;
    // The caller's pointer for this target (the scene entity). The occlusion test ignores ray hits
    // on the collision object whose Bullet user pointer equals it.
    void* userData = nullptr;
    std::string name;
    // In-screen value stored by the camera's last evaluation, 0 to 1.
    float inScreenValue = 0.0f;
    // Bounds of the clipped silhouette after the last render; (0, 0)-(0, 0) when nothing showed.
    G3D::Rect2D screenRect;
    // Sphere around the target's box (centre (0, 0, 0), radius 0 until a box is set).
    G3D::Sphere boundingSphere;
    // Signed area of the clipped silhouette after the last render, in units of the screen's area.
    float screenArea = 0.0f;
    // Weight derived from the properties that refer to the target.
    float weight = 0.0f;

    // Recomputes the silhouette, screenRect and screenArea for the camera's current view.
    virtual void render(Camera* camera) = 0;

    // Fraction of the target inside the camera's view frustum, 0 to 1.
    virtual float inScreen(Camera* camera) = 0;

    // Fraction of the visible screen area of the last render that lies inside `rect` (normalised
    // screen space); 0 when the last render showed no area.
    virtual float framing(Camera* camera, const G3D::Rect2D& rect) = 0;

    // Fraction of the target hidden from the camera by the camera's collision world, 0 to 1.
    virtual float occlusion(Camera* camera) = 0;

    // Angle in radians (0 to pi) between a unit direction and the local axis `axis` of `frame`.
    virtual float angle(const G3D::Vector3& direction, G3D::Vector3::Axis axis);

    // Sets boundingSphere to the sphere around `box` (radius 0 for an empty box).
    virtual void setBoundingVolume(const G3D::AABox& box);

    void init(const std::string& targetName, void* targetUserData);

protected:
    Target() = default;
    Target(const Target&) = default;
    Target& operator=(const Target&) = default;
    ~Target() = default;
};

} // namespace Orvane
