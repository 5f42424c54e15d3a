#include "TargetAABB.h"

#include "AimedCamera.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace {

using G3D::Vector3;

// What a renderer shows of the box: the share of pixel rays (through the centres of a grid over the
// viewport) that meet the box at a depth of at least the near-plane distance, and the bounds of
// those pixels. Independent of the silhouette table.
struct Raster {
    float area = 0.0f;
    G3D::Rect2D bounds = G3D::Rect2D::xyxy(0, 0, 0, 0);
};

Raster rasterize(const Orvane::Camera& camera, const G3D::AABox& box, float fovyRadians, int resolution) {
    const float tanY = std::tan(fovyRadians * 0.5f);
    const float tanX = tanY * camera.viewport.width() / camera.viewport.height();
    const float nearDistance = -camera.nearPlaneZ();
    const G3D::CoordinateFrame& frame = camera.coordinateFrame();
    int hits = 0;
    float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
    const float cell = 1.0f / static_cast<float>(resolution);
    for (int i = 0; i < resolution; ++i) {
        for (int j = 0; j < resolution; ++j) {
            const float u = (static_cast<float>(i) + 0.5f) * cell, v = (static_cast<float>(j) + 0.5f) * cell;
            // Camera space looks down −z with y up; depth along the view equals the ray parameter.
            const Vector3 d = frame.vectorToWorldSpace(Vector3((2 * u - 1) * tanX, (2 * v - 1) * tanY, -1));
            float tMin = nearDistance, tMax = INFINITY;
            for (int a = 0; a < 3; ++a) {
                const float t0 = (box.low()[a] - frame.translation[a]) / d[a];
                const float t1 = (box.high()[a] - frame.translation[a]) / d[a];
                tMin = std::max(tMin, std::min(t0, t1));
                tMax = std::min(tMax, std::max(t0, t1));
            }
            if (tMin <= tMax) {
                ++hits;
                u0 = std::min(u0, u - cell / 2);
                v0 = std::min(v0, v - cell / 2);
                u1 = std::max(u1, u + cell / 2);
                v1 = std::max(v1, v + cell / 2);
            }
        }
    }
    Raster r;
    r.area = static_cast<float>(hits) * cell * cell;
    if (hits > 0) {
        r.bounds = G3D::Rect2D::xyxy(u0, v0, u1, v1);
    }
    return r;
}

struct RasterCase {
    std::string name;
    friend void PrintTo(const RasterCase& c, std::ostream* os) { *os << c.name; }
    Vector3 eye, at;
    G3D::AABox box;
};

class TargetAABBAgainstRaster : public testing::TestWithParam<RasterCase> {};

TEST_P(TargetAABBAgainstRaster, ScreenAreaAndBoundsMatchWhatIsDrawn) {
    const RasterCase& c = GetParam();
    const float fovy = 60.0f * 3.1415927f / 180.0f;
    auto camera = OrvaneTest::aimedCamera(c.eye, c.at, 60.0f);
    Orvane::TargetAABB target("box", nullptr);
    target.setBoundingVolume(c.box);

    target.render(camera.get());

    const int resolution = 400;
    const Raster expected = rasterize(*camera, c.box, fovy, resolution);
    // One pixel row or column of slack on every edge of the picture.
    const float pixel = 1.0f / resolution;
    EXPECT_NEAR(target.screenArea, expected.area, 4 * pixel);
    EXPECT_NEAR(target.screenRect.x0(), expected.bounds.x0(), pixel);
    EXPECT_NEAR(target.screenRect.y0(), expected.bounds.y0(), pixel);
    EXPECT_NEAR(target.screenRect.x1(), expected.bounds.x1(), pixel);
    EXPECT_NEAR(target.screenRect.y1(), expected.bounds.y1(), pixel);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetAABBAgainstRaster,
    testing::Values(RasterCase{"WholeBoxInFront", Vector3(2, 1.5f, 6), Vector3(0, 0, 0),
                               G3D::AABox(Vector3(-1, -1, -1), Vector3(1, 1, 1))},
                    RasterCase{"CutByTheScreenEdge", Vector3(0, 0, 4), Vector3(1.5f, 0.5f, 0),
                               G3D::AABox(Vector3(-1, -1, -1), Vector3(1, 1, 1))},
                    // A long box passing under the camera: its far part shows in the lower half of the
                    // picture, its near part reaches behind the camera.
                    RasterCase{"ReachesBehindTheCamera", Vector3(0, 2, 5), Vector3(0, 0, -5),
                               G3D::AABox(Vector3(-1, -1, -10), Vector3(1, 1, 10))},
                    // A floor slab under the camera, stretching away on every side.
                    RasterCase{"FloorAroundTheCamera", Vector3(0, 1.5f, 0), Vector3(0, 0, -5),
                               G3D::AABox(Vector3(-10, -1, -10), Vector3(10, 1, 10))},
                    // Camera beside a wall it looks along: one corner behind it, the rest ahead.
                    RasterCase{"AlongAWall", Vector3(1.5f, 0.2f, 0.5f), Vector3(0, 0, -8),
                               G3D::AABox(Vector3(-1, -1, -10), Vector3(1, 1, 1))}),
    orvane_test::CaseName());

} // namespace
