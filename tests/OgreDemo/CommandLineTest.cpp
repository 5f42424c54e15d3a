/*
 * Checks how parseCommandLine turns the words after the program's name into an _ExperimentParams
 * and the globals useBulletAABBs and startTestOnRun. A table of cases gives the words, the fields
 * that should differ from the defaults and the exact text the parse should report. One
 * parameterised test runs each case twice, first without and then with a stream for that text, and
 * compares every listed field both times. Particle counts beyond what the search or an int can
 * hold are tested apart, because they throw std::invalid_argument instead of leaving a note.
 */
#include "Demo.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// The fields a case checks; every other field must keep its default.
struct Expected {
    // These values repeat the program's own defaults, so a default changed there has to be changed
    // here as well. NoArgumentsGiveDefaults compares the two sets directly.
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
    // Becomes the last part of the test's name, so googletest needs it to be unique in the table
    // and made of letters, digits and underscores.
    std::string name;
    std::vector<std::string> words; // after the program's name
    Expected expected;
    // Compared in full: a case that leaves this empty demands that the parse reports nothing at
    // all.
    std::string notes = ""; // what the parse reports of words it skipped and values it did not take
};

// The line that follows the skipped words, so that "--help" is answered.
const std::string optionsLine =
    "The options are -scene NAME|FILE, -problem FILE, -maxSat FRACTION, -particles COUNT, -maxTime "
    "MILLISECONDS, -randomParticles FRACTION, -bulletBB, and -testFile FILE, -repetitions COUNT, "
    "-checkAccuracy "
    "yes|no, -algorithm, -startTest, which change nothing\n";

// Gives the line for one skipped word. The lines follow the order of the words and optionsLine
// comes once after the last, so "office --help" yields two of these and then one list of options.
std::string ignored(const std::string& word) {
    return "Ignored \"" + word + "\": the program has no such option\n";
}

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CommandLineCase. Without it a failure would print the case as raw bytes.
void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << c.name;
}

// Starts from fresh defaults, so a case spells out only its differences. The parameter is a plain
// function pointer, which a lambda converts to only if it captures nothing.
Expected with(void (*edit)(Expected&)) {
    Expected e;
    edit(e);
    return e;
}

// The floats are compared exactly, so a parsed value must be the very float its literal gives.
// EXPECT rather than ASSERT lets one run list all the fields that are wrong.
void expectRead(const _ExperimentParams& p, const Expected& e) {
    EXPECT_EQ(p.scene, e.scene);
    EXPECT_EQ(p.problem, e.problem);
    EXPECT_EQ(p.testFile, e.testFile);
    EXPECT_EQ(p.repetitions, e.repetitions);
    EXPECT_EQ(p.checkAccuracy, e.checkAccuracy);
    EXPECT_EQ(p.particles, e.particles);
    EXPECT_EQ(p.maxSat, e.maxSat);
    EXPECT_EQ(p.maxTime, e.maxTime);
    EXPECT_EQ(p.randomParticles, e.randomParticles);
    // The two flags are globals and not part of p, so the check has to follow its parse before
    // anything resets them.
    EXPECT_EQ(useBulletAABBs, e.bulletBB);
    EXPECT_EQ(startTestOnRun, e.startTest);
    // No option reaches the swarm coefficients.
    EXPECT_EQ(p.c1, 1.0f);
    EXPECT_EQ(p.c2, 1.0f);
    EXPECT_EQ(p.w_init, 1.0f);
    EXPECT_EQ(p.w_end, 0.0f);
}

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, ReadsOptionsInOrder) {
    const CommandLineCase& c = GetParam();
    // The pointers lead into the strings of the case, which googletest keeps alive for the whole
    // test, so nothing is copied. Unlike the argv of main, this array has no null after the last
    // word; the count alone marks its end.
    std::vector<const char*> argv{"OrvaneOgreDemo"};
    for (const std::string& w : c.words)
        argv.push_back(w.c_str());
    // Reporting changes nothing of what is read.
    std::ostringstream notes;
    // The casts give both entries one type, which the braced list needs. Only the second pass has
    // a stream to write to, so notes holds the text of a single parse.
    for (std::ostream* reported : {static_cast<std::ostream*>(nullptr), static_cast<std::ostream*>(&notes)}) {
        SCOPED_TRACE(reported ? "with notes" : "silent");
        // Clears what an earlier case or the silent pass left set; otherwise a stale true could
        // pass for an option that was read.
        useBulletAABBs = false;
        startTestOnRun = false;
        expectRead(parseCommandLine(static_cast<int>(argv.size()), argv.data(), reported), c.expected);
    }
    EXPECT_EQ(notes.str(), c.notes);
}

INSTANTIATE_TEST_SUITE_P(
    Words, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"NoArgumentsGiveDefaults", {}, Expected{}},
        CommandLineCase{"EveryValueOption",
                        {"-scene", "kitchen", "-problem", "p.any", "-testFile", "t.json", "-maxSat", "0.5",
                         "-checkAccuracy", "yes", "-repetitions", "3", "-particles", "64", "-maxTime", "12.5",
                         "-randomParticles", "0.25"},
                        with([](Expected& e) {
                            // Every value here differs from its default, so an option that is not
                            // read cannot go unnoticed.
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
                        with([](Expected& e) { e.particles = 50; }),
                        ignored("pso") + optionsLine},
        CommandLineCase{"CheckAccuracyConsumesAnOddWord",
                        {"-checkAccuracy", "maybe", "-particles", "5"},
                        with([](Expected& e) { e.particles = 5; }),
                        "\"-checkAccuracy maybe\": the value is not yes or no; -checkAccuracy keeps no\n"},
        CommandLineCase{
            "CheckAccuracyNoAfterYes", {"-checkAccuracy", "yes", "-checkAccuracy", "no"}, Expected{}},
        CommandLineCase{"MaxSatOfLettersKeepsDefault",
                        {"-maxSat", "high"},
                        Expected{},
                        "\"-maxSat high\": the value is not a number; -maxSat keeps 0.999\n"},
        CommandLineCase{"ParticlesOfLettersKeepTheValueBefore",
                        {"-particles", "8", "-particles", "abc"},
                        with([](Expected& e) { e.particles = 8; }),
                        "\"-particles abc\": the value is not a whole number; -particles keeps 8\n"},
        CommandLineCase{
            "LeadingNumberIsTaken", {"-particles", "12abc", "-maxTime", "7.5ms"}, with([](Expected& e) {
                // The number at the front of the word is used and the letters after it are dropped
                // without a note.
                e.particles = 12;
                e.maxTime = 7.5f;
            })},
        CommandLineCase{
            "NegativeValuesPassUnchanged", {"-particles", "-3", "-maxTime", "-1"}, with([](Expected& e) {
                e.particles = -3;
                e.maxTime = -1.0f;
            })},
        CommandLineCase{"OptionNamesAreCaseSensitive",
                        {"-Scene", "kitchen"},
                        Expected{},
                        ignored("-Scene") + ignored("kitchen") + optionsLine},
        CommandLineCase{
            "FlagsTakeNoValue", {"-bulletBB", "-particles", "8", "-startTest"}, with([](Expected& e) {
                // A flag must leave the next word alone: if -bulletBB took "-particles" as its
                // value, the count would stay at 20.
                e.bulletBB = true;
                e.particles = 8;
                e.startTest = true;
            })},
        CommandLineCase{
            "LaterOccurrenceWins", {"-scene", "a", "-scene", "b"}, with([](Expected& e) { e.scene = "b"; })},
        CommandLineCase{"UnknownWordsAreSkipped",
                        {"office", "--help", "-particles", "9"},
                        with([](Expected& e) { e.particles = 9; }),
                        ignored("office") + ignored("--help") + optionsLine},
        // A value-taking option as the last word has no value: it changes nothing and reads nothing beyond.
        CommandLineCase{"ValueOptionAsLastWordIsAbsent",
                        {"-particles", "7", "-scene"},
                        with([](Expected& e) { e.particles = 7; }),
                        "\"-scene\" has no value (it is the last word); -scene keeps \"office\"\n"},
        // A count reads decimal digits only; the fractions and the budget read as C's "%f" does.
        CommandLineCase{"EachOptionReadsItsOwnNumbers",
                        {"-particles", "1e3", "-repetitions", "0x10", "-maxTime", "0x10", "-maxSat", "1e-1"},
                        with([](Expected& e) {
                            // Reading stops at the first character that is not a digit: "1e3"
                            // gives 1, and below "0x10" gives 0.
                            e.particles = 1;
                            e.repetitions = 0;
                            // The same word "0x10" is a hexadecimal float here, hence 16 where the
                            // count got 0.
                            e.maxTime = 16.0f;
                            e.maxSat = 0.1f;
                        })},
        CommandLineCase{
            "WholeNumbersFitAnInt",
            {"-particles", "16777216", "-repetitions", "-2147483648", "-repetitions", "2147483648"},
            with([](Expected& e) {
                e.particles = 16777216;
                // The lowest int is taken. The second -repetitions is one above the highest int,
                // so it is refused with a note and this earlier value stays.
                e.repetitions = -2147483648;
            }),
            "\"-repetitions 2147483648\": the value is not a whole number from -2147483648 to "
            "2147483647; -repetitions keeps -2147483648\n"},
        CommandLineCase{"NumericOptionAsLastWordIsAbsent",
                        {"-maxTime"},
                        Expected{},
                        "\"-maxTime\" has no value (it is the last word); -maxTime keeps 40\n"}),
    [](const ::testing::TestParamInfo<CommandLineCase>& tc) { return tc.param.name; });

// A count beyond an int would wrap round into another (4294967297 into 1) and search with it; one above 2^24
// reaches the library's float as another count (2147483647 as 2^31, which leaves the swarm empty).
TEST(CommandLine, ParticleCountAboveTheMostTheSearchTakesIsRefusedAsTyped) {
    // Each pair holds the word as typed and the end of the message. 16777217 is the first count
    // refused. The row of nines fits no 64-bit integer, yet must get the same answer as a count
    // that does. "20000000abc" shows that the number in front decides, while the message still
    // quotes the whole word.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"16777217", "takes at most 16777216 particles"},
        {"2147483647", "takes at most 16777216 particles"},
        {"4294967297", "takes at most 16777216 particles"},
        {"99999999999999999999999", "takes at most 16777216 particles"},
        {"20000000abc", "takes at most 16777216 particles"},
        {"-3000000000", "needs at least 1 particle"},
    };
    for (const auto& [count, reason] : cases) {
        const char* argv[] = {"OrvaneOgreDemo", "-particles", count.c_str()};
        try {
            // Getting past this call means nothing was thrown. ADD_FAILURE records that and lets
            // the loop go on to the other counts.
            parseCommandLine(3, argv);
            ADD_FAILURE() << count << " was taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "\"-particles " + count + "\": the search " + reason);
        }
    }
}

// 0.999 has no exact float, so the default must be the float nearest to it; a neighbour one step
// away fails.
TEST(ExperimentParams, MaxSatDefaultIsTheNearestFloat) {
    EXPECT_EQ(_ExperimentParams().maxSat, static_cast<float>(0.999));
}

} // namespace
