#include "TargetAABB.h"

#include "BBUtils.h"
#include "Camera.h"
#include "CollisionWorld.h"
#include "PolygonUtils.h"

#include <algorithm>
#include <cmath>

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

// Four floats handled together (GCC and Clang vector extensions): each lane is rounded as the same
// scalar operation would be, so a lane holds exactly the value the scalar code computes.
typedef float Float4 __attribute__((vector_size(16)));
typedef int Int4 __attribute__((vector_size(16)));

// The camera's unit projection (G3D::Camera::projectUnit for its viewport) taken to normalised screen
// space (origin bottom left, v up). The viewport's half-angle tangents are found once per view rather
// than once per point.
class ScreenMap {
public:
    explicit ScreenMap(const Camera& camera)
        : frame_(camera.coordinateFrame()), projection_(camera.projection()) {
        projection_.getHalfAngleTangents(camera.viewport.width() / camera.viewport.height(), tanX_, tanY_);
    }

    // Writes the two coordinates one by one: a Vector2 built and then copied whole is stored as two
    // floats and read back as one eight-byte word, which the processor cannot forward.
    void project(const G3D::Vector3& point, G3D::Vector2& screen) const {
        const G3D::Vector3 unit = projection_.projectUnit(frame_.pointToObjectSpace(point), tanX_, tanY_);
        const double u = (static_cast<double>(unit.x) + 1.0) * 0.5;
        const double v = (1.0 - static_cast<double>(unit.y)) * 0.5;
        screen.x = static_cast<float>(u);
        screen.y = static_cast<float>(v);
    }

private:
    const G3D::CoordinateFrame& frame_;
    const G3D::Projection& projection_;
    float tanX_ = 0.0f;
    float tanY_ = 0.0f;
};

// The eight corners of a box less the eye, four corners per operation: lane k holds AABox corner k
// (at the high z) or k + 4 (at the low z). Each lane is rounded as Vector3's scalar operations round,
// so every value below is the one the scalar code computes for that corner.
struct CornerOffsets {
    Float4 dx;
    Float4 dy;
    float dz[2]; // high z, low z

    CornerOffsets(const G3D::AABox& box, const G3D::Vector3& eye)
        : dx(Float4{box.low().x, box.high().x, box.high().x, box.low().x} - eye.x),
          dy(Float4{box.low().y, box.low().y, box.high().y, box.high().y} - eye.y), dz{box.high().z - eye.z,
                                                                                       box.low().z - eye.z} {}

    // (corner − eye) · look ≥ nearDistance for all eight corners; false for NaN depths.
    bool allBeyond(const G3D::Vector3& look, float nearDistance) const {
        const Float4 xy = dx * look.x + dy * look.y;
        const Float4 limit = {nearDistance, nearDistance, nearDistance, nearDistance};
        const Int4 beyond = (xy + dz[0] * look.z >= limit) & (xy + dz[1] * look.z >= limit);
        return (beyond[0] & beyond[1] & beyond[2] & beyond[3]) != 0;
    }

    // ScreenMap::project of every corner: CoordinateFrame::pointToObjectSpace and
    // Projection::projectUnit lane by lane in their order of operations.
    void project(const Camera& camera, float* u, float* v) const {
        float tanX, tanY;
        camera.projection().getHalfAngleTangents(camera.viewport.width() / camera.viewport.height(), tanX,
                                                 tanY);
        const G3D::Matrix3& r = camera.coordinateFrame().rotation;
        for (int group = 0; group < 2; ++group) {
            // The rows of the transposed rotation are the rotation's columns.
            const Float4 x = r[0][0] * dx + r[1][0] * dy + r[2][0] * dz[group];
            const Float4 y = r[0][1] * dx + r[1][1] * dy + r[2][1] * dz[group];
            const Float4 z = r[0][2] * dx + r[1][2] * dy + r[2][2] * dz[group];
            const Float4 w = -z;
            const Float4 unitX = x / tanX / w;
            const Float4 unitY = -y / tanY / w;
            for (int k = 0; k < 4; ++k) {
                u[4 * group + k] = static_cast<float>((static_cast<double>(unitX[k]) + 1.0) * 0.5);
                v[4 * group + k] = static_cast<float>((1.0 - static_cast<double>(unitY[k])) * 0.5);
            }
        }
    }
};

// Appends the convex hull of points[0..n) to `hull`, counter-clockwise in a y-up frame and without
// collinear points (Andrew's monotone chain); sorts `points`. Returns the hull's vertex count.
int appendConvexHull(G3D::Vector2* points, int n, G3D::Array<G3D::Vector2>& hull) {
    std::sort(points, points + n, [](const G3D::Vector2& a, const G3D::Vector2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    auto turn = [](const G3D::Vector2& o, const G3D::Vector2& a, const G3D::Vector2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    const int start = hull.size();
    // Lower chain left to right, then upper chain right to left.
    for (int pass = 0; pass < 2; ++pass) {
        const int chainStart = hull.size();
        for (int k = 0; k < n; ++k) {
            const G3D::Vector2& p = points[pass == 0 ? k : n - 1 - k];
            while (hull.size() - chainStart >= 2 && turn(hull[hull.size() - 2], hull.last(), p) <= 0.0f) {
                hull.popDiscard();
            }
            hull.append(p);
        }
        // The chain's last point starts the other chain.
        if (hull.size() > start) {
            hull.popDiscard();
        }
    }
    return hull.size() - start;
}

// How many of the box's corners pass Camera::insideFrustum. A corner's coordinates are the box's low
// or high ones, so one plane is tested against four corners at a time with shared products; each
// corner's sum is formed in the order of Vector3::dot, so every comparison sees the value
// insideFrustum would (NaN sums compare false, outside).
int cornersInFrustum(const G3D::Array<G3D::Plane>& planes, const G3D::AABox& box) {
    const G3D::Vector3& lo = box.low();
    const G3D::Vector3& hi = box.high();
    // Lanes k = 0..3: AABox corners k (at the high z) and k + 4 (at the low z).
    const Float4 xs = {lo.x, hi.x, hi.x, lo.x};
    const Float4 ys = {lo.y, lo.y, hi.y, hi.y};
    Int4 insideHighZ = {-1, -1, -1, -1};
    Int4 insideLowZ = {-1, -1, -1, -1};
    for (const G3D::Plane& plane : planes) {
        const G3D::Vector3& n = plane.normal;
        const Float4 d = {plane.distance, plane.distance, plane.distance, plane.distance};
        const Float4 xy = n.x * xs + n.y * ys;
        const float zHi = n.z * hi.z, zLo = n.z * lo.z;
        insideHighZ &= xy + zHi >= d;
        insideLowZ &= xy + zLo >= d;
    }
    const Int4 lanes = insideHighZ + insideLowZ; // each lane −2, −1 or 0
    return -(lanes[0] + lanes[1] + lanes[2] + lanes[3]);
}

// inScreen's running sum after k corners found inside: a tenth added in double precision per corner
// and stored back in single, as the measure defines it. It depends on k alone, so it is tabled.
struct CornerSums {
    float afterCorners[9];
};
constexpr CornerSums makeCornerSums() {
    CornerSums sums{};
    float s = 0.0f;
    for (int k = 0; k <= 8; ++k) {
        sums.afterCorners[k] = s;
        s += 0.1;
    }
    return sums;
}
constexpr CornerSums kCornerSums = makeCornerSums();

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
    const G3D::CoordinateFrame& view = camera->coordinateFrame();
    const G3D::Vector3& eye = view.translation;
    const int code = regionCode(eye, box);
    const int count = BBUtils::Number(code);
    if (count <= 0) {
        numProjectedVertices = 0;
        return;
    }
    // Depth of each corner along the view direction. A corner nearer than the near plane would be
    // projected through a negative or tiny w and fold the outline over: then the part of the box
    // beyond the near plane is outlined instead, as a renderer clips it.
    const G3D::Vector3 look = view.lookVector();
    const float nearDistance = -camera->nearPlaneZ();
    const CornerOffsets offsets(box, eye);
    projectedVertices.clear();
    if (!offsets.allBeyond(look, nearDistance)) {
        G3D::Vector3 corners[8];
        float depth[8];
        for (int i = 0; i < 8; ++i) {
            corners[i] = box.corner(i);
            depth[i] = (corners[i] - eye).dot(look);
        }
        projectNearClippedBox(camera, corners, depth, nearDistance);
        return;
    }
    numProjectedVertices = count;
    float u[8], v[8];
    offsets.project(*camera, u, v);
    projectedVertices.resize(count);
    G3D::Vector2* outline = projectedVertices.getCArray();
    for (int i = 0; i < count; ++i) {
        const int corner = BBUtils::ConvertVertex(BBUtils::Vertex(i, code));
        outline[i].x = u[corner];
        outline[i].y = v[corner];
    }
}

void TargetAABB::projectNearClippedBox(Camera* camera, const G3D::Vector3* corners, const float* depth,
                                       float nearDistance) {
    // The box cut by the near plane is a convex polyhedron whose vertices are the corners beyond the
    // plane and the points where box edges cross it; all lie in front of the eye, so its picture is
    // the convex hull of their projections.
    static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                          {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    const ScreenMap toScreen(*camera);
    G3D::Vector2 points[20];
    int n = 0;
    for (int i = 0; i < 8; ++i) {
        if (depth[i] >= nearDistance) {
            toScreen.project(corners[i], points[n++]);
        }
    }
    for (const auto& edge : kEdges) {
        const float da = depth[edge[0]], db = depth[edge[1]];
        if ((da >= nearDistance) != (db >= nearDistance) && !std::isnan(da) && !std::isnan(db)) {
            const float t = (nearDistance - da) / (db - da);
            const G3D::Vector3& a = corners[edge[0]];
            toScreen.project(a + (corners[edge[1]] - a) * t, points[n++]);
        }
    }
    numProjectedVertices = appendConvexHull(points, n, projectedVertices);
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
    float s = kCornerSums.afterCorners[cornersInFrustum(camera->clipPlanes, box)];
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
