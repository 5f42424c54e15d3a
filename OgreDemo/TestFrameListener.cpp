#include "TestFrameListener.h"

#include "OgreCompat.h"
#include "OgreConnection.h"
#include "SceneByName.h"

#include "Camera.h"
#include "CollisionWorld.h"
#include "PSOSolver.h"
#include "Target.h"
#include "Stopwatch.h"

#include "G3D/Log.h"
#include "G3D/Rect2D.h"
#include "G3D/debugPrint.h"

#include <OgreCamera.h>
#include <OgreMath.h>
#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreArchive.h>
#include <OgreException.h>
#include <OgreTextAreaOverlayElement.h>
#include <OgreFont.h>
#include <OgreRenderWindow.h>
#include <OgreStringConverter.h>
#include <OgreViewport.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

Ogre::OverlayElement* element(const char* name) {
    return Ogre::OverlayManager::getSingleton().getOverlayElement(name);
}

// Expects a satisfaction already normalised. The 3 is a count of significant digits, so 0.98765 is
// shown as 0.988.
void setTitle(float satisfaction) {
    element("OrvaneTester/Title")
        ->setCaption("Camera Sat: " + Ogre::StringConverter::toString(satisfaction, 3));
}

// The resource locations of every group, where Ogre looked for overlay scripts, for a message.
std::string resourceLocations() {
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // The list is still empty for the first location, which therefore gets no separator. A
    // location registered in two groups is named twice.
    std::string list;
    for (const Ogre::String& group : groups.getResourceGroups())
        for (const Ogre::ResourceGroupManager::ResourceLocation& location :
             groups.getResourceLocationList(group))
            list += (list.empty() ? "" : ", ") + location.archive->getName();
    return list.empty() ? "no resource location (\"resources.cfg\" lists none)"
                        : "the resource locations " + list;
}

// The overlay `name` that the program's overlay script `script` defines. The camera overlay and the
// statistics are the program's only display of pose and score, so a bundle without one cannot run.
Ogre::Overlay* requireOverlay(const char* name, const char* script) {
    // getByName gives null for an unknown overlay, so the failure can be reported here with the
    // places searched instead of surfacing later as a null pointer.
    if (Ogre::Overlay* overlay = Ogre::OverlayManager::getSingleton().getByName(name))
        return overlay;
    OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                std::string("The overlay \"") + name +
                    "\" is missing: no overlay script defines it (the program's is \"" + script +
                    "\"); looked in " + resourceLocations(),
                "TestFrameListener::setupOverlays");
}

const std::string kNoView = "No view was evaluated: ";

// How many of a problem's missing targets the start-up message names.
constexpr size_t kMissingTargetsNamed = 10;

// 9990 as "9,990".
std::string withThousands(size_t n) {
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Always degrees, whatever angle unit Ogre is set to, because the library camera's field of view
// parameter and bounds are given these values directly.
float fovyDegrees(const Ogre::Camera* camera) {
    return camera->getFOVy().valueRadians() * Ogre::Math::fRad2Deg;
}

// What stands at `path` when it is something other than a regular file; empty when nothing does (or when
// the system cannot tell).
std::string whatStandsThere(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code unknown;
    switch (fs::status(path, unknown).type()) {
    case fs::file_type::none:
    case fs::file_type::not_found:
    case fs::file_type::regular:
        return "";
    case fs::file_type::directory:
        return "a folder";
    case fs::file_type::fifo:
        return "a named pipe (FIFO)";
    case fs::file_type::socket:
        return "a socket";
    case fs::file_type::block:
    case fs::file_type::character:
        return "a device";
    default:
        return "something other than a file";
    }
}

// `path` as a message names a place looked in, with what is there when that is no file: a name that is
// there but cannot be read would otherwise read as missing.
std::string lookedIn(const std::string& path, const char* from) {
    const std::string there = whatStandsThere(path);
    return "\"" + path + "\" (from " + from + (there.empty() ? "" : "; " + there + ", not a regular file") +
           ")";
}

constexpr const char* kStartFolder = "the folder the program was started in";
constexpr const char* kResourcesFolder = "the Resources folder";

// The scene loader's failure to find a scene file, as it reported it, with what the program knows of the
// name: a typo of a built-in name ("House") would otherwise read as a file gone missing.
class SceneNotFound : public Ogre::FileNotFoundException, public FailureNote {
public:
    SceneNotFound(const Ogre::FileNotFoundException& failure, std::string advice)
        : Ogre::FileNotFoundException(failure), FailureNote(std::move(advice)) {}
};

// The note for a "-scene" value that is neither a built-in name nor a file of the start folder, the working
// folder or Ogre's resource locations; empty for any other value, whose failure lies elsewhere.
std::string sceneNotFoundNote(const std::string& scene, const std::string& startFolder) {
    namespace fs = std::filesystem;
    std::error_code unknown;
    if (isBuiltInScene(scene))
        return "";
    const CommandLineFile file = findCommandLineFile(scene, startFolder);
    // A name that stands as it is (absolute, or with no start folder known) is the path whether or not it
    // exists.
    const bool isFile = !file.path.empty() && fs::exists(file.path, unknown);
    if (isFile || Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(scene))
        return "";
    std::string where;
    if (fs::path(scene).is_absolute()) {
        where = "\"" + scene + "\" does not exist";
    } else {
        where = "looked for ";
        if (!file.fromStart.empty())
            where += lookedIn(file.fromStart, kStartFolder) + " and ";
        where += lookedIn(file.fromWorking, kResourcesFolder);
    }
    return "\"-scene " + scene + "\" names no built-in scene (" + builtInSceneList() +
           "; compared exactly) and no scene file: " + where;
}

} // namespace

CommandLineFile findCommandLineFile(const std::string& name, const std::string& startFolder) {
    namespace fs = std::filesystem;
    std::error_code unknown;
    CommandLineFile file;
    if (fs::path(name).is_absolute()) {
        file.path = name;
        return file;
    }
    file.fromWorking = (fs::current_path(unknown) / name).string();
    if (startFolder.empty()) {
        file.path = name;
        return file;
    }
    file.fromStart = (fs::path(startFolder) / name).string();
    if (fs::is_regular_file(file.fromStart, unknown))
        file.path = file.fromStart;
    else if (fs::exists(name, unknown))
        file.path = name;
    return file;
}

std::string findProblemFile(const std::string& problem, const std::string& startFolder) {
    const CommandLineFile file = findCommandLineFile(problem, startFolder);
    if (!file.path.empty())
        return file.path;
    const bool somethingThere = !whatStandsThere(file.fromStart).empty();
    throw std::runtime_error("The problem file \"" + problem + "\" " +
                             (somethingThere ? "names no regular file" : "does not exist") + ": looked for " +
                             lookedIn(file.fromStart, kStartFolder) + " and " +
                             lookedIn(file.fromWorking, kResourcesFolder));
}

std::string findSceneFile(const std::string& scene, const std::string& startFolder) {
    if (isBuiltInScene(scene))
        return scene;
    const CommandLineFile file = findCommandLineFile(scene, startFolder);
    return file.path.empty() ? scene : file.path;
}

// For example, 1.5 out of a total weight of 2 gives 0.75. Testing for greater than 0 also sends a
// NaN weight to the 0 branch, since comparisons with NaN are false.
float normalisedSatisfaction(float satisfaction, float totalWeight) {
    return totalWeight > 0 ? satisfaction / totalWeight : 0.0f;
}

TestFrameListener::TestFrameListener(Ogre::SceneManager* manager, Ogre::RenderWindow* win, Ogre::Camera* cam,
                                     _ExperimentParams runParams)
    : ExampleFrameListener(win, cam, false, false, false), sceneMgr(manager), ogreCamera(cam),
      params(std::move(runParams)), cameraOverlayVisible(false) {
    log = std::make_unique<G3D::Log>(applPath + "log.txt");
    std::error_code unknown;
    const std::string startFolder = std::filesystem::current_path(unknown).string();
    // A failure leaves the folder the program started in, where the problem file is then looked for.
    (void)chdir(problemsPath.c_str());

    cameraOverlayVisible = true;
    setupOverlays();

    // An empty name would be looked for as the start folder itself.
    if (params.problem.empty())
        throw std::invalid_argument("\"-problem\" is empty: it takes a problem file");
    problemFile = findProblemFile(params.problem, startFolder);
    problemAny.load(problemFile);
    // The search is asked for only at the first F; a count or a budget it cannot work with must not wait
    // for that. A budget of no time evaluates nothing and would still move the camera to a view.
    if (const std::string fault = particleCountFault(params.particles); !fault.empty())
        throw std::invalid_argument("\"-particles " + std::to_string(params.particles) + "\": " + fault);
    // Ogre would only assert that a resource name is empty.
    if (params.scene.empty())
        throw std::invalid_argument("\"-scene\" is empty: it takes a built-in scene (" + builtInSceneList() +
                                    ") or a scene file");
    if (!(std::isfinite(params.maxTime) && params.maxTime > 0))
        throw std::invalid_argument(
            "\"-maxTime " + formatted("%g", params.maxTime) +
            "\": the search needs a time budget that is a finite number of milliseconds "
            "above 0");

    psoSolver = std::make_shared<Orvane::PSOSolver>();
    libCamera = std::make_shared<Orvane::Camera>();
    world = std::make_shared<Orvane::CollisionWorld>();
    libCamera->solver = psoSolver;
    libCamera->collisionWorld = world;

    // The missing-target message names the scene as the user gave it; only the loader needs the file.
    try {
        loadScene(sceneMgr, findSceneFile(params.scene, startFolder), window, ogreCamera, world);
    } catch (const Ogre::FileNotFoundException& failure) {
        std::string note = sceneNotFoundNote(params.scene, startFolder);
        if (note.empty())
            throw;
        throw SceneNotFound(failure, std::move(note));
    }
    libCamera->load(problemAny);
    checkProblemHasProperties();
    checkTargetsInScene();

    G3D::debugPrint(useBulletAABBs ? "using Bullet AABBs\n" : "using Ogre AABBs\n");
}

// The solver is released last, so this class still holds it while giving up its camera.
TestFrameListener::~TestFrameListener() {
    world.reset();
    libCamera.reset();
    psoSolver.reset();
}

void TestFrameListener::checkProblemHasProperties() const {
    // The library scores such a problem 0 everywhere, and with no targets to narrow the look-at bounds to,
    // F would find no view and blame the camera bounds.
    if (libCamera->properties.size() == 0)
        throw std::runtime_error("The problem file \"" + params.problem +
                                 "\" holds no properties (its \"properties\" table is empty), so there is "
                                 "nothing to search for");
}

void TestFrameListener::checkTargetsInScene() const {
    std::vector<std::string> missing;
    for (const auto& entry : libCamera->targets)
        if (!sceneMgr->hasEntity(entry.first->name))
            missing.push_back(entry.first->name);
    if (missing.empty())
        return;
    std::sort(missing.begin(), missing.end());
    // A generated problem may miss thousands: a line a person can read names the first few.
    const size_t named = std::min(missing.size(), kMissingTargetsNamed);
    std::string list;
    for (size_t i = 0; i < named; ++i)
        list += (list.empty() ? "\"" : ", \"") + missing[i] + "\"";
    if (named < missing.size())
        list += " \u2026 and " + withThousands(missing.size() - named) + " more";
    throw std::runtime_error(
        "The problem file \"" + params.problem + "\" names " +
        (missing.size() == 1 ? std::string("a target") : withThousands(missing.size()) + " targets") +
        " that the scene \"" + params.scene + "\" does not have: " + list);
}

bool TestFrameListener::frameStarted(const Ogre::FrameEvent&) {
    updateOverlays();
    // Returning true keeps Ogre's render loop running.
    return true;
}

bool TestFrameListener::frameEnded(const Ogre::FrameEvent&) {
    updateStats();
    return true;
}

void TestFrameListener::setupOverlays() {
    // Both overlays are looked up before either is changed, so a missing one throws with the
    // visibility of both untouched.
    Ogre::Overlay* statistics = requireOverlay("Core/DebugOverlay", "Core.overlay");
    Ogre::Overlay* cameraOverlay = requireOverlay("OrvaneTester/CameraOverlay", "OrvaneTester.overlay");
    statistics->hide();
    cameraOverlay->show();
    Ogre::OverlayElement* title = element("OrvaneTester/Title");
    // A caption laid out before its font has glyphs stays blank until it next changes.
    if (auto* text = dynamic_cast<Ogre::TextAreaOverlayElement*>(title))
        if (text->getFont())
            text->getFont()->load();
    title->setCaption("Camera");
}

void TestFrameListener::updateOverlays() {
    using Ogre::StringConverter;
    const Ogre::Quaternion q = ogreCamera->getDerivedOrientation();
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    const float first =
        static_cast<float>(std::atan2(double(2 * (w * x + y * z)), double(1 - 2 * (x * x + y * y))));
    // Looking along ±x puts the sine at ±1, and rounding can carry it just past, where asin is nan.
    const float second = static_cast<float>(std::asin(std::clamp(double(2 * (w * y - x * z)), -1.0, 1.0)));
    const float third =
        static_cast<float>(std::atan2(double(2 * (x * y + w * z)), double(1 - 2 * (y * y + z * z))));

    element("OrvaneTester/CameraPosition")
        ->setCaption("Position: " + StringConverter::toString(ogreCamera->getDerivedPosition()));
    element("OrvaneTester/CameraOrientation")
        ->setCaption("Orientation: " + StringConverter::toString(first * Ogre::Math::fRad2Deg, 6) + " " +
                     StringConverter::toString(second * Ogre::Math::fRad2Deg, 6) + " " +
                     StringConverter::toString(third * Ogre::Math::fRad2Deg, 6));
    element("OrvaneTester/CameraDirection")
        ->setCaption("Direction: " + StringConverter::toString(ogreCamera->getDerivedDirection()));
    element("OrvaneTester/CameraUp")
        ->setCaption("Up: " + StringConverter::toString(ogreCamera->getDerivedUp()));
    element("OrvaneTester/CameraFOVy")
        ->setCaption("yFOV: " +
                     StringConverter::toString(
                         Ogre::Math::RadiansToAngleUnits(ogreCamera->getFOVy().valueRadians()), 4));
    element("OrvaneTester/CameraAR")
        ->setCaption("AR: " + StringConverter::toString(ogreCamera->getAspectRatio(), 4));

    ExampleFrameListener::updateStats();
}

bool TestFrameListener::processUnbufferedKeyInput(const Ogre::FrameEvent& evt) {
    // Refreshes the key states that the isKeyDown calls below read.
    keyboard->capture();
    const bool e = keyboard->isKeyDown(OIS::KC_E);
    const bool f = keyboard->isKeyDown(OIS::KC_F);
    const bool h = keyboard->isKeyDown(OIS::KC_H);
    if (!e && !f && !h && !keyboard->isKeyDown(OIS::KC_P) && !keyboard->isKeyDown(OIS::KC_Y))
        return ExampleFrameListener::processUnbufferedKeyInput(evt);

    // One action per frame: with several keys held, E wins over F and F over H. P and Y match no
    // branch and only reach the pause.
    if (e) {
        scoreCurrentView();
    } else if (f) {
        searchBestView();
    } else if (h && toggleDelay <= 0) {
        Ogre::Overlay* overlay = Ogre::OverlayManager::getSingleton().getByName("OrvaneTester/CameraOverlay");
        if (cameraOverlayVisible)
            overlay->hide();
        else
            overlay->show();
        // The flag mirrors the overlay's visibility and must change with it. Another toggle has to
        // wait until toggleDelay is back at 0 or below.
        cameraOverlayVisible = !cameraOverlayVisible;
        toggleDelay = 1;
    }
    // Blocks rendering as well, so holding E or F repeats the action at most about three times a
    // second.
    usleep(300000);
    return true;
}

void TestFrameListener::updateClipPlanes() {
    // The library camera looks along negative z, so Ogre's positive distances change sign: a near
    // distance of 0.1 becomes a plane at z = -0.1.
    libCamera->setNearPlaneZ(-ogreCamera->getNearClipDistance());
    // Ogre's far distance 0 means no far plane; the library camera takes that as an infinite one.
    const float farDistance = ogreCamera->getFarClipDistance();
    libCamera->setFarPlaneZ(farDistance == 0 ? -std::numeric_limits<float>::infinity() : -farDistance);
}

// Reads the size in pixels anew on each call, so a resized window is taken into account. The Ogre
// camera must already be attached to a viewport.
void TestFrameListener::updateViewport() {
    const Ogre::Viewport* viewport = ogreCamera->getViewport();
    libCamera->viewport = G3D::Rect2D::xyxy(0, 0, static_cast<float>(viewport->getActualWidth()),
                                            static_cast<float>(viewport->getActualHeight()));
}

// Called before every score and search, so that target bounds match the scene as it is then;
// useBulletAABBs chooses whose boxes are used.
void TestFrameListener::updateTargets() {
    (void)Orvane::updateCameraTargets(libCamera, sceneMgr, useBulletAABBs);
}

float TestFrameListener::scoreCurrentView() {
    const Ogre::Vector3 p = ogreCamera->getDerivedPosition();
    const Ogre::Vector3 lookAt = p + ogreCamera->getDerivedDirection();
    float parameters[8] = {p.x, p.y, p.z, lookAt.x, lookAt.y, lookAt.z, 0, fovyDegrees(ogreCamera)};

    updateClipPlanes();
    updateViewport();
    updateTargets();

    // With threshold 0 the evaluation is cut off (−1) exactly when no satisfaction above 0 is reachable:
    // the view satisfies nothing, which shows as 0.
    const float satisfaction = std::max(0.0f, libCamera->evaluateSatisfaction(parameters, 0));
    const float shown = normalisedSatisfaction(satisfaction, libCamera->totalWeight);
    setTitle(shown);
    (void)saveWindow(problemFile + ".png");
    return shown;
}

SolveResult TestFrameListener::searchBestView() {
    G3D::debugPrint("\nSolving problem " + params.problem + " with ");
    G3D::debugPrintf("%d particles, %.2f sat threshold, %.1f random particles, %.1f msecs max time, %.2f c1, "
                     "%.2f c2, %.2f w_init, %.2f w_end\n",
                     params.particles, params.maxSat, params.randomParticles, params.maxTime, params.c1,
                     params.c2, params.w_init, params.w_end);

    const SolveResult result =
        solveProblem(problemAny, params.particles, params.maxSat, params.randomParticles, params.maxTime,
                     params.c1, params.c2, params.w_init, params.w_end);

    // The best candidate of a search that evaluated none is a seed nobody scored: the camera stays.
    const bool evaluated = result.numValid + result.numPruned > 0;
    if (evaluated) {
        const G3D::CoordinateFrame& frame = libCamera->coordinateFrame();
        const G3D::Vector3 position = frame.translation;
        const G3D::Vector3 direction = libCamera->viewDirection();
        OgreCompat::setPosition(ogreCamera, Ogre::Vector3(position.x, position.y, position.z));
        OgreCompat::setDirection(ogreCamera, Ogre::Vector3(direction.x, direction.y, direction.z));
        setTitle(result.satisfaction);
        // A reason left by an earlier search that evaluated nothing no longer holds.
        if (statusText.rfind(kNoView, 0) == 0)
            statusText.clear();
    }
    G3D::debugPrintf("\nProblem solved in %.1f msecs with sat %.3f\n", result.seconds * 1000.0f,
                     result.satisfaction);
    if (!evaluated) {
        // The search counts a view scoring 0 or more as valid and one down to −1.5 as cut off; a view inside
        // the bounds that scored less was evaluated all the same, which only negative weights can bring
        // about. Otherwise a search that completed a sweep had time to score, so its candidates all lay
        // outside the bounds (a box whose low corner lies above its high one admits none).
        const bool scoredBelowZero = result.numEvaluations > result.numOutside;
        const bool outOfTime = !scoredBelowZero && result.stopReason == Orvane::Solver::STOP_TIME_BUDGET &&
                               result.iteration == 0;
        const std::string budget = formatted("%g", params.maxTime);
        const std::string weights = formatted("%g", libCamera->totalWeight);
        std::string reason, shortReason;
        if (scoredBelowZero) {
            reason = "every view the search scored inside the problem's camera bounds scored below 0 (the "
                     "problem's weights add up to " +
                     weights + (libCamera->totalWeight < 0 ? ", less than 0)" : ")");
            shortReason = "views inside the bounds all scored below 0; weights add up to " + weights;
        } else if (outOfTime) {
            reason = "the time budget of " + budget +
                     " ms of processor time ran out before the first view was scored (placing the " +
                     std::to_string(params.particles) +
                     " particles counts against it); raise -maxTime or lower -particles";
            shortReason = "the " + budget + " ms budget ran out first; raise -maxTime or lower -particles";
        } else {
            reason = "every view the search tried lay outside the problem's camera bounds";
            shortReason = "every view tried lay outside the camera bounds";
        }
        G3D::debugPrint(kNoView + reason + ". The camera stays where it was.\n");
        // The statistics overlay's line holds about a hundred characters.
        statusText = kNoView + shortReason;
        element("OrvaneTester/Title")->setCaption("No view was evaluated");
        statsVisible = true;
        showDebugOverlay(true);
    }
    return result;
}

SolveResult TestFrameListener::solveProblem(G3D::Any problem, int particles, float maxSat,
                                            float randomParticles, float maxTime, float c1, float c2,
                                            float w_init, float w_end) {
    SolveResult result;
    Stopwatch stopwatch;
    stopwatch.set_mode(STOPWATCH_CPU_TIME);

    libCamera->load(problem);
    const float fovy = fovyDegrees(ogreCamera);
    libCamera->parametersRange.fovyBounds = G3D::Vector2(fovy, fovy);

    updateViewport();
    updateClipPlanes();
    updateTargets();

    float solverParameters[6] = {static_cast<float>(particles), c1, c2, w_init, w_end, randomParticles};
    psoSolver->setSolverParameters(solverParameters);

    stopwatch.start("find");
    float satisfaction = 0;
    try {
        satisfaction = libCamera->searchOptimal(maxTime, maxSat);
    } catch (const std::bad_alloc&) {
        // The swarm is the search's one large allocation; a bare std::bad_alloc would not say that the
        // count asked for is what the machine cannot hold.
        const double megabytes = double(sizeof(Orvane::Candidate)) * particles / (1 << 20);
        const std::string count = std::to_string(particles);
        throw std::runtime_error("\"-particles " + count + "\": the swarm of " + count +
                                 " particles (about " + formatted("%.0f", megabytes) +
                                 " MB) does not fit in memory; lower -particles");
    }
    stopwatch.stop("find");

    result.satisfaction = normalisedSatisfaction(satisfaction, libCamera->totalWeight);
    result.seconds = static_cast<float>(stopwatch.get_last_time("find"));
    result.iteration = psoSolver->iteration;
    result.bestIteration = psoSolver->bestIteration;
    result.stopReason = psoSolver->stopReason;
    result.numValid = psoSolver->numValid;
    result.numPruned = psoSolver->numPruned;
    result.numEvaluations = psoSolver->numEvaluations;
    result.numOutside = psoSolver->numOutside;
    return result;
}
