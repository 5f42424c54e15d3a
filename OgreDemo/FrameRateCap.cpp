/*
 * Ends each frame against a stored deadline: an early frame waits for it, a late one sets a new
 * deadline from its own end.
 */
#include "FrameRateCap.h"

#include <thread>
#include <utility>

FrameRateCap::FrameRateCap(double framesPerSecond, std::function<Clock::time_point()> clock,
                           std::function<void(Clock::time_point)> wait)
    : framePeriod(
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond))),
      now(std::move(clock)), waitUntil(std::move(wait)) {
    if (!waitUntil)
        waitUntil = [](Clock::time_point until) { std::this_thread::sleep_until(until); };
}

bool FrameRateCap::frameEnded(const Ogre::FrameEvent&) {
    const Clock::time_point end = now();
    if (started && end < nextEnd) {
        waitUntil(nextEnd);
        // Counts from the deadline, not the wake-up, so oversleep never accumulates: with a 20 ms
        // period, 100 gives 120 even after waking at 101.
        nextEnd += framePeriod;
    } else {
        nextEnd = end + framePeriod;
    }
    started = true;
    return true;
}
