/*
 * Checks how the demo derives its bundle folder from the path of its executable. A table of path
 * strings goes through bundlePathForExecutable, and two further tests start from the running test
 * program and tie the global paths to the same result.
 */
#include "BundlePath.h"
#include "Demo.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct BundleCase {
    std::string name;
    std::string executable;
    std::string bundle;
};

void PrintTo(const BundleCase& c, std::ostream* os) {
    *os << c.name;
}

class BundlePathTest : public ::testing::TestWithParam<BundleCase> {};

TEST_P(BundlePathTest, FindsTheBundleFromTheExecutable) {
    EXPECT_EQ(bundlePathForExecutable(GetParam().executable), GetParam().bundle);
}

// The nearest enclosing folder with text before a final ".app" wins. "/x/.app/p" still gives
// "/x/.app", but only because that is the executable's own folder. The root keeps its slash, and a
// relative path without a bundle gives ".".
INSTANTIATE_TEST_SUITE_P(
    Layouts, BundlePathTest,
    ::testing::Values(
        BundleCase{"MacLayout", "/opt/b/OrvaneOgreDemo.app/Contents/MacOS/OrvaneOgreDemo",
                   "/opt/b/OrvaneOgreDemo.app"},
        BundleCase{"InnermostBundleWins", "/x/Outer.app/Contents/Inner.app/Contents/MacOS/p",
                   "/x/Outer.app/Contents/Inner.app"},
        BundleCase{"ExecutableRightInTheBundle", "/x/Tool.app/tool", "/x/Tool.app"},
        BundleCase{"NoBundleTakesTheExecutablesFolder", "/usr/local/bin/OrvaneOgreDemo", "/usr/local/bin"},
        BundleCase{"AppInsideANameIsNoBundle", "/x/app.application/bin/p", "/x/app.application/bin"},
        BundleCase{"BareDotAppIsNoBundle", "/x/.app/p", "/x/.app"},
        BundleCase{"ExecutableAtTheRoot", "/p", "/"},
        BundleCase{"RelativePathIsTheCurrentFolder", "bin/p", "."},
        BundleCase{"EmptyPathIsTheCurrentFolder", "", "."}),
    [](const ::testing::TestParamInfo<BundleCase>& tc) { return tc.param.name; });

TEST(BundlePath, RunningExecutableIsThisTestProgram) {
    const std::string self = executablePath();
    ASSERT_FALSE(self.empty());
    EXPECT_EQ(self.substr(self.rfind('/') + 1), "OgreDemoTests");
    // The test program lies in no bundle: its own folder stands in for one.
    EXPECT_EQ(bundlePath(), self.substr(0, self.rfind('/')));
}

TEST(BundlePath, GlobalPathsHangOffTheBundle) {
    EXPECT_EQ(problemsPath, bundlePath() + "/Contents/Resources/");
    // One step up from the bundle: for "/opt/b/Demo.app" this is "/opt/b/Demo.app/../", the folder
    // that holds it.
    EXPECT_EQ(applPath, bundlePath() + "/../");
}

} // namespace
