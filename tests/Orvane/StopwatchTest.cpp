/*
 * Checks a stopwatch that keeps one record per name, mostly by comparing its numbers and exact
 * error texts with values worked out by hand. Tests on the fixture run in CPU mode beside a fake
 * clock: each advance adds a known number of microseconds between start and stop, so laps have
 * exact lengths and nothing sleeps. The watch is not handed that clock, yet its readings follow
 * it. The plain tests build their own watch to look at the mode checks, the order of errors and a
 * real wall-clock reading.
 */
#include "Stopwatch.h"

#include "FakeClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

using orvane_test::FakeClock;

namespace {

// Runs `call` and returns the StopwatchException message it raised ("" when none).
std::string failure(const std::function<void()>& call) {
    // Just StopwatchException is turned into text; any other exception leaves this helper and
    // fails the calling test. A call that does not throw yields "", which differs from both
    // expected messages and so fails the comparison too.
    try {
        call();
    } catch (const StopwatchException& e) {
        return e.message;
    }
    return "";
}

// These are compared character for character, so a change of wording in the stopwatch has to be
// repeated here.
const char* const kModeError = "Clock not initialized to a time taking mode!";
const char* const kNameError = "Performance not initialized.";

class StopwatchCpu : public testing::Test {
protected:
    StopwatchCpu() { watch.set_mode(STOPWATCH_CPU_TIME); }
    FakeClock clock{5000000};
    Stopwatch watch;
};

} // namespace

TEST(Stopwatch, NewStopwatchIsInModeZeroAndStartLeavesTheRecordBehind) {
    Stopwatch watch;
    EXPECT_EQ(watch.mode, STOPWATCH_NONE);
    EXPECT_TRUE(watch.active);
    // The record is created before the clock is read, so the exception leaves it in place with a
    // total of 0.
    EXPECT_EQ(failure([&] { watch.start("find"); }), kModeError);
    EXPECT_TRUE(watch.performance_exists("find"));
    EXPECT_EQ(watch.get_total_time("find"), 0);
}

TEST(Stopwatch, ModeErrorComesBeforeTheNameCheck) {
    Stopwatch watch;
    EXPECT_EQ(failure([&] { watch.stop("never"); }), kModeError);
    EXPECT_EQ(failure([&] { watch.pause("never"); }), kModeError);
    // An out-of-range mode is accepted without an exception here; the error appears at the next
    // call that needs the clock.
    watch.set_mode(7);
    EXPECT_EQ(failure([&] { watch.stop("never"); }), kModeError);
    watch.set_mode(1);
    EXPECT_EQ(failure([&] { watch.stop("never"); }), kNameError);
    EXPECT_EQ(failure([&] { watch.pause("never"); }), kNameError);
}

TEST(Stopwatch, TimeSoFarLooksTheNameUpBeforeReadingTheClock) {
    Stopwatch watch;
    // The mode is still unset, yet the name error wins, the reverse of the order in stop and
    // pause.
    EXPECT_EQ(failure([&] { (void)watch.get_time_so_far("never"); }), kNameError);
    EXPECT_EQ(failure([&] { watch.start("find"); }), kModeError); // leaves the record behind
    EXPECT_EQ(failure([&] { (void)watch.get_time_so_far("find"); }), kModeError);
}

TEST(Stopwatch, EveryNamedOperationFailsOnAnUnknownName) {
    Stopwatch watch;
    watch.set_mode(STOPWATCH_CPU_TIME);
    // start is left out because it creates an unknown name instead of rejecting it.
    const std::function<void()> calls[] = {
        [&] { watch.reset("x"); },
        [&] { (void)watch.get_time_so_far("x"); },
        [&] { (void)watch.get_total_time("x"); },
        [&] { (void)watch.get_average_time("x"); },
        [&] { (void)watch.get_min_time("x"); },
        [&] { (void)watch.get_max_time("x"); },
        [&] { (void)watch.get_last_time("x"); },
        [&] {
            std::ostringstream os;
            watch.report("x", os);
        },
    };
    for (const auto& call : calls) {
        EXPECT_EQ(failure(call), kNameError);
    }
    // A lookup that inserts missing keys would have left "x" behind after the calls above.
    EXPECT_FALSE(watch.performance_exists("x"));
}

TEST_F(StopwatchCpu, ClockTicksAreMicroseconds) {
    watch.start("lap");
    clock.advance(100000);
    EXPECT_DOUBLE_EQ(static_cast<double>(watch.get_time_so_far("lap")), 0.1);
    clock.advance(150000);
    watch.stop("lap");
    // Reading the time so far does not restart the lap: 100000 + 150000 ticks give 0.25 s, not
    // 0.15.
    EXPECT_DOUBLE_EQ(static_cast<double>(watch.get_last_time("lap")), 0.25);
}

TEST_F(StopwatchCpu, LapStatistics) {
    // The longest lap comes second, so the last lap (2) differs from both minimum (1) and maximum
    // (3). The average is 6 / 3 = 2.
    for (int seconds : {1, 3, 2}) {
        watch.start("lap");
        clock.advance(seconds * 1000000);
        watch.stop("lap");
    }
    EXPECT_EQ(watch.get_min_time("lap"), 1);
    EXPECT_EQ(watch.get_max_time("lap"), 3);
    EXPECT_EQ(watch.get_total_time("lap"), 6);
    EXPECT_EQ(watch.get_last_time("lap"), 2);
    EXPECT_EQ(watch.get_average_time("lap"), 2);
    EXPECT_EQ((*watch.records)["lap"].stops, 3);
}

TEST_F(StopwatchCpu, SecondStopMeasuresFromTheSameStart) {
    watch.start("lap");
    clock.advance(1000000);
    watch.stop("lap");
    // stop leaves the start reading alone. The second stop therefore measures 2 s from the first
    // start, and the total becomes 1 + 2 = 3 with the first second counted twice.
    clock.advance(1000000);
    watch.stop("lap");
    EXPECT_EQ(watch.get_last_time("lap"), 2);
    EXPECT_EQ(watch.get_total_time("lap"), 3);
}

TEST_F(StopwatchCpu, PauseAndResumeKeepTheSegments) {
    watch.start("lap");
    clock.advance(2000000);
    // pause adds its 2 s segment to the total and sets the last time, but does not count as a
    // stop. The later stop adds 3 s, giving a total of 5 with one stop.
    watch.pause("lap");
    watch.start("lap");
    EXPECT_EQ(watch.get_last_time("lap"), 2);
    clock.advance(3000000);
    watch.stop("lap");
    EXPECT_EQ(watch.get_last_time("lap"), 3);
    EXPECT_EQ(watch.get_total_time("lap"), 5);
    EXPECT_EQ((*watch.records)["lap"].stops, 1);
}

TEST_F(StopwatchCpu, AverageOfATimerNeverStoppedIsNaN) {
    watch.start("lap");
    // No stop has been counted, so the average is 0 / 0 in floating point, and callers must expect
    // NaN rather than an exception.
    EXPECT_TRUE(std::isnan(static_cast<double>(watch.get_average_time("lap"))));
}

TEST_F(StopwatchCpu, ResetZeroesButKeepsTheRecord) {
    watch.start("a");
    watch.start("b");
    clock.advance(1000000);
    watch.stop("a");
    watch.stop("b");
    watch.reset("a");
    EXPECT_TRUE(watch.performance_exists("a"));
    EXPECT_EQ(watch.get_total_time("a"), 0);
    EXPECT_EQ(watch.get_total_time("b"), 1);
    watch.reset_all();
    // A removed record would make this call throw, so the zero also shows that reset_all keeps the
    // names.
    EXPECT_EQ(watch.get_total_time("b"), 0);
    EXPECT_EQ((*watch.records)["b"].stops, 0);
}

TEST_F(StopwatchCpu, InactiveStopwatchRecordsNothingButStillAnswers) {
    watch.start("lap");
    clock.advance(1000000);
    watch.stop("lap");
    // The on and off messages go to standard output, so capturing has to begin before the first
    // turn_off.
    testing::internal::CaptureStdout();
    watch.turn_off();
    watch.turn_off();
    watch.start("lap");
    clock.advance(5000000);
    watch.stop("lap");
    watch.start("other");
    // reset is ignored as well while the watch is off, which is why the last time below is still 1
    // and neither 0 nor 5.
    watch.reset("lap");
    std::ostringstream os;
    watch.report("lap", os);
    EXPECT_EQ(watch.get_last_time("lap"), 1);
    EXPECT_FALSE(watch.performance_exists("other"));
    EXPECT_EQ(os.str(), "");
    watch.turn_on();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Stopwatch inactive.\nStopwatch inactive.\nStopwatch active.\n");
    EXPECT_TRUE(watch.active);
}

TEST_F(StopwatchCpu, ReportLayout) {
    // Laps of 0.25 and 0.75 s, their sum 1 and their average 0.5 are exact in binary, so the
    // printed digits carry no rounding noise.
    watch.start("find");
    clock.advance(250000);
    watch.stop("find");
    watch.start("find");
    clock.advance(750000);
    watch.stop("find");
    std::ostringstream os;
    watch.report("find", os);
    const std::string rule(26, '=');
    EXPECT_EQ(os.str(), "\n" + rule + "\nTracking performance: find\n" + rule +
                            "\n"
                            "  *  Avg. time 0.5 sec\n"
                            "  *  Min. time 0.25 sec\n"
                            "  *  Max. time 0.75 sec\n"
                            "  *  Tot. time 1 sec\n"
                            "  *  Stops 2\n"
                            "\n");
}

TEST_F(StopwatchCpu, ReportAllGoesInNameOrder) {
    // "zeta" is started first, so a report in order of insertion would fail.
    for (const char* name : {"zeta", "alpha"}) {
        watch.start(name);
        watch.stop(name);
    }
    std::ostringstream os;
    watch.report_all(os);
    const std::string text = os.str();
    EXPECT_LT(text.find("Tracking performance: alpha"), text.find("Tracking performance: zeta"));
}

TEST(Stopwatch, WallClockModeReadsSeconds) {
    Stopwatch watch;
    watch.set_mode(STOPWATCH_REAL_TIME);
    watch.start("wall");
    // No fake clock exists here, so the elapsed time can only be bounded, not matched.
    const long double t = watch.get_time_so_far("wall");
    EXPECT_GE(t, 0);
    EXPECT_LT(t, 60); // seconds, not microseconds
    // The start reading is seconds since the epoch.
    EXPECT_GT((*watch.records)["wall"].start_time, 1.0e9L);
}
