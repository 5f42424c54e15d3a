// The shipped problems on their shipped scenes: the view that the program's key F finds with its default
// search (20 particles, 40 ms of processor time) is the shot that the problem's comment asks for. Each
// scene is loaded by its built-in name through loadScene, as the program does, with the bundle's
// Resources folder as working directory; each search runs as F runs it; then the found view is measured
// with the library: which targets are in the picture, how much of each is hidden, how large it is, where
// it lies against another, where the camera stands and how it looks.
//
// A search draws random numbers and gets fewer evaluations on a loaded machine (its budget is processor
// time), so each problem is searched several times and most of the searches must find its shot.

#include "Demo.h"
#include "MgrAnimation.h"
#include "OgreConnection.h"
#include "SceneByName.h"
#include "TestFrameListener.h"

#include "Camera.h"
#include "CollisionWorld.h"
#include "PSOSolver.h"
#include "Target.h"
#include "TargetAABB.h"

#include "G3D/Any.h"
#include "G3D/Rect2D.h"

#include <btBulletCollisionCommon.h>

#include "CollisionWorldCleanup.h"
#include "HeadlessOgre.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string resources = std::string(ORVANE_BINARY_DIR) + "/OrvaneOgreDemo.app/Contents/Resources";
const float none = std::numeric_limits<float>::quiet_NaN(); // a bound that is not asked for

// The window the program opens ("ogre.cfg": 800 x 600) and its camera ("PlayerCam").
const float windowWidth = 800, windowHeight = 600;
const float nearClip = 0.2f, farClip = 2000, fovyDegrees = 45;

// What the comment asks of one target in the picture.
struct TargetWish {
    std::string target;
    float minInScreen; // share of the box in the view: 1 is whole
    float maxHidden;   // share of it that something else hides (hiddenShare)
    int sizeMeasure;   // 0 area, 1 width, 2 height of its screen rectangle; -1 no size asked
    float minSize, maxSize;
};

// `target`'s screen rectangle lies with its centre beyond an edge of `other`'s.
enum class Side { Below, Above, LeftOf, RightOf };
struct Placement {
    std::string target;
    Side side;
    std::string other;
};

struct Shot {
    std::string name;
    std::string scene, problem;
    std::vector<TargetWish> targets;
    std::vector<Placement> placements;
    float minHeight, maxHeight; // the camera's y (world units)
    float minPitch, maxPitch;   // the view direction's angle above the horizontal, degrees
};

void PrintTo(const Shot& shot, std::ostream* os) {
    *os << shot.name;
}

// One found view, measured.
struct View {
    float satisfaction = 0; // normalised, as F shows it
    int evaluations = 0;
    int sweeps = 0;
    std::vector<std::string> misses; // what the view fails of the shot
    std::string pose;
};

std::shared_ptr<Orvane::Target> findTarget(Orvane::Camera& camera, const std::string& name) {
    for (const auto& entry : camera.targets)
        if (entry.first->name == name)
            return entry.first;
    return nullptr;
}

float sizeOf(const Orvane::Target& target, int measure) {
    if (measure == 0)
        return target.screenArea;
    const G3D::Rect2D& r = target.screenRect;
    return measure == 1 ? r.width() : r.height();
}

// The share of the target that something else hides: of eight points inward of its box's corners and the
// box's centre, those whose segment from the camera meets another object first. Unlike the library's
// occlusion measure, which aims at the box's corners themselves, it does not count the floor or desk that
// the target stands on: mesh bounds lie a little outside the mesh.
float hiddenShare(Orvane::Camera& camera, Orvane::Target& target) {
    const G3D::AABox& box = static_cast<Orvane::TargetAABB&>(target).box;
    const G3D::Vector3 eye = camera.coordinateFrame().translation, centre = box.center();
    int hidden = camera.collisionWorld->isOccluded(eye, centre, &target) ? 1 : 0;
    for (int corner = 0; corner < 8; ++corner)
        if (camera.collisionWorld->isOccluded(eye, centre + (box.corner(corner) - centre) * 0.8f, &target))
            ++hidden;
    return hidden / 9.0f;
}

// The share of the target's mesh in the view, measured on the bounds of its collision shape: the target's
// own box is the mesh's bounds padded by the scene's factor, which for "city" and "house" shrinks it by 5 %
// on each side, so that a box in the picture can leave the mesh's ends outside it.
float meshInScreen(Orvane::Camera& camera, const Orvane::Target& target) {
    const btCollisionObject* body = camera.collisionWorld->getObject(target.name)->collisionObject;
    btVector3 lo, hi;
    body->getCollisionShape()->getAabb(body->getWorldTransform(), lo, hi);
    Orvane::TargetAABB mesh(target.name, nullptr);
    mesh.setBoundingVolume(
        G3D::AABox(G3D::Vector3(lo.x(), lo.y(), lo.z()), G3D::Vector3(hi.x(), hi.y(), hi.z())));
    return mesh.inScreen(&camera);
}

bool outside(float value, float low, float high) {
    return (!std::isnan(low) && !(value >= low)) || (!std::isnan(high) && !(value <= high));
}

class ShippedProblemsTest : public orvane_test::HeadlessOgreTest, public testing::WithParamInterface<Shot> {
protected:
    void SetUp() override {
        HeadlessOgreTest::SetUp();
        ASSERT_EQ(getcwd(previousDirectory, sizeof previousDirectory), previousDirectory);
        ASSERT_EQ(chdir(resources.c_str()), 0) << resources;
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(resources + "/media", "FileSystem",
                                                                       Ogre::RGN_DEFAULT);
        // The padding a fresh program has when its scene loads.
        Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
        previousPadding = meshes.getBoundsPaddingFactor();
        meshes.setBoundsPaddingFactor(0.01f);
        ogreCamera = sceneManager->createCamera("PlayerCam");
        world = std::make_shared<Orvane::CollisionWorld>();
        testing::internal::CaptureStderr();
        loadScene(sceneManager, GetParam().scene, nullptr, ogreCamera, world);
        testing::internal::GetCapturedStderr();
        problem.load(GetParam().problem);
    }

    void TearDown() override {
        orvane_test::freeCollisionObjects(*world);
        MgrAnimation::Reset();
        Ogre::MeshManager::getSingleton().setBoundsPaddingFactor(previousPadding);
        EXPECT_EQ(chdir(previousDirectory), 0);
        HeadlessOgreTest::TearDown();
    }

    // One search as key F runs it with the program's defaults, and its view measured against the shot.
    View search(const Shot& shot) {
        const _ExperimentParams defaults;
        auto solver = std::make_shared<Orvane::PSOSolver>();
        auto camera = std::make_shared<Orvane::Camera>();
        camera->solver = solver;
        camera->collisionWorld = world;
        camera->load(problem);
        camera->parametersRange.fovyBounds = G3D::Vector2(fovyDegrees, fovyDegrees);
        camera->viewport = G3D::Rect2D::xyxy(0, 0, windowWidth, windowHeight);
        camera->setNearPlaneZ(-nearClip);
        camera->setFarPlaneZ(-farClip);
        Orvane::updateCameraTargets(camera, sceneManager, false);
        float parameters[6] = {static_cast<float>(defaults.particles),
                               defaults.c1,
                               defaults.c2,
                               defaults.w_init,
                               defaults.w_end,
                               defaults.randomParticles};
        solver->setSolverParameters(parameters);
        const float found = camera->searchOptimal(defaults.maxTime, defaults.maxSat);

        View view;
        view.satisfaction = normalisedSatisfaction(found, camera->totalWeight);
        view.evaluations = solver->numValid + solver->numPruned;
        view.sweeps = solver->iteration;
        // The search leaves the camera at its best view; the targets' screen data are those of the last
        // candidate tried, so the view is scored again.
        camera->evaluateSatisfaction(-20.0f);

        const G3D::Vector3 position = camera->coordinateFrame().translation;
        const G3D::Vector3 direction = camera->viewDirection();
        const float pitch = std::asin(std::max(-1.0f, std::min(1.0f, direction.y))) * 180.0f / 3.1415927f;
        std::ostringstream pose;
        pose << "camera at (" << position.x << ", " << position.y << ", " << position.z << "), pitch "
             << pitch;
        view.pose = pose.str();
        if (outside(position.y, shot.minHeight, shot.maxHeight))
            view.misses.push_back("camera height " + std::to_string(position.y));
        if (outside(pitch, shot.minPitch, shot.maxPitch))
            view.misses.push_back("pitch " + std::to_string(pitch));

        for (const TargetWish& wish : shot.targets) {
            const auto target = findTarget(*camera, wish.target);
            if (!target) {
                view.misses.push_back(wish.target + ": no such target in the problem");
                continue;
            }
            const float inScreen = meshInScreen(*camera, *target);
            const float hidden = hiddenShare(*camera, *target);
            const float size = wish.sizeMeasure >= 0 ? sizeOf(*target, wish.sizeMeasure) : none;
            std::ostringstream measured;
            measured << "; " << wish.target << " in screen " << inScreen << ", hidden " << hidden;
            if (wish.sizeMeasure >= 0)
                measured << ", size " << size;
            view.pose += measured.str();
            if (inScreen < wish.minInScreen)
                view.misses.push_back(wish.target + " not whole in the picture");
            else if (outside(hidden, none, wish.maxHidden))
                view.misses.push_back(wish.target + " hidden");
            else if (outside(size, wish.minSize, wish.maxSize))
                view.misses.push_back(wish.target + " of the wrong size");
        }
        for (const Placement& p : shot.placements) {
            const auto a = findTarget(*camera, p.target), b = findTarget(*camera, p.other);
            if (!a || !b || a->inScreenValue < 0.15f || b->inScreenValue < 0.15f) {
                view.misses.push_back(p.target + " or " + p.other + " not in the picture");
                continue;
            }
            const G3D::Rect2D &ra = a->screenRect, &rb = b->screenRect;
            const G3D::Vector2 c = ra.center();
            const bool placed = p.side == Side::Below    ? c.y < rb.y0()
                                : p.side == Side::Above  ? c.y > rb.y1()
                                : p.side == Side::LeftOf ? c.x < rb.x0()
                                                         : c.x > rb.x1();
            if (!placed)
                view.misses.push_back(p.target + " not placed against " + p.other);
        }
        return view;
    }

    char previousDirectory[4096] = {};
    float previousPadding = 0;
    Ogre::Camera* ogreCamera = nullptr;
    std::shared_ptr<Orvane::CollisionWorld> world;
    G3D::Any problem;
};

TEST_P(ShippedProblemsTest, MostSearchesAtTheDefaultBudgetFindTheShot) {
    const Shot& shot = GetParam();
    const int searches = 9, needed = 7;
    int found = 0;
    std::ostringstream report;
    for (int i = 0; i < searches; ++i) {
        const View view = search(shot);
        if (view.misses.empty())
            ++found;
        report << "sat " << view.satisfaction << " after " << view.evaluations << " evaluations in "
               << view.sweeps << " sweeps, " << view.pose;
        for (const std::string& miss : view.misses)
            report << "; " << miss;
        report << "\n";
    }
    EXPECT_GE(found, needed) << report.str();
}

// Per shot: the targets with {in screen at least, hidden at most, size measure, size from, size to}, the
// placements, the camera's height from and to, its pitch from and to.
INSTANTIATE_TEST_SUITE_P(
    Shipped, ShippedProblemsTest,
    testing::Values(Shot{"office",
                         "office",
                         "computer.office.pb.any",
                         {{"computer", 1.0f, 0.23f, 0, 0.08f, 0.4f},
                          {"keyboard", 1.0f, 0.23f, -1, none, none},
                          {"tower", 1.0f, 0.23f, -1, none, none},
                          {"desk", 0.3f, none, -1, none, none}},
                         {{"keyboard", Side::Below, "computer"}, {"tower", Side::RightOf, "computer"}},
                         none,
                         none,
                         -40,
                         5},
                    Shot{"city",
                         "city",
                         "tower.city.pb.any",
                         {{"tower", 1.0f, 0.23f, 2, 0.4f, 0.9f}, {"fountain", 1.0f, 0.34f, 1, 0.2f, 0.7f}},
                         {{"fountain", Side::Below, "tower"}},
                         -88,
                         -80,
                         0,
                         35},
                    Shot{"1984",
                         "1984",
                         "wendle.1984.pb.any",
                         {{"wendle", 1.0f, 0.23f, 2, 0.35f, 0.65f},
                          {"wendleDiary", 1.0f, 0.23f, -1, none, none},
                          {"telescreen", 1.0f, 0.23f, -1, none, none}},
                         {{"telescreen", Side::Above, "wendle"}},
                         0.5f,
                         2.5f,
                         -30,
                         30},
                    Shot{
                        "house",
                        "house",
                        "sofa.house.pb.any",
                        {{"sofa", 1.0f, 0.23f, 1, 0.5f, 0.95f}, {"coffeeTable", 0.6f, 0.23f, -1, none, none}},
                        {{"coffeeTable", Side::Below, "sofa"}},
                        -60,
                        10,
                        -35,
                        0}),
    orvane_test::CaseName());

} // namespace
