#include "FrameRateCap.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using Clock = FrameRateCap::Clock;
using std::chrono::milliseconds;

// A cap on a clock that only the test moves; a wait moves it to the wait's end.
struct CapOnFakeClock {
    Clock::time_point origin = Clock::time_point() + std::chrono::hours(1);
    Clock::time_point t = origin;
    std::vector<Clock::duration> waitedTo; // ends of the waits, from the origin
    FrameRateCap cap{50, [this] { return t; },
                     [this](Clock::time_point until) {
                         waitedTo.push_back(until - origin);
                         t = until;
                     }};

    // A frame whose work takes `work`, then its end.
    void frame(Clock::duration work) {
        t += work;
        cap.frameEnded(Ogre::FrameEvent());
    }
    Clock::duration elapsed() const { return t - origin; }
};

TEST(FrameRateCap, FastFramesWaitForTheirPeriodOnAFixedCadence) {
    CapOnFakeClock c;
    EXPECT_EQ(c.cap.period(), milliseconds(20));
    c.frame(milliseconds(1)); // the first frame has no previous end to wait from
    EXPECT_TRUE(c.waitedTo.empty());
    c.frame(milliseconds(2));
    c.frame(milliseconds(7));
    c.frame(milliseconds(19));
    // Each wait ends one period after the previous frame's end: no drift by the frames' own work.
    EXPECT_EQ(c.waitedTo,
              (std::vector<Clock::duration>{milliseconds(21), milliseconds(41), milliseconds(61)}));
    EXPECT_EQ(c.elapsed(), milliseconds(61));
}

TEST(FrameRateCap, ASlowFrameDoesNotWaitAndIsNotMadeUpFor) {
    CapOnFakeClock c;
    c.frame(milliseconds(1));
    c.frame(milliseconds(45)); // ends at 46 ms, past its period
    EXPECT_TRUE(c.waitedTo.empty());
    c.frame(milliseconds(1)); // a new period from 46 ms, not two quick frames to catch up
    EXPECT_EQ(c.waitedTo, std::vector<Clock::duration>{milliseconds(66)});
    // A frame that takes exactly its period does not wait either.
    c.frame(milliseconds(20));
    EXPECT_EQ(c.waitedTo.size(), 1u);
}

} // namespace
