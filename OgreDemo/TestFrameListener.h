#pragma once

#include "Demo.h"
#include "ExampleFrameListener.h"

#include "G3D/Any.h"

#include <memory>

namespace G3D {
class Log;
}
namespace Orvane {
class Camera;
class CollisionWorld;
class PSOSolver;
} // namespace Orvane

// What one search found. Only `satisfaction` and `seconds` are shown; the rest are the solver's statistics.
struct SolveResult {
    float satisfaction = 0; // best satisfaction as a fraction of the total weight (normalisedSatisfaction)
    float reserved1 = 0;    // always 0
    float reserved2 = 0;    // always 0
    float reserved3 = 0;    // always 0
    float seconds = 0;      // processor time of the search, seconds
    int iteration = 0;      // sweeps completed
    int bestIteration = 0;  // sweep in which the global best last changed
    int stopReason = 0;     // Orvane::Solver::StopReason
    int numValid = 0;       // evaluations with a satisfaction of at least 0
    int numPruned = 0;      // evaluations below 0 and above −1.5 (cut off early)
    int numEvaluations = 0; // every evaluation, those outside the camera bounds included
    int numOutside = 0;     // evaluations of views outside the camera bounds, which are not scored
};

// Where a file named on the command line ("-problem", "-scene") is read from, the working folder being the
// bundle's Resources: an absolute path as it stands; a relative one from `startFolder` (where the user
// started the program) when it names a regular file there, else as it stands, from the working folder,
// when something of that name is there. With no start folder (the system could not tell it) the name
// stands as it is.
struct CommandLineFile {
    std::string path;        // the name to read from the working folder; empty when neither place has it
    std::string fromStart;   // startFolder / name, where a relative name is looked for first
    std::string fromWorking; // working folder / name, where it is looked for second
};
CommandLineFile findCommandLineFile(const std::string& name, const std::string& startFolder);

// The file to read for the "-problem" value `problem` (findCommandLineFile). A relative path found in
// neither place throws std::runtime_error naming both.
std::string findProblemFile(const std::string& problem, const std::string& startFolder);

// What loadScene is given for the "-scene" value `scene`: a built-in name (isBuiltInScene) as it is, else
// the file findCommandLineFile finds, else the name as it is, which the scene loader then looks for
// through Ogre's resource locations.
std::string findSceneFile(const std::string& scene, const std::string& startFolder);

// A satisfaction as a fraction of the total weight; 0 for a problem without weight (or a NaN weight), which
// has nothing to satisfy, so that no NaN is ever shown.
float normalisedSatisfaction(float satisfaction, float totalWeight);

// The program's frame listener, and where the run starts up: its construction opens the input devices,
// creates "log.txt" in the folder that holds the bundle, makes the bundle's Resources folder the working
// directory, shows the camera overlay, reads the problem file (see findProblemFile), creates the library's
// camera, solver and collision world, loads the scene and loads the problem into the library camera.
//
// Keys besides the base's: E scores the current view and saves the window beside the problem file read, as
// its name + ".png"; F searches the best view and moves the camera there; H shows or hides the camera
// overlay. A frame in which E, F, H,
// P or Y is held handles no other key and ends with a 0.3 s pause.
class TestFrameListener : public ExampleFrameListener {
public:
    // The problem file is found by findProblemFile, the scene file by findSceneFile, from the folder current
    // at construction; a problem file that is missing throws std::runtime_error, one that does not parse
    // G3D::ParseError (naming the file and line); a scene that does not load throws Ogre's exception, and a
    // scene that is neither built in nor a file anywhere Ogre's FileNotFoundException as the loader raised
    // it, with a FailureNote that names the built-in scenes and where the file was looked for. A particle
    // count below 1 or a time budget that is not a finite number above 0 throws std::invalid_argument; a
    // problem without properties std::runtime_error naming the problem file, and one whose targets are not
    // all entities of the scene std::runtime_error naming the problem file, the scene and the missing
    // targets (the first ten, then how many more): each would otherwise end the run only at the first E or
    // F, with nothing to show for it.
    TestFrameListener(Ogre::SceneManager* sceneMgr, Ogre::RenderWindow* window, Ogre::Camera* camera,
                      _ExperimentParams params);
    ~TestFrameListener() override;

    bool frameStarted(const Ogre::FrameEvent& evt) override;
    bool frameEnded(const Ogre::FrameEvent& evt) override;
    bool processUnbufferedKeyInput(const Ogre::FrameEvent& evt) override;

    // Hides the statistics, shows the camera overlay titled "Camera". Either overlay missing from the
    // resources ("Core/DebugOverlay", "OrvaneTester/CameraOverlay") throws Ogre's exception naming it and the
    // resource locations it was looked for in.
    void setupOverlays();
    // The camera overlay's captions from the Ogre camera's world pose, then the statistics.
    void updateOverlays();

    // Key E: scores the Ogre camera's current view with the problem last loaded, shows it in the title and
    // saves the window as problemFile + ".png", beside the problem file (a failure to save is reported and
    // the run goes on). Returns the shown satisfaction.
    float scoreCurrentView();
    // Key F: prints the banner, searches (solveProblem), moves the Ogre camera to the result, shows it and
    // prints the time and the satisfaction. A search that evaluated no view (its budget spent before the
    // first evaluation, every view outside the bounds, or every view scored below −1.5) leaves the camera
    // as it was and says why on standard error, in the title and in the statistics overlay, after the
    // result line.
    SolveResult searchBestView();

    // Loads `problem` afresh into the library camera, keeps the Ogre camera's field of view, binds the
    // targets to the scene and searches within maxTime milliseconds of processor time for a satisfaction
    // of maxSat (a fraction of the total weight). Leaves the library camera at the best view found. A swarm
    // of `particles` that memory cannot hold throws std::runtime_error naming the count and its size.
    SolveResult solveProblem(G3D::Any problem, int particles, float maxSat, float randomParticles,
                             float maxTime, float c1, float c2, float w_init, float w_end);

protected:
    // Throws std::runtime_error when the loaded problem has no properties: nothing to search for.
    void checkProblemHasProperties() const;
    // Throws std::runtime_error unless every target of the loaded problem is an entity of the scene.
    void checkTargetsInScene() const;
    // Near and far planes, viewport, targets: the library camera's view settings from the Ogre scene.
    void updateClipPlanes();
    void updateViewport();
    void updateTargets();

    Ogre::SceneManager* sceneMgr;
    Ogre::Camera* ogreCamera;
    std::unique_ptr<G3D::Log> log; // the program's log file; nothing writes to it after start-up
    _ExperimentParams params;
    std::string problemFile; // the problem file read at start-up, as found (findProblemFile)
    std::shared_ptr<Orvane::PSOSolver> psoSolver;
    std::shared_ptr<Orvane::Camera> libCamera;
    std::shared_ptr<Orvane::CollisionWorld> world;
    G3D::Any problemAny;
    bool cameraOverlayVisible;
};
