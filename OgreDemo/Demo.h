#pragma once

#include "ExampleApplication.h"

#include <iosfwd>
#include <string>
#include <utility>

// The run's parameters, copied by value from main to the application and on to the frame listener.
struct _ExperimentParams {
    std::string problem;   // problem file, relative to the working directory
    std::string scene;     // built-in scene name or scene file name
    std::string testFile;  // accepted and kept; nothing reads it
    int repetitions;       // accepted and kept; nothing reads it
    bool checkAccuracy;    // accepted and kept; nothing reads it
    int particles;         // particles of the search
    float maxSat;          // satisfaction threshold, a fraction of the problem's total weight
    float maxTime;         // time budget of the search, milliseconds of processor time
    float randomParticles; // fraction of random particles of the search
    float c1;              // particle-swarm coefficients and inertia weights (no option sets them)
    float c2;
    float w_init;
    float w_end;

    _ExperimentParams();
};

// The most particles a search takes. The library reads the count as a float, which holds every whole number
// only up to 2^24: 16777217 would search with 16777216 particles, and 2147483647 would reach it as 2^31, a
// count beyond an int that leaves the swarm empty.
constexpr int kMaxParticles = 16777216;

// Why a search cannot take `count` particles ("the search needs at least 1 particle", "... takes at most
// 16777216 particles"), or an empty text when it can.
std::string particleCountFault(long long count);

// Bundle path + "/Contents/Resources/": the working directory of the run, where problem files lie.
extern std::string problemsPath;
// Bundle path + "/../": the folder holding the bundle, where the program's "log.txt" is written.
extern std::string applPath;
// Target boxes from the collision world instead of Ogre's ("-bulletBB").
extern bool useBulletAABBs;
// Set by "-startTest"; nothing reads it.
extern bool startTestOnRun;

// Reads the command line (argv[0] is the program's name) into a record with the defaults, and sets the two
// flags above. Options match exactly; unknown words are skipped; numbers are the leading number of the word
// ("%f"/"%d") and a word without one leaves the field unchanged. A value-taking option given as the last
// word has no value and changes nothing. With `notes`, each word skipped and each value not taken is
// reported there, a line each (after skipped words, one line listing the options); the result is the same.
// A whole number beyond an int is not taken. A particle count above kMaxParticles (or beyond an int) throws
// std::invalid_argument quoting the word, since the run could only search with another count than the one
// asked for.
_ExperimentParams parseCommandLine(int argc, const char* const* argv, std::ostream* notes = nullptr);

// What the program adds to a failure that it did not cause but can explain (a scene name that is neither
// built in nor a file): an exception type derived from both the failure's own type and this one keeps the
// failure's message as it was, and runApplication writes the note on the line after it.
class FailureNote {
public:
    explicit FailureNote(std::string text) : note(std::move(text)) {}
    virtual ~FailureNote() = default;
    const std::string& text() const { return note; }

private:
    std::string note;
};

// Writes "The run failed: " + the exception's type and message on a line of `err`, then its FailureNote on
// the next when it has one; returns the exit status of such a run, 1.
int reportFailure(const std::exception& e, std::ostream& err);

// Runs the application and reports what ends it early. An Ogre exception is written to `err` as
// "An exception has occured: " + its full description, any other exception as "The run failed: " + its type
// and message, each on a line of its own, followed by a line with the exception's FailureNote when it has
// one; either makes the result 1. A run that the user ends (Escape, Q, closing the window) gives 0.
// Returns the program's exit status.
int runApplication(ExampleApplication& app, std::ostream& err);

// The program's application: a saved render configuration without a dialog, the exterior-close scene
// manager, the camera "PlayerCam", no scene content of its own.
class TestApp : public ExampleApplication {
public:
    explicit TestApp(_ExperimentParams params);
    // Same, with the bundle at an explicit folder instead of the executable's.
    TestApp(_ExperimentParams params, const std::string& bundle);
    ~TestApp() override;

protected:
    bool configure() override;
    void chooseSceneManager() override;
    void createCamera() override;
    void createFrameListener() override;
    void createScene() override;

    _ExperimentParams params;
};
