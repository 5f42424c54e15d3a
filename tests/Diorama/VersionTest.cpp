/*
 * Checks that version texts are parsed into three numbers, printed back in short form, packed into
 * one integer and compared. Parsing never fails in these cases: a missing or unreadable component
 * becomes 0 and a fourth one is dropped. Printing is therefore not the exact reverse of parsing.
 */
#include "Version.h"

#include <gtest/gtest.h>

#include <string>

using Diorama::Version;

namespace {

struct VersionCase {
    const char* name;
    const char* text;
    int major, minor, patch;
    const char* shortText; // ToString
};

class VersionTexts : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionTexts, ParseAndPrintBack) {
    const VersionCase& c = GetParam();
    const Version version{Ogre::String(c.text)};
    EXPECT_EQ(version.GetMajor(), c.major);
    EXPECT_EQ(version.GetMinor(), c.minor);
    EXPECT_EQ(version.GetPatch(), c.patch);
    EXPECT_EQ(version.ToString(), c.shortText);
    // The old content shows that this overload replaces the string instead of appending to it.
    Ogre::String out = "old";
    version.ToString(out);
    EXPECT_EQ(out, c.shortText);
}

// Only trailing zeros are dropped in print: "1.8.0" gives "1.8", but "1.x.4" gives "1.0.4" because
// the patch number after the zero must keep its place. The major number stays even when everything
// is zero.
INSTANTIATE_TEST_SUITE_P(
    Texts, VersionTexts,
    testing::Values(VersionCase{"Full", "1.7.4", 1, 7, 4, "1.7.4"},
                    VersionCase{"NoPatch", "1.7", 1, 7, 0, "1.7"},
                    VersionCase{"FourParts", "1.7.4.2", 1, 7, 4, "1.7.4"},
                    VersionCase{"Empty", "", 0, 0, 0, "0"},
                    VersionCase{"TrailingZerosDropped", "1.8.0", 1, 8, 0, "1.8"},
                    VersionCase{"MajorOnly", "2.0.0", 2, 0, 0, "2"},
                    VersionCase{"LeadingZerosKept", "0.0.3", 0, 0, 3, "0.0.3"},
                    VersionCase{"NonNumberComponentIsZero", "1.x.4", 1, 0, 4, "1.0.4"},
                    VersionCase{"ComponentReadsTheLeadingInteger", "1.2b.3", 1, 2, 3, "1.2.3"},
                    VersionCase{"ZeroPaddedComponentIsDecimal", "1.08.09", 1, 8, 9, "1.8.9"},
                    VersionCase{"TrailingDot", "3.", 3, 0, 0, "3"}),
    [](const testing::TestParamInfo<VersionCase>& testInfo) { return std::string(testInfo.param.name); });

} // namespace

TEST(Version, NumbersGiveTheIntegerForm) {
    EXPECT_EQ(Version().ToInt(), 0);
    // 1 * 10000 + 7 * 100 + 4 = 10704.
    EXPECT_EQ(Version(1, 7, 4).ToInt(), 10704);
    EXPECT_EQ(Version(1, 7, 4).ToString(), "1.7.4");
    // Minor numbers of 100 and above run into the major number.
    EXPECT_EQ(Version(1, 100, 0).ToInt(), Version(2, 0, 0).ToInt());
}

// The sign follows the first argument: positive if it is newer than the second, negative if older.
TEST(Version, CompareOrdersOlderBeforeNewer) {
    const Version ogre("1.7.4");
    EXPECT_EQ(Version::Compare(Version("1.7.4"), ogre), 0);
    EXPECT_GT(Version::Compare(Version("1.8"), ogre), 0);
    EXPECT_LT(Version::Compare(Version("1.7.3"), ogre), 0);
    EXPECT_GT(Version::Compare(Version("2.0.0"), Version("1.9.9")), 0);
}
