#pragma once

// Control of the processor clock for OrvaneTests. The test program defines clock() itself (see
// tests/Orvane/FakeClock.cpp), which takes precedence over the C library's for the whole process,
// libOrvane included. Without a live FakeClock, clock() reports the real processor time; while one
// is alive, clock() returns the fake's reading, so that budgets and stopwatch laps are exact and do
// not depend on the machine's speed.

#include <ctime>

namespace orvane_test {

class FakeClock {
public:
    // Starts at `ticks` (1 tick = 1 µs of processor time, as clock() on this platform).
    explicit FakeClock(std::clock_t ticks = 1000);
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void set(std::clock_t ticks);
    void advance(std::clock_t ticks);
    // Advances by `ticks` automatically after every reading (0 turns it off).
    void advancePerReading(std::clock_t ticks);
    std::clock_t now() const;
    // Readings of clock() since this fake was made.
    long readings() const;
};

} // namespace orvane_test
