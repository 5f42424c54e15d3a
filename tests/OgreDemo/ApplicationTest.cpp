/*
 * Tests the Ogre demo application from its smallest helpers up to the complete program. Path
 * resolution and the reading of resources.cfg are checked through a probe class, and the handler
 * around the run through an application whose go() throws on demand. Further tests copy the built
 * bundle, damage one configuration file or the environment, run the program as a separate process
 * and compare its exit status and error output. The last test performs the whole set-up in this
 * process. Ogre permits one root per process, so tests bring up the shared WindowedOgre on demand
 * and the last one shuts it down first.
 */
#include "Demo.h"
#include "ExampleApplication.h"
#include "ExampleFrameListener.h"
#include "OgreCompat.h"
#include "WindowedOgre.h"

#include <OgreException.h>
#include <OgreOverlayManager.h>
#include <OgreTextureManager.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

const std::string builtBundle = std::string(ORVANE_BINARY_DIR) + "/OrvaneOgreDemo.app";

// A fresh folder under the system's temporary folder, removed with the object.
struct TempFolder {
    fs::path path;
    TempFolder() {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, not a
        // literal. The resulting name is unique, which lets several of these objects exist at
        // once.
        std::string pattern = (fs::temp_directory_path() / "orvane-test.XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path); }
};

// ---- setupResources

struct LocationCase {
    std::string name;
    std::string location;
    std::string expected; // "$B" stands for the bundle path
};

// GoogleTest finds this function by the argument's type and prints the case's name in its output
// in place of the raw bytes of the struct.
void PrintTo(const LocationCase& c, std::ostream* os) {
    *os << c.name;
}

class ResourceLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(ResourceLocationTest, RelativeLocationsHangBelowTheBundle) {
    std::string expected = GetParam().expected;
    // rfind with position 0 tests only the start of the string. "$B/media" then becomes
    // "/opt/Demo.app" plus "/media", while an expected value without the mark is compared
    // unchanged.
    if (expected.rfind("$B", 0) == 0)
        expected = "/opt/Demo.app" + expected.substr(2);
    EXPECT_EQ(resolveResourceLocation("/opt/Demo.app", GetParam().location), expected);
}

// Locations are joined as text and not normalised, so "./media" and "../media" keep their dots. An
// empty location gives the bundle path with a trailing slash, and one that starts with a slash is
// left alone.
INSTANTIATE_TEST_SUITE_P(Locations, ResourceLocationTest,
                         ::testing::Values(LocationCase{"FolderName", "media", "$B/media"},
                                           LocationCase{"CurrentFolder", "./media", "$B/./media"},
                                           LocationCase{"ParentFolder", "../media", "$B/../media"},
                                           LocationCase{"AbsoluteIsUnchanged", "/usr/share/x",
                                                        "/usr/share/x"},
                                           LocationCase{"Empty", "", "$B/"}),
                         [](const ::testing::TestParamInfo<LocationCase>& tc) { return tc.param.name; });

// The set-up steps under test, reachable from outside.
class ApplicationProbe : public ExampleApplication {
public:
    explicit ApplicationProbe(const std::string& bundleFolder) : ExampleApplication(bundleFolder) {}
    using ExampleApplication::setupResources;

protected:
    void createScene() override {}
};

// Looks for an exact match of the archive's name, so the path must be spelled as it was
// registered. A location registered as recursive does not count.
bool hasLocation(const std::string& group, const std::string& path) {
    for (const Ogre::ResourceGroupManager::ResourceLocation& l :
         Ogre::ResourceGroupManager::getSingleton().getResourceLocationList(group))
        if (l.archive->getName() == path && !l.recursive)
            return true;
    return false;
}

TEST(SetupResources, RegistersEverySettingInItsGroup) {
    // Registering locations needs Ogre's resource group manager, which exists only while a root
    // does; this call makes sure of that.
    WindowedOgre::get();
    TempFolder bundle;
    fs::create_directories(bundle.path / "Contents/Resources");
    fs::create_directories(bundle.path / "media");
    fs::create_directories(bundle.path / "textures");
    // The three settings use three separators, an equals sign, a colon between spaces and a tab,
    // and the last one gives an absolute path. The temporary stream is closed at the end of the
    // statement, so setupResources() finds the complete file.
    std::ofstream(bundle.path / "Contents/Resources/resources.cfg")
        << "# comment\n[OrvaneTestA]\nFileSystem=media\n[OrvaneTestB]\nFileSystem : textures\nFileSystem\t"
        << bundle.path.string() << "/media\n";

    ApplicationProbe app(bundle.path.string());
    app.setupResources();

    EXPECT_TRUE(hasLocation("OrvaneTestA", bundle.path.string() + "/media"));
    EXPECT_TRUE(hasLocation("OrvaneTestB", bundle.path.string() + "/textures"));
    // The absolute path must arrive without the bundle in front of it, and in group B, because it
    // follows that section's heading.
    EXPECT_TRUE(hasLocation("OrvaneTestB", bundle.path.string() + "/media"));
    // The resource group manager is shared with the other tests in this process, and these groups
    // refer to folders that vanish with the TempFolder, so they are removed here.
    Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("OrvaneTestA");
    Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("OrvaneTestB");
}

TEST(SetupResources, MissingFileIsOgresFileNotFound) {
    WindowedOgre::get();
    TempFolder bundle;
    // The bundle folder is empty, so the configuration file is the first thing found missing. The
    // description must contain its full path, so that the user can see which file to restore.
    ApplicationProbe app(bundle.path.string());
    try {
        app.setupResources();
        FAIL() << "no exception";
    } catch (const Ogre::FileNotFoundException& e) {
        EXPECT_NE(e.getDescription().find(bundle.path.string() + "/Contents/Resources/resources.cfg"),
                  std::string::npos)
            << e.getDescription();
    }
}

// ---- main's handler

class ThrowingApp : public ExampleApplication {
public:
    // The folder need not exist, because go() is replaced and runs nothing but the given body.
    explicit ThrowingApp(std::function<void()> body)
        : ExampleApplication("/nonexistent"), run(std::move(body)) {}
    void go() override { run(); }

protected:
    void createScene() override {}

private:
    std::function<void()> run;
};

struct HandlerCase {
    std::string name;
    std::function<void()> body;
    std::string message;
    int status;
};

void PrintTo(const HandlerCase& c, std::ostream* os) {
    *os << c.name;
}

// A failure of type E with the program's note.
template <class E> class Noted : public E, public FailureNote {
public:
    // Deriving from both types lets a handler catch the object as the original failure and still
    // reach the advice through its FailureNote base.
    Noted(E failure, std::string advice) : E(std::move(failure)), FailureNote(std::move(advice)) {}
};

class RunApplicationTest : public ::testing::TestWithParam<HandlerCase> {};

// The messages go to a string stream, and the whole text is compared, so an extra line or a
// missing line end fails the test.
TEST_P(RunApplicationTest, ReportsWhatEndedTheRun) {
    ThrowingApp app(GetParam().body);
    std::ostringstream err;
    EXPECT_EQ(runApplication(app, err), GetParam().status);
    EXPECT_EQ(err.str(), GetParam().message);
}

// Status 0 belongs to a normal end alone, which also prints nothing. An Ogre exception is reported
// in its own format, other standard exceptions with their type name, and a thrown int with neither
// type nor text. In NoteFollowsTheMessage the expected type name includes "(anonymous
// namespace)::Noted", so renaming the class or moving it out of this namespace changes the
// expected text.
INSTANTIATE_TEST_SUITE_P(
    Endings, RunApplicationTest,
    ::testing::Values(
        HandlerCase{"NormalEnd", [] {}, "", 0},
        HandlerCase{"OgreExceptionIsAFailure",
                    [] {
                        throw Ogre::FileNotFoundException(Ogre::Exception::ERR_FILE_NOT_FOUND, "no scene.xml",
                                                          "loadScene", "Scene.cpp", 7);
                    },
                    "An exception has occured: FileNotFoundException: no scene.xml in loadScene at Scene.cpp "
                    "(line 7)\n",
                    1},
        HandlerCase{
            "OtherExceptionIsAFailure",
            [] { throw std::runtime_error("computer.office.pb.any: unexpected token at line 3"); },
            "The run failed: std::runtime_error: computer.office.pb.any: unexpected token at line 3\n", 1},
        // The failure's own line stays as it is; the note follows it.
        HandlerCase{
            "NoteFollowsOgresMessage",
            [] {
                throw Noted<Ogre::FileNotFoundException>(
                    Ogre::FileNotFoundException(Ogre::Exception::ERR_FILE_NOT_FOUND,
                                                "Could not open XML file: House", "load", "Xml.cpp", 64),
                    "\"-scene House\" names no built-in scene");
            },
            "An exception has occured: FileNotFoundException: Could not open XML file: House in load at "
            "Xml.cpp (line 64)\n\"-scene House\" names no built-in scene\n",
            1},
        HandlerCase{
            "NoteFollowsTheMessage",
            [] { throw Noted<std::runtime_error>(std::runtime_error("no file"), "looked in two places"); },
            "The run failed: (anonymous namespace)::Noted<std::runtime_error>: no file\nlooked in two "
            "places\n",
            1},
        HandlerCase{"UnknownTypeIsAFailure", [] { throw 42; },
                    "The run failed: an exception of unknown type\n", 1}),
    [](const ::testing::TestParamInfo<HandlerCase>& tc) { return tc.param.name; });

// ---- the built program with a damaged bundle

struct ProgramRun {
    // Stays at -1 unless the command ended by exiting, so it cannot be mistaken for a real exit
    // status.
    int status = -1;
    std::string err;
};

// Runs a copy of the built program from `bundle`, in `bundle`'s parent folder; standard error is captured.
ProgramRun runProgram(const fs::path& bundle, const std::string& environment) {
    const fs::path errFile = bundle.parent_path() / "stderr.txt";
    // The environment prefix stands before timeout, so "env -u DISPLAY" applies to the program as
    // well. After 120 seconds timeout ends a hanging program and returns a status other than 1,
    // which fails the test instead of blocking it. Paths are in single quotes, so they may hold
    // spaces but no single quote.
    const std::string command = "cd '" + bundle.parent_path().string() + "' && " + environment +
                                " timeout 120 '" + bundle.string() +
                                "/Contents/MacOS/OrvaneOgreDemo' >/dev/null 2>'" + errFile.string() + "'";
    ProgramRun run;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not an exit code: exit code 1 arrives as a different raw
    // number until WEXITSTATUS extracts it, and that macro is valid only when WIFEXITED is true.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    run.err = text.str();
    return run;
}

struct DamageCase {
    std::string name;
    std::string file;        // file of the Resources folder, or empty
    std::string content;     // what the file then holds; "-" removes it
    std::string environment; // command prefix, such as "env -u DISPLAY"
    std::string description; // "$R" stands for the Resources folder
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedBundleTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedBundleTest, EndsTheRunWithOgresMessageAndStatusOne) {
    // The test needs the finished program, so it stops here with a hint if the demo has not been
    // built.
    ASSERT_TRUE(fs::exists(builtBundle + "/Contents/MacOS/OrvaneOgreDemo")) << "build the program first";
    TempFolder folder;
    const fs::path bundle = folder.path / "OrvaneOgreDemo.app";
    // Works on a copy, so the damage never reaches the built bundle, which the other cases and the
    // last test use.
    fs::copy(builtBundle, bundle, fs::copy_options::recursive);
    const fs::path file = bundle / "Contents/Resources" / GetParam().file;
    // Three outcomes are possible: "-" deletes the file, other content replaces it, and an empty
    // file name changes nothing. Empty content together with a file name truncates the file, which
    // is how the EmptyOgreCfg case comes about.
    if (GetParam().content == "-")
        fs::remove(file);
    else if (!GetParam().file.empty())
        std::ofstream(file) << GetParam().content;

    const ProgramRun run = runProgram(bundle, GetParam().environment);

    EXPECT_EQ(run.status, 1);
    std::string description = GetParam().description;
    // The inserted path ends in a slash, so "$Rogre.cfg" becomes
    // ".../Contents/Resources/ogre.cfg". The search restarts from the beginning after each
    // replacement and ends because the inserted path does not itself contain "$R".
    for (std::string::size_type at; (at = description.find("$R")) != std::string::npos;)
        description.replace(at, 2, (bundle / "Contents/Resources/").string());
    // Only the start of the output is compared, since the source file and line that may follow
    // would change with unrelated edits.
    EXPECT_EQ(run.err.rfind("An exception has occured: " + description, 0), 0u) << run.err;
    // Exactly one line end means that the message is the program's entire error output, with no
    // second report after it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// The cases differ in how far start-up gets: without a usable render system it ends in
// TestApp::configure, whereas a missing resources.cfg is noticed only when the resources are read.
// NoXDisplay leaves the bundle intact and takes away the display variable instead.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedBundleTest,
    ::testing::Values(
        DamageCase{"NoOgreCfg", "ogre.cfg", "-", "",
                   "InvalidStateException: Cannot initialise - no render system has been selected: "
                   "\"$Rogre.cfg\" does not exist in TestApp::configure"},
        DamageCase{
            "EmptyOgreCfg", "ogre.cfg", "", "",
            "InvalidStateException: Cannot initialise - no render system has been selected: "
            "\"$Rogre.cfg\" names no render system (a line \"Render System=<name>\") in TestApp::configure"},
        DamageCase{
            "UnknownRenderSystem", "ogre.cfg", "Render System=Vulkan Rendering Subsystem\n", "",
            "InvalidStateException: Cannot initialise - no render system has been selected: "
            "\"$Rogre.cfg\" names the render system \"Vulkan Rendering Subsystem\", which no plug-in of "
            "\"$Rplugins.cfg\" provides (they provide \"OpenGL Rendering Subsystem\") in TestApp::configure"},
        DamageCase{"NoPluginsCfg", "plugins.cfg", "-", "",
                   "InvalidStateException: Cannot initialise - no render system has been selected: "
                   "\"$Rplugins.cfg\" does not exist in TestApp::configure"},
        DamageCase{"EmptyPluginsCfg", "plugins.cfg", "", "",
                   "InvalidStateException: Cannot initialise - no render system has been selected: "
                   "\"$Rplugins.cfg\" loads no render system in TestApp::configure"},
        DamageCase{"NoResourcesCfg", "resources.cfg", "-", "",
                   "FileNotFoundException: Cannot open file: $Rresources.cfg"},
        // The render-system plug-in fails inside Root's constructor; its exception must still be reported.
        DamageCase{"NoXDisplay", "", "", "env -u DISPLAY", "RenderingAPIException: Couldn`t open X display"}),
    [](const ::testing::TestParamInfo<DamageCase>& tc) { return tc.param.name; });

// ---- the whole set-up, on the built bundle

class TestAppProbe : public TestApp {
public:
    // Uses default experiment parameters, so the set-up below loads the default scene.
    explicit TestAppProbe(const std::string& bundleFolder) : TestApp(_ExperimentParams(), bundleFolder) {}
    using TestApp::setup;
    Ogre::Camera* playerCamera() const { return camera; }
    Ogre::SceneManager* scene() const { return sceneMgr; }
    Ogre::RenderWindow* renderWindow() const { return window; }
    ExampleFrameListener* listener() const { return frameListener; }
};

TEST(TestAppSetup, BringsUpWindowCameraSceneManagerAndOverlays) {
    // The application brings up Ogre itself, and Ogre allows one root per process: the windowed fixture's
    // root, the only other one in this program, steps aside (the next test that needs it brings it up again).
    WindowedOgre::shutdown();
    // The frame listener finds the problem file and writes its log through the bundle's globals, which
    // follow the test program's location; point them at the built bundle and a scratch folder, and keep
    // the working directory that the listener changes.
    TempFolder logFolder;
    // These globals and the working directory belong to the whole process, so their old values are
    // saved before set-up changes them.
    const std::string savedProblemsPath = problemsPath, savedApplPath = applPath;
    const fs::path savedDirectory = fs::current_path();
    // Both values end in a slash because file names are appended to them directly; the log is then
    // expected at log.txt inside the scratch folder.
    problemsPath = builtBundle + "/Contents/Resources/";
    applPath = logFolder.path.string() + "/";
    // Restoring in a destructor also covers the early return of a failed ASSERT. Local objects are
    // destroyed in reverse order: first the application, then this object, which puts the paths
    // and the working directory back, and last the scratch folder, which by then is no longer in
    // use.
    struct Restore {
        std::function<void()> undo;
        ~Restore() { undo(); }
    } restore{[&] {
        problemsPath = savedProblemsPath;
        applPath = savedApplPath;
        fs::current_path(savedDirectory);
    }};

    TestAppProbe app(builtBundle);
    // An assertion, not an expectation, because the pointers read below are usable only after a
    // successful set-up.
    ASSERT_TRUE(app.setup());
    EXPECT_EQ(fs::current_path(), fs::path(builtBundle + "/Contents/Resources"));
    EXPECT_TRUE(fs::exists(logFolder.path / "log.txt"));

    EXPECT_EQ(app.renderWindow()->getName(), "OGRE Render Window");
    EXPECT_EQ(app.scene()->getTypeName(), "OctreeSceneManager");

    Ogre::Camera* camera = app.playerCamera();
    EXPECT_EQ(camera->getName(), "PlayerCam");
    EXPECT_FLOAT_EQ(camera->getNearClipDistance(), 0.2f);
    EXPECT_FLOAT_EQ(camera->getFarClipDistance(), 2000.0f);
    EXPECT_EQ(camera->getDerivedPosition(), Ogre::Vector3(1, 12, 16));
    // The member call binds before the minus sign, so the unit vector is negated. The length of
    // (1, 12, 16) is the square root of 401, about 20.02, which gives a direction of roughly
    // (-0.05, -0.60, -0.80).
    const Ogre::Vector3 towardsOrigin = -Ogre::Vector3(1, 12, 16).normalisedCopy();
    // The direction comes from float rotations, so the length of the difference is held against a
    // small tolerance instead of asking for equality.
    EXPECT_LT((camera->getDerivedDirection() - towardsOrigin).length(), 1e-5f);
    // The viewport exists before the aspect ratio is taken, so it follows the window ("ogre.cfg": 800 x 600).
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 800.0f / 600.0f);
    Ogre::Viewport* viewport = app.renderWindow()->getViewport(0);
    EXPECT_EQ(viewport->getCamera(), camera);
    // The viewport starts black; the default scene, which the frame listener loads, sets its own background.
    EXPECT_EQ(viewport->getBackgroundColour(), Ogre::ColourValue(0.55f, 0.65f, 0.75f, 1));
    EXPECT_TRUE(app.scene()->hasSceneNode("scene"));

    EXPECT_EQ(Ogre::TextureManager::getSingleton().getDefaultNumMipmaps(), 5u);
    // getByName returns null for an unknown overlay, so these checks show that the overlay scripts
    // were found and parsed during set-up.
    EXPECT_NE(Ogre::OverlayManager::getSingleton().getByName("Core/DebugOverlay"), nullptr);
    EXPECT_NE(Ogre::OverlayManager::getSingleton().getByName("OrvaneTester/CameraOverlay"), nullptr);
    EXPECT_NE(app.listener(), nullptr);
}

} // namespace
