/*
 * While a FakeClock lives, clock() reads file-wide state that its methods change, and otherwise
 * process CPU time; instances share that state, so keep one alive at a time.
 */
#include "FakeClock.h"

#include <time.h>

namespace {

bool g_fake = false;
std::clock_t g_now = 0;
std::clock_t g_step = 0;
long g_readings = 0;

} // namespace

// Replaces the C library's clock() in this test program (see FakeClock.h).
extern "C" std::clock_t clock() noexcept {
    if (!g_fake) {
        timespec ts;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        // POSIX fixes CLOCKS_PER_SEC at 1000000, so ticks are microseconds: 2 s and 1999 ns give
        // 2000001.
        return static_cast<std::clock_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
    }
    ++g_readings;
    const std::clock_t reading = g_now;
    // Stepping after the reading is taken makes calls from 0 with step 10 return 0, 10, 20.
    g_now += g_step;
    return reading;
}

namespace orvane_test {

FakeClock::FakeClock(std::clock_t ticks) {
    g_fake = true;
    g_now = ticks;
    g_step = 0;
    g_readings = 0;
}

FakeClock::~FakeClock() {
    g_fake = false;
}

void FakeClock::set(std::clock_t ticks) {
    g_now = ticks;
}

void FakeClock::advance(std::clock_t ticks) {
    g_now += ticks;
}

void FakeClock::advancePerReading(std::clock_t ticks) {
    g_step = ticks;
}

std::clock_t FakeClock::now() const {
    return g_now;
}

long FakeClock::readings() const {
    return g_readings;
}

} // namespace orvane_test
