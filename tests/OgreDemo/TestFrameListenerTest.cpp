#include "Demo.h"
#include "FakeInput.h"
#include "MgrAnimation.h"
#include "OgreCompat.h"
#include "SceneByName.h"
#include "ScratchDirectory.h"
#include "TestFrameListener.h"
#include "WindowedOgre.h"

#include "Camera.h"

#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreResourceGroupManager.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// One unit box, the only target of the problems below.
const char* const boxScene = R"(<?xml version="1.0" encoding="UTF-8"?>
<scene formatVersion="1.0">
    <nodes>
        <node name="box">
            <position x="0" y="0" z="0"/>
            <entity name="box" meshFile="Box.mesh"/>
        </node>
    </nodes>
</scene>
)";

// The box in the picture, weighted `weight`.
std::string boxProblem(const std::string& weight) {
    // The weight is pasted in as text. It belongs to the only property, so it is also the
    // problem's total weight: "2" is read back as 2.0 after the start, and "0" gives a problem
    // whose score cannot be divided by its weight.
    return R"({
    camera = {
        posBounds = AABox(Vector3(-8, -8, -8), Vector3(8, 8, 8)),
        lookAtBounds = AABox(Vector3(-8, -8, -8), Vector3(8, 8, 8)),
        rollBounds = Vector2(0, 0),
        yFOVBounds = Vector2(30, 60)
    },
    targets = { t1 = { name = "box" } },
    properties = {
        boxVisible = inscreen { target = "box", sat = { ctrlX = (0, 1), ctrlY = (0, 1) }, weight = )" +
           weight + R"( }
    }
}
)";
}

// boxProblem with its position bounds replaced by `posBounds`.
std::string boxProblemWithin(const std::string& weight, const std::string& posBounds) {
    std::string problem = boxProblem(weight);
    const std::string bounds = "posBounds = AABox(Vector3(-8, -8, -8), Vector3(8, 8, 8))";
    return problem.replace(problem.find(bounds), bounds.size(), "posBounds = " + posBounds);
}

// The listener with its keyboard replaced by a fake; the real one is put back before the base closes it.
class ListenerProbe : public TestFrameListener {
public:
    ListenerProbe(Ogre::SceneManager* manager, Ogre::RenderWindow* win, Ogre::Camera* cam,
                  _ExperimentParams p)
        : TestFrameListener(manager, win, cam, std::move(p)) {
        // The base constructor has finished here, so its keyboard can be saved; from the next line
        // on the listener reads `keys` instead.
        realKeyboard = keyboard;
        keyboard = &keys;
    }
    // This body runs before `keys` is destroyed and before the base destructor, which would
    // otherwise be left with a pointer to a dead fake.
    ~ListenerProbe() override { keyboard = realKeyboard; }

    // Runs one frame without Ogre's render loop and returns the listener's answer, true to go on.
    // Each call counts as 0.1 s, which the test of the held H relies on.
    bool keyFrame() {
        Ogre::FrameEvent evt;
        evt.timeSinceLastEvent = evt.timeSinceLastFrame = 0.1f;
        return frameRenderingQueued(evt);
    }

    // A key pressed here stays down over the following frames, so one press stands for holding it.
    FakeKeyboard keys;
    Orvane::Camera& library() { return *libCamera; }
    bool overlayFlag() const { return cameraOverlayVisible; }

private:
    OIS::Keyboard* realKeyboard;
};

std::string caption(const char* element) {
    return Ogre::OverlayManager::getSingleton().getOverlayElement(element)->getCaption();
}

// Reads the state that Ogre keeps for the overlay, so a key's effect can be checked without
// drawing a frame.
bool overlayVisible(const char* overlay) {
    return Ogre::OverlayManager::getSingleton().getByName(overlay)->isVisible();
}

// A missing or empty file gives an empty string, so a log that was not written fails the
// comparison instead of throwing.
std::string firstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

class TestFrameListenerTest : public ::testing::Test {
protected:
    // Prepares everything except the listener itself, so that a test can still change `params`,
    // the problem files or `useBulletAABBs` before it calls start().
    void SetUp() override {
        ogre = &WindowedOgre::get();
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        const std::string meshes = std::string(ORVANE_BINARY_DIR) + "/media";
        // The window and its resource groups are shared by the tests of the process, so the folder
        // is added by the first one only.
        if (!groups.resourceLocationExists(meshes, "General"))
            groups.addResourceLocation(meshes, "FileSystem", "General");

        // start() moves the process into the resources folder, and the globals are overwritten
        // just below, so the old values have to be taken here.
        savedDirectory = fs::current_path();
        savedProblemsPath = problemsPath;
        savedApplPath = applPath;
        savedBulletBoxes = useBulletAABBs;
        // Both paths carry their closing slash: the log is later found at `applPath` with
        // "log.txt" put straight after it.
        problemsPath = resources.Path() + "/";
        applPath = logFolder.Path() + "/";
        resources.WriteFile("box.scene", boxScene);
        resources.WriteFile("box.pb.any", boxProblem("2"));
        resources.WriteFile("weightless.pb.any", boxProblem("0"));

        // The camera still has the pose and far clip of the test before, which may have set the
        // clip to 0 or looked away from the box. All are set anew: five units in front of the box,
        // looking at it.
        camera = ogre->camera;
        OgreCompat::setOrientation(camera, Ogre::Quaternion::IDENTITY);
        camera->setFarClipDistance(2000);
        aim(Ogre::Vector3(0, 0, 5), Ogre::Vector3::ZERO);
        params.scene = "box.scene";
        params.problem = "box.pb.any";
        // Another fixture may have left its scene in the shared window, so the scene is taken down
        // before a test as well as after it.
        takeSceneDown();
    }
    // A scene left in the shared window's scene manager would make the next start take it down through the
    // animation manager, which another fixture may have pointed at a scene manager it has since destroyed.
    void takeSceneDown() {
        // Makes the call harmless when no scene was loaded, for instance after a start that was
        // rejected before loading one.
        if (!ogre->sceneMgr->hasSceneNode("scene"))
            return;
        MgrLoaderRemove(ogre->sceneMgr->getSceneNode("scene"));
        // Init comes before Reset so that Reset works through this window's live scene manager,
        // whichever one was set before.
        MgrAnimation::Init(ogre->sceneMgr);
        MgrAnimation::Reset();
    }
    // The listener goes first, while the scene it was started on still stands. The working folder
    // is put back here because the scratch folders are destroyed with the fixture's members, right
    // after this method, and the process must not still be inside one.
    void TearDown() override {
        listener.reset();
        takeSceneDown();
        fs::current_path(savedDirectory);
        problemsPath = savedProblemsPath;
        applPath = savedApplPath;
        useBulletAABBs = savedBulletBoxes;
    }

    // The position is set first, because lookAt computes the direction from where the camera then
    // stands.
    void aim(const Ogre::Vector3& from, const Ogre::Vector3& at) {
        OgreCompat::setPosition(camera, from);
        OgreCompat::lookAt(camera, at);
    }
    // Starts the listener; returns what it wrote on standard error.
    std::string start() {
        ::testing::internal::CaptureStderr();
        // When the constructor throws, `listener` stays null and the capture of standard error
        // stays open; a test that expects the throw has to end the capture itself.
        listener.reset(new ListenerProbe(ogre->sceneMgr, ogre->window, camera, params));
        return ::testing::internal::GetCapturedStderr();
    }
    // Where key E saves the window: "box.pb.any" gives "box.pb.any.png" in the resources folder.
    // The name follows `params.problem`, so that must not change after the start.
    fs::path image() const { return fs::path(resources.Path()) / (params.problem + ".png"); }

    WindowedOgre* ogre = nullptr;
    Ogre::Camera* camera = nullptr;
    // A new fixture object, and so a new folder, is made for each test. That is why a picture
    // found here can only come from the test's own key press.
    orvane_test::ScratchDirectory resources;
    orvane_test::ScratchDirectory logFolder;
    // The listener gets a copy at start(); a later change does not reach it.
    _ExperimentParams params;
    std::unique_ptr<ListenerProbe> listener;

private:
    fs::path savedDirectory;
    std::string savedProblemsPath, savedApplPath;
    bool savedBulletBoxes = false;
};

TEST_F(TestFrameListenerTest, StartsUpInTheResourcesFolderWithLogOverlaysSceneAndProblem) {
    const std::string err = start();

    EXPECT_EQ(fs::current_path(), fs::path(resources.Path()));
    EXPECT_EQ(firstLine(logFolder.Path() + "/log.txt"), "Application Log");
    EXPECT_FALSE(overlayVisible("Core/DebugOverlay"));
    EXPECT_TRUE(overlayVisible("OrvaneTester/CameraOverlay"));
    EXPECT_EQ(caption("OrvaneTester/Title"), "Camera");
    EXPECT_TRUE(ogre->sceneMgr->hasEntity("box"));
    // The weight of 2 that SetUp wrote into "box.pb.any" shows that this problem file was the one
    // loaded.
    EXPECT_EQ(listener->library().totalWeight, 2.0f);
    ASSERT_EQ(listener->library().targets.size(), 1);
    // The scene's lines come first, the start-up line last.
    EXPECT_EQ(err.find("Scene Features:\n"), 0u) << err;
    EXPECT_NE(err.find("Objects in Collision World: 1\n"), std::string::npos) << err;
    // "using Ogre AABBs\n" has 17 characters, so this compares exactly the end of the output.
    EXPECT_EQ(err.substr(err.size() - 17), "using Ogre AABBs\n") << err;
}

// ---- where the problem file is read from

struct ProblemPathCase {
    std::string name;
    // May hold the marks too, as the absolute path does.
    std::string problem;
    std::vector<std::string> inStart, inWorking; // files made in each folder
    std::string found;                           // "$S/" and "$W/" stand for the folders; empty: not found
};

// GoogleTest finds this by argument type and prints the case's name in reports rather than the
// bytes of the struct.
void PrintTo(const ProblemPathCase& c, std::ostream* os) {
    *os << c.name;
}

// `text` with "$S" replaced by `start` and "$W" by `working`.
std::string withFolders(std::string text, const std::string& start, const std::string& working) {
    for (const auto& [mark, folder] : {std::pair{"$S", start}, std::pair{"$W", working}})
        for (std::string::size_type at; (at = text.find(mark)) != std::string::npos;)
            text.replace(at, 2, folder);
    return text;
}

class ProblemPathTest : public ::testing::TestWithParam<ProblemPathCase> {};

TEST_P(ProblemPathTest, FindsARelativePathFromTheStartFolderFirst) {
    orvane_test::ScratchDirectory start, working;
    for (const std::string& f : GetParam().inStart)
        start.WriteFile(f, "{}");
    for (const std::string& f : GetParam().inWorking)
        working.WriteFile(f, "{}");
    const auto expand = [&](const std::string& text) {
        return withFolders(text, start.Path(), working.Path());
    };
    const fs::path previous = fs::current_path();
    fs::current_path(working.Path());
    try {
        const std::string found = findProblemFile(expand(GetParam().problem), start.Path());
        EXPECT_EQ(found, expand(GetParam().found));
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(GetParam().found, "") << e.what();
        EXPECT_EQ(e.what(),
                  expand("The problem file \"" + GetParam().problem + "\" does not exist: looked for \"$S/" +
                         GetParam().problem + "\" (from the folder the program was started in) and \"$W/" +
                         GetParam().problem + "\" (from the Resources folder)"));
    }
    fs::current_path(previous);
}

// A file in the start folder comes back with that folder in front, one in the working folder just
// as it was given. "a.pb.any/x" makes a folder called "a.pb.any", which must not pass for the
// file. The absolute path exists nowhere and is still returned unchanged, so its existence is not
// checked here.
INSTANTIATE_TEST_SUITE_P(
    Paths, ProblemPathTest,
    ::testing::Values(
        ProblemPathCase{"StartFolder", "mine.pb.any", {"mine.pb.any"}, {}, "$S/mine.pb.any"},
        ProblemPathCase{"StartFolderBelow", "p/mine.pb.any", {"p/mine.pb.any"}, {}, "$S/p/mine.pb.any"},
        ProblemPathCase{"StartFolderWins", "a.pb.any", {"a.pb.any"}, {"a.pb.any"}, "$S/a.pb.any"},
        // The shipped problems, by bare name.
        ProblemPathCase{"WorkingFolder",
                        "computer.office.pb.any",
                        {},
                        {"computer.office.pb.any"},
                        "computer.office.pb.any"},
        ProblemPathCase{
            "FolderOfTheNameInTheStartFolderIsNoFile", "a.pb.any", {"a.pb.any/x"}, {"a.pb.any"}, "a.pb.any"},
        ProblemPathCase{"AbsoluteAsItStands", "$S/gone.pb.any", {}, {}, "$S/gone.pb.any"},
        ProblemPathCase{"Nowhere", "nosuch.pb.any", {"other.pb.any"}, {"other.pb.any"}, ""}),
    [](const ::testing::TestParamInfo<ProblemPathCase>& tc) { return tc.param.name; });

// "-scene" takes the problem's lookup, except for the built-in names (each case's `problem` is the "-scene"
// value).
class SceneFileTest : public ::testing::TestWithParam<ProblemPathCase> {};

TEST_P(SceneFileTest, BuiltInNamesStayAndFilesAreFoundAsProblemsAre) {
    orvane_test::ScratchDirectory start, working;
    for (const std::string& f : GetParam().inStart)
        start.WriteFile(f, "<scene/>");
    for (const std::string& f : GetParam().inWorking)
        working.WriteFile(f, "<scene/>");
    const fs::path previous = fs::current_path();
    fs::current_path(working.Path());
    EXPECT_EQ(findSceneFile(withFolders(GetParam().problem, start.Path(), working.Path()), start.Path()),
              withFolders(GetParam().found, start.Path(), working.Path()));
    fs::current_path(previous);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SceneFileTest,
    ::testing::Values(
        // A file of the start folder does not hide a built-in scene of the same name.
        ProblemPathCase{"BuiltInNameStaysBuiltIn", "office", {"office"}, {"office"}, "office"},
        ProblemPathCase{"NineteenEightyFourStaysBuiltIn", "1984", {"1984"}, {}, "1984"},
        ProblemPathCase{"LetterCaseMakesAFileName", "City", {"City"}, {}, "$S/City"},
        ProblemPathCase{"StartFolder", "myhouse.scene", {"myhouse.scene"}, {}, "$S/myhouse.scene"},
        ProblemPathCase{"StartFolderBelow", "mine/a.scene", {"mine/a.scene"}, {}, "$S/mine/a.scene"},
        ProblemPathCase{"StartFolderWins", "a.scene", {"a.scene"}, {"a.scene"}, "$S/a.scene"},
        // The shipped scene files, by bare name.
        ProblemPathCase{"WorkingFolder", "office.scene", {}, {"office.scene"}, "office.scene"},
        ProblemPathCase{
            "FolderOfTheNameInTheStartFolderIsNoFile", "a.scene", {"a.scene/x"}, {"a.scene"}, "a.scene"},
        ProblemPathCase{"AbsoluteAsItStands", "$S/gone.scene", {}, {}, "$S/gone.scene"},
        // Found in neither: the loader looks for the name through Ogre's resource locations.
        ProblemPathCase{"NowhereStandsAsItIs", "House", {"house"}, {"house.scene"}, "House"}),
    [](const ::testing::TestParamInfo<ProblemPathCase>& tc) { return tc.param.name; });

// Without a start folder (the system could not tell it) a name is read as it stands, from the working folder.
TEST(CommandLineFile, NoStartFolderReadsTheNameAsItStands) {
    const CommandLineFile file = findCommandLineFile("mine.pb.any", "");
    EXPECT_EQ(file.path, "mine.pb.any");
    EXPECT_EQ(file.fromStart, "");
    EXPECT_EQ(file.fromWorking, (fs::current_path() / "mine.pb.any").string());
}

// A problem with one in-screen property per target name.
std::string problemOf(const std::vector<std::string>& targets) {
    // Entries are numbered by position: {"box", "lamp"} gives t0 and p0 for the box, t1 and p1 for
    // the lamp. Each entry ends in a comma, the last one too, which the parser has to accept.
    std::string text =
        "{ camera = { posBounds = AABox(Vector3(-8, -8, -8), Vector3(8, 8, 8)), lookAtBounds = "
        "AABox(Vector3(-8, -8, -8), Vector3(8, 8, 8)), rollBounds = Vector2(0, 0), yFOVBounds = "
        "Vector2(30, 60) }, targets = {";
    for (std::size_t i = 0; i < targets.size(); ++i)
        text += " t" + std::to_string(i) + " = { name = \"" + targets[i] + "\" },";
    text += " }, properties = {";
    for (std::size_t i = 0; i < targets.size(); ++i)
        text += " p" + std::to_string(i) + " = inscreen { target = \"" + targets[i] +
                "\", sat = { ctrlX = (0, 1), ctrlY = (0, 1) }, weight = 1 },";
    return text + " } }\n";
}

struct StartRejectionCase {
    std::string name;
    std::vector<std::string> targets;
    int particles;
    std::string message;
    float maxTime = 40;
    const char* scene = nullptr; // the fixture's scene when null
};

// "g0000", "g0001", ...: names that sort as they are numbered.
std::vector<std::string> numberedTargets(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "g%04d", i);
        names.push_back(name);
    }
    return names;
}

void PrintTo(const StartRejectionCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class StartRejectionTest : public TestFrameListenerTest,
                           public ::testing::WithParamInterface<StartRejectionCase> {};

// Found at start-up, not at the first E or F.
TEST_P(StartRejectionTest, EndsTheStartWithAMessage) {
    resources.WriteFile("mixed.pb.any", problemOf(GetParam().targets));
    params.problem = "mixed.pb.any";
    params.particles = GetParam().particles;
    params.maxTime = GetParam().maxTime;
    if (GetParam().scene)
        params.scene = GetParam().scene;
    try {
        start();
        FAIL() << "the listener started";
    } catch (const std::exception& e) {
        (void)::testing::internal::GetCapturedStderr();
        EXPECT_EQ(e.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StartRejectionTest,
    ::testing::Values(
        StartRejectionCase{"OneTargetNotInTheScene",
                           {"box", "lamp"},
                           20,
                           "The problem file \"mixed.pb.any\" names a target that the scene \"box.scene\" "
                           "does not have: \"lamp\""},
        StartRejectionCase{"TargetsNotInTheSceneInOrderOfName",
                           {"lamp", "box", "chair"},
                           20,
                           "The problem file \"mixed.pb.any\" names 2 targets that the scene \"box.scene\" "
                           "does not have: \"chair\", \"lamp\""},
        // It would score 0 everywhere, and F would blame the camera bounds.
        StartRejectionCase{"NoProperties",
                           {},
                           20,
                           "The problem file \"mixed.pb.any\" holds no properties (its \"properties\" table "
                           "is empty), so there is nothing to search for"},
        StartRejectionCase{
            "NoParticle", {"box"}, 0, "\"-particles 0\": the search needs at least 1 particle"},
        StartRejectionCase{
            "NegativeParticles", {"box"}, -4, "\"-particles -4\": the search needs at least 1 particle"},
        // The library reads the count as a float: 2147483647 would reach it as 2^31, no count at all.
        StartRejectionCase{"ParticlesAboveTheMost",
                           {"box"},
                           2147483647,
                           "\"-particles 2147483647\": the search takes at most 16777216 particles"},
        // A long list names the first ten.
        StartRejectionCase{
            "ThousandsOfTargetsNotInTheScene", numberedTargets(1012), 20,
            "The problem file \"mixed.pb.any\" names 1,012 targets that the scene \"box.scene\" "
            "does not have: \"g0000\", \"g0001\", \"g0002\", \"g0003\", \"g0004\", \"g0005\", "
            "\"g0006\", \"g0007\", \"g0008\", \"g0009\" \u2026 and 1,002 more"},
        // A budget that evaluates nothing would still move the camera to an unscored view.
        StartRejectionCase{
            "NoTimeBudget",
            {"box"},
            20,
            "\"-maxTime 0\": the search needs a time budget that is a finite number of milliseconds above 0",
            0},
        StartRejectionCase{
            "NegativeTimeBudget",
            {"box"},
            20,
            "\"-maxTime -5\": the search needs a time budget that is a finite number of milliseconds above 0",
            -5},
        StartRejectionCase{"NaNTimeBudget",
                           {"box"},
                           20,
                           "\"-maxTime nan\": the search needs a time budget that is a finite number of "
                           "milliseconds above 0",
                           std::nanf("")},
        StartRejectionCase{"InfiniteTimeBudget",
                           {"box"},
                           20,
                           "\"-maxTime inf\": the search needs a time budget that is a finite number of "
                           "milliseconds above 0",
                           INFINITY},
        // Ogre only asserts on an empty resource name.
        StartRejectionCase{"EmptyScene",
                           {"box"},
                           20,
                           "\"-scene\" is empty: it takes a built-in scene (office, city, house, 1984) or a "
                           "scene file",
                           40,
                           ""}),
    [](const ::testing::TestParamInfo<StartRejectionCase>& tc) { return tc.param.name; });

// ---- where the scene file is read from

TEST_F(TestFrameListenerTest, ReadsASceneFileOfTheStartFolder) {
    orvane_test::ScratchDirectory startFolder;
    startFolder.WriteFile("mybox.scene", boxScene);
    fs::current_path(startFolder.Path());
    params.scene = "mybox.scene";
    const std::string err = start();
    EXPECT_TRUE(ogre->sceneMgr->hasEntity("box"));
    EXPECT_NE(err.find("Objects in Collision World: 1\n"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(fs::path(resources.Path()) / "mybox.scene"));
}

TEST_F(TestFrameListenerTest, MissingTargetMessageNamesTheSceneAsGiven) {
    orvane_test::ScratchDirectory startFolder;
    startFolder.WriteFile("mybox.scene", boxScene);
    resources.WriteFile("lamp.pb.any", problemOf({"box", "lamp"}));
    fs::current_path(startFolder.Path());
    params.scene = "mybox.scene";
    params.problem = "lamp.pb.any";
    try {
        start();
        FAIL() << "the listener started";
    } catch (const std::runtime_error& e) {
        (void)::testing::internal::GetCapturedStderr();
        EXPECT_STREQ(e.what(),
                     "The problem file \"lamp.pb.any\" names a target that the scene \"mybox.scene\" "
                     "does not have: \"lamp\"");
    }
}

// A folder of the name in the start folder is passed over for the Resources folder; the message says that
// the name is taken there, not that nothing is.
TEST(ProblemPath, SaysWhatStandsInTheStartFolderWhenItIsNoFile) {
    orvane_test::ScratchDirectory start, working;
    fs::create_directory(start.Path() + "/shots");
    const fs::path previous = fs::current_path();
    fs::current_path(working.Path());
    try {
        findProblemFile("shots", start.Path());
        ADD_FAILURE() << "a folder was taken for the problem file";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), withFolders("The problem file \"shots\" names no regular file: looked for "
                                        "\"$S/shots\" (from the folder the program was started in; a "
                                        "folder, not a regular file) and \"$W/shots\" (from the Resources "
                                        "folder)",
                                        start.Path(), working.Path()));
    }
    fs::current_path(previous);
}

// An empty name would be looked for as the start folder itself, inside the run's own folders.
TEST_F(TestFrameListenerTest, EmptyProblemIsRefusedAtStart) {
    params.problem = "";
    try {
        start();
        FAIL() << "the listener started";
    } catch (const std::invalid_argument& e) {
        (void)::testing::internal::GetCapturedStderr();
        EXPECT_STREQ(e.what(), "\"-problem\" is empty: it takes a problem file");
    }
}

struct SceneNotFoundCase {
    std::string name;
    std::string scene;                // "$S" stands for the start folder
    std::vector<std::string> inStart; // scene files made there, each naming a mesh nobody has
    bool inResourceLocation;          // the scene is a file of an Ogre resource location, naming such a mesh
    std::string failure;              // the start of Ogre's description
    std::string note;                 // "$S" and "$W" stand for the folders; empty: no note
    std::string madeInStart = ""; // "folder" or "fifo": the scene's name is made as one in the start folder
};

void PrintTo(const SceneNotFoundCase& c, std::ostream* os) {
    *os << c.name;
}

class SceneNotFoundTest : public TestFrameListenerTest,
                          public ::testing::WithParamInterface<SceneNotFoundCase> {};

TEST_P(SceneNotFoundTest, NamesTheBuiltInScenesAndWhereTheFileWasLookedFor) {
    const SceneNotFoundCase& c = GetParam();
    const std::string meshless =
        "<scene><nodes><node name=\"n\"><entity name=\"n\" meshFile=\"nosuch.mesh\"/>"
        "</node></nodes></scene>";
    orvane_test::ScratchDirectory startFolder, location;
    for (const std::string& f : c.inStart)
        startFolder.WriteFile(f, meshless);
    const std::string made = startFolder.Path() + "/" + c.scene;
    if (c.madeInStart == "folder") {
        fs::create_directory(made);
    } else if (c.madeInStart == "fifo") {
        ASSERT_EQ(mkfifo(made.c_str(), 0600), 0);
    }
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (c.inResourceLocation) {
        location.WriteFile(c.scene, meshless);
        groups.addResourceLocation(location.Path(), "FileSystem", "General");
    }
    fs::current_path(startFolder.Path());
    const auto expand = [&](const std::string& text) {
        return withFolders(text, startFolder.Path(), resources.Path());
    };
    params.scene = expand(c.scene);
    try {
        start();
        ADD_FAILURE() << "the listener started";
    } catch (const Ogre::FileNotFoundException& e) {
        (void)::testing::internal::GetCapturedStderr();
        EXPECT_EQ(e.getDescription().rfind(expand(c.failure), 0), 0u) << e.getDescription();
        const auto* note = dynamic_cast<const FailureNote*>(&e);
        EXPECT_EQ(note ? note->text() : "", expand(c.note));
    }
    if (c.inResourceLocation)
        groups.removeResourceLocation(location.Path(), "General");
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, SceneNotFoundTest,
    ::testing::Values(
        SceneNotFoundCase{"TypoOfABuiltInName",
                          "House",
                          {"house"},
                          false,
                          "Could not open XML file: House",
                          "\"-scene House\" names no built-in scene (office, city, house, 1984; compared "
                          "exactly) and no scene file: looked for \"$S/House\" (from the folder the program "
                          "was started in) and \"$W/House\" (from the Resources folder)"},
        SceneNotFoundCase{
            "FileBelowAFolder",
            "scenes/box.scene",
            {},
            false,
            "Unable to read Diorama scene file: scenes/box.scene",
            "\"-scene scenes/box.scene\" names no built-in scene (office, city, house, 1984; "
            "compared exactly) and no scene file: looked for \"$S/scenes/box.scene\" (from the "
            "folder the program was started in) and \"$W/scenes/box.scene\" (from the Resources "
            "folder)"},
        SceneNotFoundCase{
            "AbsolutePath",
            "$S/gone.scene",
            {},
            false,
            "Unable to read Diorama scene file: $S/gone.scene",
            "\"-scene $S/gone.scene\" names no built-in scene (office, city, house, 1984; compared "
            "exactly) and no scene file: \"$S/gone.scene\" does not exist"},
        // Something of the name is there, and a message that says only where it was looked for would read
        // as if nothing were.
        SceneNotFoundCase{"FolderInTheStartFolder",
                          "shots",
                          {},
                          false,
                          "Could not open XML file: shots",
                          "\"-scene shots\" names no built-in scene (office, city, house, 1984; compared "
                          "exactly) and no scene file: looked for \"$S/shots\" (from the folder the program "
                          "was started in; a folder, not a regular file) and \"$W/shots\" (from the "
                          "Resources folder)",
                          "folder"},
        SceneNotFoundCase{
            "FifoInTheStartFolder",
            "pipe.scene",
            {},
            false,
            "Could not open XML file: pipe.scene",
            "\"-scene pipe.scene\" names no built-in scene (office, city, house, 1984; compared "
            "exactly) and no scene file: looked for \"$S/pipe.scene\" (from the folder the "
            "program was started in; a named pipe (FIFO), not a regular file) and "
            "\"$W/pipe.scene\" (from the Resources folder)",
            "fifo"},
        // The scene was found; what is missing is the loader's to say.
        SceneNotFoundCase{"MeshOfASceneFileMissing",
                          "mine.scene",
                          {"mine.scene"},
                          false,
                          "Cannot locate resource nosuch.mesh",
                          ""},
        SceneNotFoundCase{"MeshOfASceneOfTheResourceLocationsMissing",
                          "located.scene",
                          {},
                          true,
                          "Cannot locate resource nosuch.mesh",
                          ""}),
    [](const ::testing::TestParamInfo<SceneNotFoundCase>& tc) { return tc.param.name; });

TEST_F(TestFrameListenerTest, CaptionsShowTheCameraPoseInDegrees) {
    start();
    OgreCompat::setPosition(camera, Ogre::Vector3(1, 2, 3));
    OgreCompat::setOrientation(camera, Ogre::Quaternion(Ogre::Degree(30), Ogre::Vector3::UNIT_Y));
    listener->updateOverlays();

    EXPECT_EQ(caption("OrvaneTester/CameraPosition"), "Position: 1 2 3");
    // A turn about the vertical shows in the second angle only.
    EXPECT_EQ(caption("OrvaneTester/CameraOrientation"), "Orientation: 0 30 0");
    EXPECT_EQ(caption("OrvaneTester/CameraFOVy"), "yFOV: 45");
    EXPECT_EQ(caption("OrvaneTester/CameraAR"), "AR: 1.333");
    // Turned by 30 degrees about the vertical, the view direction (0, 0, -1) becomes (-0.5, 0,
    // -0.866). Only the x part is compared, by asking that the text begins with it.
    const std::string direction = caption("OrvaneTester/CameraDirection");
    EXPECT_EQ(direction.rfind("Direction: -0.5 ", 0), 0u) << direction;
    EXPECT_EQ(caption("OrvaneTester/CameraUp"), "Up: 0 1 0");
}

// A view along ±x puts the middle angle's sine at ±1, and float rounding carries it just past for the
// quaternions nearest to a quarter turn about the vertical, where an arc sine is nan.
TEST_F(TestFrameListenerTest, OrientationAlongTheXAxisShowsAQuarterTurn) {
    start();
    for (const float half : {0.70710677f, 0.70710683f, 0.7071069f}) {
        for (const auto& [sign, angle] : {std::pair{1.0f, " 90 "}, std::pair{-1.0f, " -90 "}}) {
            SCOPED_TRACE(std::to_string(half) + angle);
            OgreCompat::setOrientation(camera, Ogre::Quaternion(half, 0, sign * half, 0));
            listener->updateOverlays();
            const std::string shown = caption("OrvaneTester/CameraOrientation");
            EXPECT_NE(shown.find(angle), std::string::npos) << shown;
        }
    }
}

// ---- key E: the current view's score

struct ScoreCase {
    std::string name;
    std::string problem;
    Ogre::Vector3 lookAt; // from (0, 0, 5)
    bool bulletBoxes;
    float farClip; // Ogre's far clip distance; 0 is none
    std::string title;
};

void PrintTo(const ScoreCase& c, std::ostream* os) {
    *os << c.name;
}

class ScoreTest : public TestFrameListenerTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ScoreTest, ShowsTheNormalisedSatisfactionAndSavesTheWindow) {
    // Set before start(), which reports the choice in its last line; TearDown restores the global.
    useBulletAABBs = GetParam().bulletBoxes;
    params.problem = GetParam().problem;
    const std::string err = start();
    EXPECT_EQ(err.substr(err.size() - 19 + (GetParam().bulletBoxes ? 0 : 2)),
              GetParam().bulletBoxes ? "using Bullet AABBs\n" : "using Ogre AABBs\n");
    // Pose and far clip change only after the start, so E has to take both from the Ogre camera as
    // it is when the key is handled.
    aim(Ogre::Vector3(0, 0, 5), GetParam().lookAt);
    camera->setFarClipDistance(GetParam().farClip);

    listener->keys.press(OIS::KC_E);
    EXPECT_TRUE(listener->keyFrame());

    EXPECT_EQ(caption("OrvaneTester/Title"), GetParam().title);
    // Existence is asked first because file_size throws for a missing file.
    EXPECT_TRUE(fs::exists(image()) && fs::file_size(image()) > 0) << image();
}

// The box problem weighs 2, yet a perfect view shows 1: the title gives the score divided by the
// total weight, 2 / 2.
INSTANTIATE_TEST_SUITE_P(
    Views, ScoreTest,
    ::testing::Values(
        ScoreCase{"boxInView", "box.pb.any", {0, 0, 0}, false, 2000, "Camera Sat: 1"},
        ScoreCase{"boxInViewWithBulletBoxes", "box.pb.any", {0, 0, 0}, true, 2000, "Camera Sat: 1"},
        ScoreCase{"noFarPlane", "box.pb.any", {0, 0, 0}, false, 0, "Camera Sat: 1"},
        // Nothing above 0 is reachable, so the evaluation is cut off; that is no negative score.
        ScoreCase{"boxBehindTheCamera", "box.pb.any", {0, 0, 10}, false, 2000, "Camera Sat: 0"},
        // No weight, nothing to satisfy: 0 rather than the quotient's NaN.
        ScoreCase{"weightlessProblem", "weightless.pb.any", {0, 0, 0}, false, 2000, "Camera Sat: 0"}),
    [](const ::testing::TestParamInfo<ScoreCase>& tc) { return tc.param.name; });

TEST_F(TestFrameListenerTest, EWritesTheImageBesideAProblemReadFromBelowTheStartFolder) {
    orvane_test::ScratchDirectory startFolder;
    startFolder.WriteFile("mine/desk.pb.any", boxProblem("2"));
    fs::current_path(startFolder.Path());
    params.problem = "mine/desk.pb.any";
    start();

    listener->keys.press(OIS::KC_E);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(listener->keyFrame());
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(err, "");
    const fs::path written = fs::path(startFolder.Path()) / "mine" / "desk.pb.any.png";
    EXPECT_TRUE(fs::is_regular_file(written) && fs::file_size(written) > 0) << written;
    EXPECT_FALSE(fs::exists(image())) << "also written in the working folder";
}

TEST_F(TestFrameListenerTest, EThatCannotSaveTheWindowStillShowsTheScoreAndTheRunGoesOn) {
    start();
    // A folder in the way of the image stops even root from writing it.
    fs::create_directory(image());
    listener->keys.press(OIS::KC_E);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(listener->keyFrame());
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(caption("OrvaneTester/Title"), "Camera Sat: 1");
    EXPECT_EQ(err, "Could not save box.pb.any.png in " + resources.Path() + ": could not open file\n");

    fs::remove(image());
    EXPECT_TRUE(listener->keyFrame());
    EXPECT_TRUE(fs::is_regular_file(image()));
}

// The image of a problem from the start folder goes beside it, by a path of its own: the working folder has
// no part in where it went. The overlay's line has room for the file's name, not a long path.
TEST_F(TestFrameListenerTest, EThatCannotSaveBesideTheProblemNamesThatPathAlone) {
    orvane_test::ScratchDirectory startFolder;
    const std::string below =
        "a-folder-whose-name-is-long-enough-to-run-past-the-end-of-the-overlay-line/mine";
    startFolder.WriteFile(below + "/desk.pb.any", boxProblem("2"));
    const std::string written = startFolder.Path() + "/" + below + "/desk.pb.any.png";
    fs::create_directory(written);
    fs::current_path(startFolder.Path());
    params.problem = below + "/desk.pb.any";
    start();

    listener->keys.press(OIS::KC_E);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(listener->keyFrame());
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(err, "Could not save " + written + ": could not open file\n");
    listener->updateOverlays();
    EXPECT_EQ(caption("Core/DebugText"), "Could not save desk.pb.any.png: could not open file");
}

// ---- key F: the search

TEST_F(TestFrameListenerTest, SearchPrintsItsLinesAndMovesTheCameraToTheBestView) {
    start();
    // This view scores 0, so a result of 1 can only come from the search.
    aim(Ogre::Vector3(0, 0, 5), Ogre::Vector3(0, 0, 10)); // the box behind the camera
    ::testing::internal::CaptureStderr();
    const SolveResult result = listener->searchBestView();
    const std::string err = ::testing::internal::GetCapturedStderr();

    // The time taken differs from run to run, so the text before it and the 16 characters after it
    // are compared separately.
    EXPECT_EQ(
        err.rfind("\nSolving problem box.pb.any with 20 particles, 1.00 sat threshold, 0.0 random particles, "
                  "40.0 msecs max time, 1.00 c1, 1.00 c2, 1.00 w_init, 0.00 w_end\n\nProblem solved in ",
                  0),
        0u)
        << err;
    EXPECT_EQ(err.substr(err.size() - 16), " with sat 1.000\n") << err;
    EXPECT_EQ(result.satisfaction, 1.0f);
    EXPECT_GT(result.seconds, 0.0f);
    EXPECT_EQ(caption("OrvaneTester/Title"), "Camera Sat: 1");

    // The Ogre camera shows the library camera's view, and the search kept its field of view.
    Orvane::Camera& library = listener->library();
    const G3D::Vector3 p = library.position(), d = library.viewDirection();
    EXPECT_LT((camera->getDerivedPosition() - Ogre::Vector3(p.x, p.y, p.z)).length(), 1e-4f);
    EXPECT_LT((camera->getDerivedDirection() - Ogre::Vector3(d.x, d.y, d.z)).length(), 1e-4f);
    // The problem allows 30 to 60 degrees, but the search narrows both bounds to the Ogre camera's
    // 45, so the view it finds can be shown without changing the lens.
    EXPECT_EQ(library.parametersRange.fovyBounds, G3D::Vector2(45, 45));
    // The library gives the angle in radians.
    EXPECT_FLOAT_EQ(library.fieldOfViewAngle() * 180.0f / float(M_PI), 45.0f);
    // The new view scores what the search found.
    EXPECT_EQ(listener->scoreCurrentView(), 1.0f);
}

TEST_F(TestFrameListenerTest, SearchThatEvaluatesNothingLeavesTheCameraAndSaysWhy) {
    // Placing a hundred thousand particles takes far longer than the budget.
    params.particles = 100000;
    params.maxTime = 1;
    start();
    aim(Ogre::Vector3(0, 0, 5), Ogre::Vector3(0, 0, 10));
    const Ogre::Vector3 position = camera->getDerivedPosition(), direction = camera->getDerivedDirection();
    ::testing::internal::CaptureStderr();
    const SolveResult result = listener->searchBestView();
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(result.numValid + result.numPruned, 0);
    EXPECT_EQ(camera->getDerivedPosition(), position);
    EXPECT_EQ(camera->getDerivedDirection(), direction);
    // The result line stands as always (the best value of no evaluation, -1, over the weight 2); the reason
    // follows it.
    const std::string reason =
        "No view was evaluated: the time budget of 1 ms of processor time ran out before the first view "
        "was "
        "scored (placing the 100000 particles counts against it); raise -maxTime or lower -particles. The "
        "camera stays where it was.";
    const std::string end = " msecs with sat -0.500\n" + reason + "\n";
    ASSERT_GE(err.size(), end.size()) << err;
    EXPECT_EQ(err.substr(err.size() - end.size()), end) << err;
    EXPECT_NE(err.find("\nProblem solved in "), std::string::npos) << err;
    EXPECT_EQ(caption("OrvaneTester/Title"), "No view was evaluated");
    listener->updateOverlays();
    EXPECT_TRUE(overlayVisible("Core/DebugOverlay"));
    EXPECT_EQ(caption("Core/DebugText"),
              "No view was evaluated: the 1 ms budget ran out first; raise -maxTime or lower -particles");
}

// Views that were never scored, and views scored below −1.5 (which count neither as valid nor as cut off),
// leave the search with nothing to show; the reason says which, on standard error and in the overlay.
struct NoViewCase {
    std::string name;
    std::string weight, posBounds;
    bool scoredInside; // some evaluation scored a view inside the bounds
    std::string reason, overlay;
};

void PrintTo(const NoViewCase& c, std::ostream* os) {
    *os << c.name;
}

class NoViewTest : public TestFrameListenerTest, public ::testing::WithParamInterface<NoViewCase> {};

TEST_P(NoViewTest, LeavesTheCameraAndSaysWhy) {
    const NoViewCase& c = GetParam();
    resources.WriteFile("noview.pb.any", boxProblemWithin(c.weight, c.posBounds));
    params.problem = "noview.pb.any";
    params.maxTime = 5;
    start();
    const Ogre::Vector3 position = camera->getDerivedPosition();
    ::testing::internal::CaptureStderr();
    const SolveResult result = listener->searchBestView();
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(result.numValid + result.numPruned, 0);
    EXPECT_EQ(result.numEvaluations > result.numOutside, c.scoredInside);
    EXPECT_EQ(camera->getDerivedPosition(), position);
    const std::string end = "No view was evaluated: " + c.reason + ". The camera stays where it was.\n";
    ASSERT_GE(err.size(), end.size()) << err;
    EXPECT_EQ(err.substr(err.size() - end.size()), end) << err;
    listener->updateOverlays();
    EXPECT_EQ(caption("Core/DebugText"), "No view was evaluated: " + c.overlay);
}

INSTANTIATE_TEST_SUITE_P(
    Searches, NoViewTest,
    ::testing::Values(
        NoViewCase{"BoundsThatAdmitNoView", "2", "AABox(Vector3(8, 8, 8), Vector3(-8, -8, -8))", false,
                   "every view the search tried lay outside the problem's camera bounds",
                   "every view tried lay outside the camera bounds"},
        // From this far the box lies wholly in every view, each of which then scores -3.
        NoViewCase{"ViewsThatAllScoreBelowZero", "-3", "AABox(Vector3(-1, -1, 20), Vector3(1, 1, 22))", true,
                   "every view the search scored inside the problem's camera bounds scored below 0 (the "
                   "problem's weights add up to -3, less than 0)",
                   "views inside the bounds all scored below 0; weights add up to -3"}),
    [](const ::testing::TestParamInfo<NoViewCase>& tc) { return tc.param.name; });

TEST_F(TestFrameListenerTest, SearchOfAWeightlessProblemShowsZero) {
    params.problem = "weightless.pb.any";
    start();
    ::testing::internal::CaptureStderr();
    // A total weight of 0 must give 0 on this path as it does for key E, and alike in the result,
    // the printed line and the title.
    const SolveResult result = listener->searchBestView();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result.satisfaction, 0.0f);
    EXPECT_EQ(err.substr(err.size() - 16), " with sat 0.000\n") << err;
    EXPECT_EQ(caption("OrvaneTester/Title"), "Camera Sat: 0");
}

// ---- which key acts

struct KeyCase {
    std::string name;
    std::vector<OIS::KeyCode> keys;
    // With all three false, the frame is used up by a key that does none of these actions.
    bool scores;   // E's action ran
    bool searches; // F's action ran
    bool toggles;  // H's action ran
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyPriorityTest : public TestFrameListenerTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyPriorityTest, OneActionPerFrameAndNoOtherKeys) {
    start();
    // Compared only in the cases without a search, since a search moves the camera itself.
    const Ogre::Vector3 before = camera->getDerivedPosition();
    for (OIS::KeyCode key : GetParam().keys)
        listener->keys.press(key);
    // Escape and W are held in every case: they are handled in no frame with E, F, H, P or Y.
    listener->keys.press(OIS::KC_ESCAPE);
    listener->keys.press(OIS::KC_W);

    ::testing::internal::CaptureStderr();
    // A true result shows that the held Escape did not end the run; the unchanged position below
    // shows the same for W.
    EXPECT_TRUE(listener->keyFrame());
    const std::string err = ::testing::internal::GetCapturedStderr();

    // Each action leaves its own trace: E a picture, F a line on standard error, H a hidden
    // overlay. E with F must therefore give a picture and no "Solving problem".
    EXPECT_EQ(fs::exists(image()), GetParam().scores);
    EXPECT_EQ(err.find("Solving problem") != std::string::npos, GetParam().searches) << err;
    EXPECT_EQ(overlayVisible("OrvaneTester/CameraOverlay"), !GetParam().toggles);
    // The listener's own flag and Ogre's overlay state have to change together.
    EXPECT_EQ(listener->overlayFlag(), !GetParam().toggles);
    if (!GetParam().searches) {
        EXPECT_EQ(camera->getDerivedPosition(), before);
    }
}

// Together the pairs give the order E, F, H.
INSTANTIATE_TEST_SUITE_P(Keys, KeyPriorityTest,
                         ::testing::Values(KeyCase{"EBeforeF", {OIS::KC_E, OIS::KC_F}, true, false, false},
                                           KeyCase{"FBeforeH", {OIS::KC_F, OIS::KC_H}, false, true, false},
                                           KeyCase{"H", {OIS::KC_H}, false, false, true},
                                           KeyCase{"POnlyPauses", {OIS::KC_P}, false, false, false},
                                           KeyCase{"YOnlyPauses", {OIS::KC_Y}, false, false, false}),
                         [](const ::testing::TestParamInfo<KeyCase>& tc) { return tc.param.name; });

TEST_F(TestFrameListenerTest, HoldingHTogglesAgainOnlyAfterTheDelay) {
    start();
    listener->keys.press(OIS::KC_H);
    // The first frame toggles at once and starts the delay.
    listener->keyFrame();
    EXPECT_FALSE(overlayVisible("OrvaneTester/CameraOverlay"));
    // Frames of 0.1 s: the delay of 1 s runs down over ten of them.
    for (int i = 0; i < 9; ++i)
        listener->keyFrame();
    EXPECT_FALSE(overlayVisible("OrvaneTester/CameraOverlay"));
    // After nine frames about 0.1 s of the delay is left. Ten subtractions of 0.1 may not land
    // exactly on 0, so two frames are given: if the first already toggles, the delay starts again
    // and the second cannot toggle back.
    listener->keyFrame();
    listener->keyFrame();
    EXPECT_TRUE(overlayVisible("OrvaneTester/CameraOverlay"));
}

} // namespace
