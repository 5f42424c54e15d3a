/*
 * Feeds lists of words to parseCommandLine and compares both the parameters it returns and the two
 * global flags it sets. A case starts from the defaults in Expected and edits only the fields its
 * options should change, so a side effect on another field shows up too. The flags useBulletAABBs
 * and startTestOnRun outlive a call, which is why the test clears them before it parses.
 */
#include "Demo.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// The fields a case checks; every other field must keep its default.
struct Expected {
    std::string scene = "office";
    std::string problem = "computer.office.pb.any";
    std::string testFile = "all_tests.json";
    int repetitions = 30;
    bool checkAccuracy = false;
    int particles = 20;
    float maxSat = 0.999f;
    float maxTime = 40.0f;
    float randomParticles = 0.0f;
    bool bulletBB = false;
    bool startTest = false;
};

struct CommandLineCase {
    std::string name;
    std::vector<std::string> words; // after the program's name
    Expected expected;
};

void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << c.name;
}

// Lets a table entry state its differences inline. The parameter is a plain function pointer, so
// the lambdas passed here must not capture anything.
Expected with(void (*edit)(Expected&)) {
    Expected e;
    edit(e);
    return e;
}

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, ReadsOptionsInOrder) {
    const CommandLineCase& c = GetParam();
    // The pointers borrow from the case's strings, which outlive the call. Unlike main's argv,
    // this array has no null pointer after the last word, so the parser has to stop by the count.
    std::vector<const char*> argv{"OrvaneOgreDemo"};
    for (const std::string& w : c.words)
        argv.push_back(w.c_str());
    useBulletAABBs = false;
    startTestOnRun = false;

    const _ExperimentParams p = parseCommandLine(static_cast<int>(argv.size()), argv.data());

    const Expected& e = c.expected;
    EXPECT_EQ(p.scene, e.scene);
    EXPECT_EQ(p.problem, e.problem);
    EXPECT_EQ(p.testFile, e.testFile);
    EXPECT_EQ(p.repetitions, e.repetitions);
    EXPECT_EQ(p.checkAccuracy, e.checkAccuracy);
    EXPECT_EQ(p.particles, e.particles);
    // Exact comparison works for the floats: values such as 0.5, 12.5 and 0.25 have an exact
    // binary form, and the default must be the very same float as 0.999f.
    EXPECT_EQ(p.maxSat, e.maxSat);
    EXPECT_EQ(p.maxTime, e.maxTime);
    EXPECT_EQ(p.randomParticles, e.randomParticles);
    EXPECT_EQ(useBulletAABBs, e.bulletBB);
    EXPECT_EQ(startTestOnRun, e.startTest);
    // No option reaches the swarm coefficients.
    EXPECT_EQ(p.c1, 1.0f);
    EXPECT_EQ(p.c2, 1.0f);
    EXPECT_EQ(p.w_init, 1.0f);
    EXPECT_EQ(p.w_end, 0.0f);
}

// "-checkAccuracy" swallows the next word even when it is "maybe", and "no" after "yes" switches
// the check off again. "-algorithm" swallows nothing, so "pso" is passed over like any unknown
// word and "-particles" is still read.
INSTANTIATE_TEST_SUITE_P(
    Words, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"NoArgumentsGiveDefaults", {}, Expected{}},
        CommandLineCase{"EveryValueOption",
                        {"-scene", "kitchen", "-problem", "p.any", "-testFile", "t.json", "-maxSat", "0.5",
                         "-checkAccuracy", "yes", "-repetitions", "3", "-particles", "64", "-maxTime", "12.5",
                         "-randomParticles", "0.25"},
                        with([](Expected& e) {
                            e.scene = "kitchen";
                            e.problem = "p.any";
                            e.testFile = "t.json";
                            e.maxSat = 0.5f;
                            e.checkAccuracy = true;
                            e.repetitions = 3;
                            e.particles = 64;
                            e.maxTime = 12.5f;
                            e.randomParticles = 0.25f;
                        })},
        CommandLineCase{"AlgorithmTakesNoValue",
                        {"-algorithm", "pso", "-particles", "50"},
                        with([](Expected& e) { e.particles = 50; })},
        CommandLineCase{"CheckAccuracyConsumesAnOddWord",
                        {"-checkAccuracy", "maybe", "-particles", "5"},
                        with([](Expected& e) { e.particles = 5; })},
        CommandLineCase{
            "CheckAccuracyNoAfterYes", {"-checkAccuracy", "yes", "-checkAccuracy", "no"}, Expected{}},
        CommandLineCase{"MaxSatOfLettersKeepsDefault", {"-maxSat", "high"}, Expected{}},
        CommandLineCase{
            "LeadingNumberIsTaken", {"-particles", "12abc", "-maxTime", "7.5ms"}, with([](Expected& e) {
                // Reading stops at the first character that does not fit the number, so "12abc"
                // gives 12 and "7.5ms" gives 7.5. "high" has no leading number at all, which is
                // why that case keeps the default.
                e.particles = 12;
                e.maxTime = 7.5f;
            })},
        CommandLineCase{
            "NegativeValuesPassUnchanged", {"-particles", "-3", "-maxTime", "-1"}, with([](Expected& e) {
                // The word after a value option is its value even if it starts with a dash, so
                // "-3" is not taken for an option name. The number is not clamped.
                e.particles = -3;
                e.maxTime = -1.0f;
            })},
        CommandLineCase{"OptionNamesAreCaseSensitive", {"-Scene", "kitchen"}, Expected{}},
        CommandLineCase{
            "FlagsTakeNoValue", {"-bulletBB", "-particles", "8", "-startTest"}, with([](Expected& e) {
                // If "-bulletBB" took a value, it would swallow "-particles" and the count would
                // stay at 20 instead of 8.
                e.bulletBB = true;
                e.particles = 8;
                e.startTest = true;
            })},
        CommandLineCase{
            "LaterOccurrenceWins", {"-scene", "a", "-scene", "b"}, with([](Expected& e) { e.scene = "b"; })},
        CommandLineCase{"UnknownWordsAreSkipped",
                        {"office", "--help", "-particles", "9"},
                        with([](Expected& e) { e.particles = 9; })},
        // A value-taking option as the last word has no value: it changes nothing and reads nothing beyond.
        CommandLineCase{"ValueOptionAsLastWordIsAbsent", {"-particles", "7", "-scene"}, with([](Expected& e) {
                            // The options before the incomplete one keep their effect.
                            e.particles = 7;
                        })},
        CommandLineCase{"NumericOptionAsLastWordIsAbsent", {"-maxSat"}, Expected{}}),
    [](const ::testing::TestParamInfo<CommandLineCase>& tc) { return tc.param.name; });

TEST(ExperimentParams, MaxSatDefaultIsTheNearestFloat) {
    // 0.999 has no exact float. Converting the double rounds to the nearest one, and the default
    // must equal that value, not a neighbour.
    EXPECT_EQ(_ExperimentParams().maxSat, static_cast<float>(0.999));
}

} // namespace
