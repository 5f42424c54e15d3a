#include "Demo.h"

#include "BundlePath.h"
#include "TestFrameListener.h"
#include "OgreCompat.h"

#include <OgreCamera.h>
#include <OgreException.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <typeinfo>
#include <utility>

std::string problemsPath = bundlePath() + "/Contents/Resources/";
std::string applPath = bundlePath() + "/../";
bool useBulletAABBs = false;
bool startTestOnRun = false;

_ExperimentParams::_ExperimentParams()
    : problem("computer.office.pb.any"), scene("office"), testFile("all_tests.json"), repetitions(30),
      checkAccuracy(false), particles(20), maxSat(0.999f), maxTime(40.0f), randomParticles(0.0f), c1(1.0f),
      c2(1.0f), w_init(1.0f), w_end(0.0f) {}

namespace {

const char* const knownOptions =
    "-scene NAME|FILE, -problem FILE, -maxSat FRACTION, -particles COUNT, -maxTime MILLISECONDS, "
    "-randomParticles FRACTION, -bulletBB, and -testFile FILE, -repetitions COUNT, -checkAccuracy yes|no, "
    "-algorithm, -startTest, which change nothing";

std::string shown(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string shown(int value) {
    return std::to_string(value);
}

std::string shown(const std::string& value) {
    return "\"" + value + "\"";
}

std::string shown(bool value) {
    return value ? "yes" : "no";
}

// The leading whole number of `word` as "%d" finds it (blanks, a sign, decimal digits), in a type wide enough
// to tell one beyond an int, where "%d" is undefined (strtoll saturates beyond its own range). Returns false
// when the word starts with no number.
bool leadingWholeNumber(const char* word, long long& value) {
    const char* at = word;
    while (std::isspace(static_cast<unsigned char>(*at)))
        ++at;
    const char* digits = at + (*at == '+' || *at == '-' ? 1 : 0);
    if (!std::isdigit(static_cast<unsigned char>(*digits)))
        return false;
    value = std::strtoll(at, nullptr, 10);
    return true;
}

bool fitsInt(long long value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

} // namespace

std::string particleCountFault(long long count) {
    if (count < 1)
        return "the search needs at least 1 particle";
    if (count > kMaxParticles)
        return "the search takes at most " + std::to_string(kMaxParticles) + " particles";
    return "";
}

_ExperimentParams parseCommandLine(int argc, const char* const* argv, std::ostream* notes) {
    _ExperimentParams params;
    bool ignoredWords = false;
    int i = 1;
    // The value word of option i, or null when the option is the last word.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[i + 1] : nullptr; };
    // Reports a value word that was not taken (or is missing) and what its field keeps.
    auto kept = [&](const std::string& option, const char* word, const std::string& field,
                    const char* wanted) {
        if (!notes)
            return;
        if (word)
            *notes << "\"" << option << " " << word << "\": the value is not " << wanted << "; " << option
                   << " keeps " << field << "\n";
        else
            *notes << "\"" << option << "\" has no value (it is the last word); " << option << " keeps "
                   << field << "\n";
    };
    auto readFloat = [&](const std::string& option, const char* word, float& field) {
        if (!word || std::sscanf(word, "%f", &field) != 1)
            kept(option, word, shown(field), "a number");
    };
    // A number beyond an int is reported and leaves the field unchanged.
    auto readInt = [&](const std::string& option, const char* word, int& field) {
        long long read = 0;
        if (!word || !leadingWholeNumber(word, read))
            kept(option, word, shown(field), "a whole number");
        else if (fitsInt(read))
            field = static_cast<int>(read);
        else
            kept(option, word, shown(field), "a whole number from -2147483648 to 2147483647");
    };
    auto readText = [&](const std::string& option, const char* word, std::string& field) {
        if (word)
            field = word;
        else
            kept(option, word, shown(field), "a word");
    };
    while (i < argc) {
        const std::string word = argv[i];
        const char* next = value();
        bool takesValue = true;
        if (word == "-scene") {
            readText(word, next, params.scene);
        } else if (word == "-problem") {
            readText(word, next, params.problem);
        } else if (word == "-testFile") {
            readText(word, next, params.testFile);
        } else if (word == "-maxSat") {
            readFloat(word, next, params.maxSat);
        } else if (word == "-algorithm") {
            takesValue = false;
        } else if (word == "-checkAccuracy") {
            if (next && std::strcmp(next, "yes") == 0)
                params.checkAccuracy = true;
            else if (next && std::strcmp(next, "no") == 0)
                params.checkAccuracy = false;
            else
                kept(word, next, shown(params.checkAccuracy), "yes or no");
        } else if (word == "-repetitions") {
            readInt(word, next, params.repetitions);
        } else if (word == "-particles") {
            // A count beyond an int would wrap round into another count without a word, and one above the
            // most the search takes would reach it as another count. A count below 1 that fits an int is
            // refused once the run starts, as one that a caller put in the record is.
            long long count = 0;
            if (!next || !leadingWholeNumber(next, count))
                kept(word, next, shown(params.particles), "a whole number");
            else if (count > kMaxParticles || !fitsInt(count))
                throw std::invalid_argument("\"-particles " + std::string(next) +
                                            "\": " + particleCountFault(count));
            else
                params.particles = static_cast<int>(count);
        } else if (word == "-maxTime") {
            readFloat(word, next, params.maxTime);
        } else if (word == "-randomParticles") {
            readFloat(word, next, params.randomParticles);
        } else if (word == "-startTest") {
            startTestOnRun = true;
            takesValue = false;
        } else if (word == "-bulletBB") {
            useBulletAABBs = true;
            takesValue = false;
        } else {
            if (notes)
                *notes << "Ignored \"" << word << "\": the program has no such option\n";
            ignoredWords = true;
            takesValue = false;
        }
        i += takesValue ? 2 : 1;
    }
    if (notes && ignoredWords)
        *notes << "The options are " << knownOptions << "\n";
    return params;
}

namespace {

std::string typeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

void writeNote(const std::exception& e, std::ostream& err) {
    if (const auto* note = dynamic_cast<const FailureNote*>(&e))
        err << note->text() << std::endl;
}

} // namespace

int reportFailure(const std::exception& e, std::ostream& err) {
    err << "The run failed: " << typeName(typeid(e)) << ": " << e.what() << std::endl;
    writeNote(e, err);
    return 1;
}

int runApplication(ExampleApplication& app, std::ostream& err) {
    try {
        app.go();
    } catch (const Ogre::Exception& e) {
        // A run that Ogre ended (a missing scene or configuration file, a mesh that is not there) failed
        // like any other, and a script that started it must be able to tell.
        err << "An exception has occured: " << e.getFullDescription() << std::endl;
        writeNote(e, err);
        return 1;
    } catch (const std::exception& e) {
        // Not Ogre's: a problem file that does not parse, a missing file, an input-device failure. The run
        // cannot go on, and a caller (a script, a test) must see that it failed.
        return reportFailure(e, err);
    } catch (...) {
        err << "The run failed: an exception of unknown type" << std::endl;
        return 1;
    }
    return 0;
}

TestApp::TestApp(_ExperimentParams runParams) : params(std::move(runParams)) {}

TestApp::TestApp(_ExperimentParams runParams, const std::string& bundleFolder)
    : ExampleApplication(bundleFolder), params(std::move(runParams)) {}

TestApp::~TestApp() {}

bool TestApp::configure() {
    // No dialog is ever shown. Without a render system the window creation below would fail with Ogre's
    // "no render system has been selected." alone, whatever the cause: say which.
    if (!root->restoreConfig() && !root->getRenderSystem()) {
        const std::string reason =
            noRenderSystemReason(root, resourcePath + "plugins.cfg", configPath + "ogre.cfg");
        if (!reason.empty())
            OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE,
                        "Cannot initialise - no render system has been selected: " + reason,
                        "TestApp::configure");
    }
    window = root->initialise(true, "OGRE Render Window");
    return true;
}

void TestApp::chooseSceneManager() {
    sceneMgr = OgreCompat::createSceneManager(root, OgreCompat::SceneTypeExteriorClose, "");
}

void TestApp::createCamera() {
    camera = sceneMgr->createCamera("PlayerCam");
    camera->setNearClipDistance(0.2f);
    camera->setFarClipDistance(2000);
    OgreCompat::setPosition(camera, Ogre::Vector3(1, 12, 16));
    OgreCompat::lookAt(camera, Ogre::Vector3(0, 0, 0));
}

void TestApp::createFrameListener() {
    frameListener = new TestFrameListener(sceneMgr, window, camera, params);
    root->addFrameListener(frameListener);
}

void TestApp::createScene() {}
