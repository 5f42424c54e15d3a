/*
 * Checks the path helpers and the power-of-two helpers, which are plain functions without shared
 * state. Joining is table-driven, one JoinCase per pair of paths; the readability test works on
 * real files in a scratch directory. Both slash and backslash count as separators throughout, but
 * only a slash can make a path absolute, and only when something follows it.
 */
#include "DioramaUtilities.h"

#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <string>

using namespace Diorama::DioramaUtilities;

namespace {

struct JoinCase {
    const char* name;
    const char* first;
    const char* second;
    const char* joined;
};

class JoinedPaths : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinedPaths, KeepAbsoluteSecondsAndPutOneSeparatorBetween) {
    EXPECT_EQ(JoinPath(GetParam().first, GetParam().second), GetParam().joined);
}

// The second path loses its leading separators before it is joined, and a separator is added only
// if the first path lacks one: "a\" with "\/b" gives "a\b". A lone "/" is not absolute, so "a"
// with "/" gives "a/". The case name becomes part of the test name and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Pairs, JoinedPaths,
    testing::Values(JoinCase{"AbsoluteSecondWins", "a", "/b/c", "/b/c"},
                    JoinCase{"Relative", "a", "b", "a/b"},
                    JoinCase{"BackslashKeptLeadingSeparatorsDropped", "a\\", "\\/b", "a\\b"},
                    JoinCase{"DoubleSlashIsAbsolute", "a\\", "//b", "//b"},
                    JoinCase{"EmptyFirst", "", "b", "b"}, JoinCase{"EmptySecond", "a", "", "a/"},
                    JoinCase{"LoneSlashIsNotAbsolute", "a", "/", "a/"},
                    JoinCase{"LeadingBackslashesDropped", "dir/", "\\\\file", "dir/file"}),
    [](const testing::TestParamInfo<JoinCase>& testInfo) { return std::string(testInfo.param.name); });

} // namespace

TEST(Paths, SeparatorsAndAbsolutePaths) {
    EXPECT_TRUE(IsSeparator('/'));
    EXPECT_TRUE(IsSeparator('\\'));
    EXPECT_FALSE(IsSeparator(':'));
    EXPECT_FALSE(IsAbsolutePath("/"));
    EXPECT_TRUE(IsAbsolutePath("/a"));
    EXPECT_FALSE(IsAbsolutePath("a/b"));
    EXPECT_FALSE(IsAbsolutePath("\\a"));
}

TEST(Paths, TrailingSeparatorIsAddedOnlyWhenMissing) {
    Ogre::String path;
    // An empty path stays empty; adding a separator would turn it into the root directory.
    EnsureTrailingPathSeparator(path);
    EXPECT_EQ(path, "");
    path = "a";
    EnsureTrailingPathSeparator(path);
    EXPECT_EQ(path, "a/");
    path = "a\\";
    EnsureTrailingPathSeparator(path);
    EXPECT_EQ(path, "a\\");
    // A relative path with ".." in it comes back from MakeFullPath exactly as it went in.
    path = "rel/../x";
    MakeFullPath(path);
    EXPECT_EQ(path, "rel/../x");
}

TEST(Paths, ReadableFilesCanBeRemoved) {
    orvane_test::ScratchDirectory scratch;
    const std::string file = scratch.WriteFile("scene.xml", "<scene/>");
    EXPECT_TRUE(IsFileReadable(file));
    RemoveFile(file);
    EXPECT_FALSE(IsFileReadable(file));
    EXPECT_FALSE(IsFileReadable(scratch.Path() + "/missing.xml"));
}

TEST(PowersOfTwo, ZeroCountsAsAPowerOfTwo) {
    EXPECT_TRUE(IsPowerOfTwo(0));
    EXPECT_TRUE(IsPowerOfTwo(1));
    EXPECT_TRUE(IsPowerOfTwo(1024));
    EXPECT_FALSE(IsPowerOfTwo(6));
    EXPECT_TRUE(IsPowerOfTwo(0x80000000u));
}

// A power of two is never its own neighbour: 4 gives 8 and 2, whereas 5 gives 8 and 4. Zero stands
// for no result, as for the value above 0x80000000, which does not fit into 32 bits.
TEST(PowersOfTwo, NeighboursAreStrictlyLargerOrSmaller) {
    const unsigned int cases[][3] = {
        // value, next larger, next smaller
        {0, 1, 0},          {1, 2, 0},  {4, 8, 2},         {5, 8, 4},
        {6, 8, 4},          {8, 16, 4}, {1000, 1024, 512}, {0x80000000u, 0, 0x40000000u},
        {0x80000001u, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(NextLargestPowerOfTwo(c[0]), c[1]) << c[0];
        EXPECT_EQ(NextSmallestPowerOfTwo(c[0]), c[2]) << c[0];
    }
}
