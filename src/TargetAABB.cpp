#include "TargetAABB.h"

#include "BBUtils.h"
#include "Camera.h"
#include "CollisionWorld.h"
#include "PolygonUtils.h"

#include <algorithm>

namespace Orvane {

namespace {

// Region code of the eye with respect to the box: one bit per face plane the eye lies strictly
// beyond. NaN coordinates (an empty box or eye) set no bit.
int regionCode(const G3D::Vector3& eye, const G3D::AABox& box) {
    const G3D::Vector3& lo = box.low();
    const G3D::Vector3& hi = box.high();
    int code = 0;
    code |= eye.x < lo.x ? 1 : 0;
    code |= eye.x > hi.x ? 2 : 0;
    code |= eye.y < lo.y ? 4 : 0;
    code |= eye.y > hi.y ? 8 : 0;
    code |= eye.z < lo.z ? 16 : 0;
    code |= eye.z > hi.z ? 32 : 0;
    return code;
}

G3D::Vector3 boxCentre(const G3D::AABox& box) {
    return (box.low() + box.high()) * 0.5f;
}

const G3D::Rect2D& unitSquare() {
    static const G3D::Rect2D square = G3D::Rect2D::xyxy(0.0f, 0.0f, 1.0f, 1.0f);
    return square;
}

} // namespace

TargetAABB::TargetAABB(const std::string& targetName, void* targetUserData) {
    init(targetName, targetUserData);
}

void TargetAABB::render(Camera* camera) {
    projectVisibleBBVertices(camera);
    clipToViewport(camera);
    computeScreenData();
}

void TargetAABB::projectVisibleBBVertices(Camera* camera) {
    const G3D::Vector3 eye = camera->coordinateFrame().translation;
    const int code = regionCode(eye, box);
    numProjectedVertices = BBUtils::Number(code);
    if (numProjectedVertices <= 0) {
        return;
    }
    projectedVertices.clear();
    for (int i = 0; i < numProjectedVertices; ++i) {
        const G3D::Vector3 corner = box.corner(BBUtils::ConvertVertex(BBUtils::Vertex(i, code)));
        // Corners behind the camera are projected all the same (division by a negative w).
        const G3D::Vector3 unit = camera->projectUnit(corner, camera->viewport);
        const double u = (static_cast<double>(unit.x) + 1.0) * 0.5;
        const double v = (1.0 - static_cast<double>(unit.y)) * 0.5;
        projectedVertices.append(G3D::Vector2(static_cast<float>(u), static_cast<float>(v)));
    }
}

void TargetAABB::clipToViewport(Camera* /*camera*/) {
    unitSquare().clip(projectedVertices, clippedPolygon);
}

void TargetAABB::computeScreenData() {
    if (numProjectedVertices <= 0 || clippedPolygon.size() == 0) {
        screenArea = 0.0f;
        screenRect = G3D::Rect2D::xyxy(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    G3D::Vector2 lo = clippedPolygon[0];
    G3D::Vector2 hi = lo;
    for (int i = 1; i < clippedPolygon.size(); ++i) {
        const G3D::Vector2& p = clippedPolygon[i];
        lo.x = std::min(lo.x, p.x);
        lo.y = std::min(lo.y, p.y);
        hi.x = std::max(hi.x, p.x);
        hi.y = std::max(hi.y, p.y);
    }
    screenRect = G3D::Rect2D::xyxy(lo.x, lo.y, hi.x, hi.y);
    screenArea = PolygonUtils::computeArea(clippedPolygon);
}

float TargetAABB::inScreen(Camera* camera) {
    float s = 0.0f;
    for (int i = 0; i < 8; ++i) {
        if (camera->insideFrustum(box.corner(i))) {
            s += 0.1;
        }
    }
    if (camera->insideFrustum(boxCentre(box))) {
        s += 0.2;
    }
    return s < 0.05f ? 0.0f : std::min(s, 1.0f);
}

float TargetAABB::framing(Camera* /*camera*/, const G3D::Rect2D& rect) {
    if (!(screenArea >= 0.00001f)) {
        return 0.0f;
    }
    rect.clip(clippedPolygon, framedPolygon);
    return PolygonUtils::computeArea(framedPolygon) / screenArea;
}

float TargetAABB::occlusion(Camera* camera) {
    CollisionWorld* world = camera->collisionWorld.get();
    if (world == nullptr) {
        return 0.0f;
    }
    const G3D::Vector3 from = camera->coordinateFrame().translation;
    float s = 0.0f;
    for (int i = 0; i < 8; ++i) {
        if (world->isOccluded(from, box.corner(i), this)) {
            s += 0.1;
        }
    }
    if (world->isOccluded(from, boxCentre(box), this)) {
        s += 0.2;
    }
    return std::min(s, 1.0f);
}

void TargetAABB::setBoundingVolume(const G3D::AABox& newBox) {
    Target::setBoundingVolume(newBox);
    box = newBox;
}

} // namespace Orvane
