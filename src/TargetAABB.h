#pragma once

#include "Target.h"

#include "G3D/Array.h"
#include "G3D/Vector2.h"

namespace Orvane {

// A target described by an axis-aligned box in world space. Its silhouette comes from the
// precomputed table of BBUtils: 4 or 6 box corners, projected to normalised screen space and
// clipped to the unit square. A box that reaches nearer than the camera's near plane is outlined
// as a renderer would draw it: the part beyond the near plane. Every buffer is kept in the target
// and reused from one evaluation to the next. Final: like Target it has no virtual destructor, so
// nothing may derive from it and be deleted through it.
class TargetAABB final : public Target {
public:
    // Silhouette vertices of the last projection, counter-clockwise in normalised screen space.
    // Left as they were when the eye is inside or on the box, or the box is empty.
    G3D::Array<G3D::Vector2> projectedVertices;
    // Number of silhouette vertices of the last projection: 4 or 6 for a box wholly beyond the near
    // plane; for a box cut by it, the vertices of the cut part's outline (0 when nothing is beyond);
    // 0 when the eye is inside or on the box, or the box is empty.
    int numProjectedVertices = 0;
    // The silhouette clipped to the unit square.
    G3D::Array<G3D::Vector2> clippedPolygon;
    // The target's box in world space; empty (NaN corners) until setBoundingVolume.
    G3D::AABox box;

    TargetAABB(const std::string& targetName, void* targetUserData);

    // projectVisibleBBVertices, clipToViewport and computeScreenData in turn.
    void render(Camera* camera) override;

    // 0.1 for each box corner and 0.2 for the box centre inside the camera's frustum, at most 1;
    // 0 when nothing is inside.
    float inScreen(Camera* camera) override;

    // Share of screenArea inside `rect`, from the silhouette of the last render (not projected
    // again); 0 when screenArea is below 0.00001.
    float framing(Camera* camera, const G3D::Rect2D& rect) override;

    // 0.1 for each box corner and 0.2 for the box centre whose segment from the camera position is
    // blocked by an object other than this target's own, at most 1. 0 when the camera has no
    // collision world.
    float occlusion(Camera* camera) override;

    // The base behaviour, then box = `newBox`.
    void setBoundingVolume(const G3D::AABox& newBox) override;

    // Projects the silhouette for the camera position into projectedVertices.
    void projectVisibleBBVertices(Camera* camera);
    // clippedPolygon = projectedVertices clipped to (0, 0)-(1, 1).
    void clipToViewport(Camera* camera);
    // screenRect and screenArea from clippedPolygon; (0, 0)-(0, 0) and 0 when nothing shows.
    void computeScreenData();

private:
    // The silhouette of the part of the box beyond the near plane, for a box that reaches nearer.
    void projectNearClippedBox(Camera* camera, const G3D::Vector3* corners, const float* depth,
                               float nearDistance);

    // Scratch polygon of framing, kept so that measuring allocates nothing once warmed up.
    G3D::Array<G3D::Vector2> framedPolygon;
};

} // namespace Orvane
