// The screen measures of a box target take shortcuts: inScreen tests all eight corners against every
// clip plane at once and tables its running sum, render finds the viewport's tangents once per view.
// They must give exactly what the direct route gives (Camera::insideFrustum per corner with a tenth
// added per corner; G3D::Camera::projectUnit per corner) for any view and any box, empty and inverted
// ones included.

#include "TargetAABB.h"

#include "AimedCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

using G3D::Vector3;

float directInScreen(const Orvane::Camera& camera, const G3D::AABox& box) {
    float s = 0.0f;
    for (int i = 0; i < 8; ++i) {
        if (camera.insideFrustum(box.corner(i))) {
            s += 0.1;
        }
    }
    if (camera.insideFrustum((box.low() + box.high()) * 0.5f)) {
        s += 0.2;
    }
    return s < 0.05f ? 0.0f : std::min(s, 1.0f);
}

TEST(TargetInScreenEquivalence, MatchesCornerByCornerFrustumTests) {
    std::minstd_rand engine(5);
    auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(engine);
    };
    auto point = [&](float extent) {
        return Vector3(uniform(-extent, extent), uniform(-extent, extent), uniform(-extent, extent));
    };
    int partlyInside = 0;
    for (int view = 0; view < 200; ++view) {
        auto camera = OrvaneTest::aimedCamera(point(15.0f), point(3.0f), uniform(10.0f, 120.0f));
        if (view % 4 == 0) {
            // Five planes: no far plane.
            camera->setFarPlaneZ(-std::numeric_limits<float>::infinity());
            camera->getClipPlanes(camera->viewport, camera->clipPlanes);
        }
        if (view % 50 == 0) {
            camera->clipPlanes.clear();
        }
        for (int k = 0; k < 30; ++k) {
            const Vector3 a = point(8.0f);
            G3D::AABox box(a, a + Vector3(uniform(0.0f, 6.0f), uniform(0.0f, 6.0f), uniform(0.0f, 6.0f)));
            if (k == 0) {
                box = G3D::AABox(); // empty: NaN corners
            } else if (k == 1) {
                box = G3D::AABox(box.high(), box.low()); // inverted
            } else if (k == 2) {
                box = G3D::AABox(Vector3(a.x, a.y, NAN), box.high());
            }
            Orvane::TargetAABB target("box", nullptr);
            target.setBoundingVolume(box);
            const float expected = directInScreen(*camera, box);
            EXPECT_EQ(expected, target.inScreen(camera.get())) << "view " << view << ", box " << k;
            partlyInside += expected > 0.0f && expected < 1.0f ? 1 : 0;
        }
    }
    // The draw must reach the partial sums, not only none and all.
    EXPECT_GT(partlyInside, 100);
}

// The direct route from a world point to normalised screen space.
G3D::Vector2 directScreenPoint(const Orvane::Camera& camera, const Vector3& p) {
    const Vector3 unit = camera.projectUnit(p, camera.viewport);
    return G3D::Vector2(static_cast<float>((static_cast<double>(unit.x) + 1.0) * 0.5),
                        static_cast<float>((1.0 - static_cast<double>(unit.y)) * 0.5));
}

TEST(TargetRenderEquivalence, SilhouetteVerticesAreTheCornersProjectedDirectly) {
    std::minstd_rand engine(9);
    auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(engine);
    };
    int outlines = 0;
    for (int view = 0; view < 200; ++view) {
        const Vector3 eye(uniform(-20, 20), uniform(-20, 20), uniform(-20, 20));
        auto camera = OrvaneTest::aimedCamera(eye, Vector3(uniform(-2, 2), uniform(-2, 2), uniform(-2, 2)),
                                              uniform(10.0f, 120.0f));
        camera->viewport = G3D::Rect2D::xywh(0.0f, 0.0f, uniform(100, 1600), uniform(100, 1600));
        const Vector3 low(uniform(-3, 2), uniform(-3, 2), uniform(-3, 2));
        Orvane::TargetAABB target("box", nullptr);
        target.setBoundingVolume(
            G3D::AABox(low, low + Vector3(uniform(0.1f, 3), uniform(0.1f, 3), uniform(0.1f, 3))));
        target.render(camera.get());
        // Boxes cut by the near plane are outlined through points on their edges; only whole boxes here.
        bool wholeBoxBeyondNear = true;
        for (int i = 0; i < 8; ++i) {
            wholeBoxBeyondNear =
                wholeBoxBeyondNear &&
                (target.box.corner(i) - eye).dot(camera->viewDirection()) >= -camera->nearPlaneZ();
        }
        if (target.numProjectedVertices < 4 || !wholeBoxBeyondNear) {
            continue;
        }
        ++outlines;
        for (const G3D::Vector2& vertex : target.projectedVertices) {
            bool found = false;
            for (int i = 0; i < 8 && !found; ++i) {
                found = directScreenPoint(*camera, target.box.corner(i)) == vertex;
            }
            EXPECT_TRUE(found) << "view " << view << ": (" << vertex.x << ", " << vertex.y
                               << ") is no corner";
        }
    }
    EXPECT_GT(outlines, 100);
}

// A floor slab seen from above it, looking out horizontally in every direction: the corners behind
// the camera are nearer than its near plane, so the outline is the part of the slab beyond that plane
// and none of its vertices is the projection of a corner on the near side. Which corners lie on the near
// side follows the view direction, and all of them must be recognised.
TEST(TargetRenderEquivalence, CornersNearerThanTheNearPlaneNeverOutlineTheBox) {
    std::minstd_rand engine(13);
    auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(engine);
    };
    Orvane::TargetAABB floor("floor", nullptr);
    floor.setBoundingVolume(G3D::AABox(Vector3(-20, -2, -20), Vector3(20, -1.5f, 20)));
    int cut = 0;
    for (int view = 0; view < 200; ++view) {
        const Vector3 eye(uniform(-5, 5), uniform(0, 3), uniform(-5, 5));
        const float heading = uniform(0.0f, 6.2831853f);
        auto camera = OrvaneTest::aimedCamera(eye, eye + Vector3(std::cos(heading), -0.3f, std::sin(heading)),
                                              uniform(30.0f, 90.0f));
        floor.render(camera.get());
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner = floor.box.corner(i);
            if ((corner - eye).dot(camera->viewDirection()) >= -camera->nearPlaneZ()) {
                continue;
            }
            ++cut;
            for (const G3D::Vector2& vertex : floor.projectedVertices) {
                EXPECT_FALSE(directScreenPoint(*camera, corner) == vertex)
                    << "view " << view << ": corner " << i << " nearer than the near plane outlines the box";
            }
        }
        EXPECT_GT(floor.numProjectedVertices, 0) << "view " << view;
    }
    EXPECT_GT(cut, 400);
}

} // namespace
