/*
 * Keeps a map of named timing records and turns clock readings into lap statistics. Starting a
 * timer stores a raw reading in its record; stopping or pausing takes a second reading, converts
 * the difference to seconds and folds it into the same record, which the getters and reports then
 * read. A mode with a clock must be set before the first start, because a new object begins in the
 * mode without one.
 */
#include "Stopwatch.h"

#include <cstdio>
#include <ctime>
#include <sstream>
#include <sys/time.h>

namespace {

// Being noreturn lets callers such as take_time end on this call without a return value.
[[noreturn]] void fail(const char* message) {
    throw StopwatchException{message};
}

} // namespace

Stopwatch::Stopwatch() : records(new std::map<std::string, PerformanceData>()) {}

// The map is copied in depth, so timers started in the copy leave the source's records untouched.
Stopwatch::Stopwatch(const Stopwatch& other)
    : mode(other.mode), records(new std::map<std::string, PerformanceData>(*other.records)),
      active(other.active) {}

Stopwatch& Stopwatch::operator=(const Stopwatch& other) {
    if (this != &other) {
        mode = other.mode;
        *records = *other.records;
        active = other.active;
    }
    return *this;
}

Stopwatch::~Stopwatch() = default;

void Stopwatch::turn_on() {
    std::fputs("Stopwatch active.\n", stdout);
    std::fflush(stdout);
    active = true;
}

void Stopwatch::turn_off() {
    std::fputs("Stopwatch inactive.\n", stdout);
    std::fflush(stdout);
    active = false;
}

long double Stopwatch::take_time() const {
    if (mode == STOPWATCH_CPU_TIME) {
        return static_cast<long double>(static_cast<unsigned long>(std::clock()));
    }
    if (mode == STOPWATCH_REAL_TIME) {
        timeval tv;
        gettimeofday(&tv, nullptr);
        return static_cast<long double>(tv.tv_sec) + static_cast<long double>(tv.tv_usec) / 1000000.0L;
    }
    fail("Clock not initialized to a time taking mode!");
}

long double Stopwatch::elapsed_seconds(long double reading, long double start) const {
    long double h = reading - start;
    // Only processor readings are in ticks: 500000 to 2000000 gives 1500000, hence 1.5 seconds.
    // Both readings must come from the same mode, since the start reading carries no unit of its
    // own.
    if (mode == STOPWATCH_CPU_TIME) {
        h /= 1000000.0L;
    }
    return h;
}

Stopwatch::PerformanceData& Stopwatch::lookup(const std::string& name) {
    auto it = records->find(name);
    // Uses find rather than operator[], so an unknown name throws instead of quietly adding an
    // empty record.
    if (it == records->end()) {
        fail("Performance not initialized.");
    }
    return it->second;
}

bool Stopwatch::performance_exists(const std::string& name) const {
    return records->find(name) != records->end();
}

void Stopwatch::start(const std::string& name) {
    if (!active) {
        return;
    }
    PerformanceData& d = (*records)[name];
    // Read after the record is found or created, so that work is not counted in the lap.
    d.start_time = take_time();
    // A resumed timer keeps its earlier segments: 2 s, pause, start, 3 s, pause leaves last_time
    // at 5.
    if (!d.paused) {
        d.last_time = 0;
    }
    d.paused = false;
}

void Stopwatch::stop(const std::string& name) {
    if (!active) {
        return;
    }
    // Read before the lookup, so the map search does not lengthen the lap.
    const long double reading = take_time();
    PerformanceData& d = lookup(name);
    d.stops += 1;
    const long double h = elapsed_seconds(reading, d.start_time);
    d.last_time = h;
    if (h >= d.max_time) {
        d.max_time = h;
    }
    // Without the zero test a first lap of 4 s would fail 4 <= 0 and the minimum would stay 0.
    if (h <= d.min_time || d.min_time == 0) {
        d.min_time = h;
    }
    d.total_time += h;
}

void Stopwatch::pause(const std::string& name) {
    if (!active) {
        return;
    }
    const long double reading = take_time();
    PerformanceData& d = lookup(name);
    const long double seg = elapsed_seconds(reading, d.start_time);
    d.last_time += seg;
    d.total_time += seg;
    d.paused = true;
}

void Stopwatch::reset(const std::string& name) {
    if (!active) {
        return;
    }
    // The start reading is cleared too, so start must run again before stop or pause.
    lookup(name) = PerformanceData();
}

void Stopwatch::reset_all() {
    if (!active) {
        return;
    }
    for (auto& entry : *records) {
        entry.second = PerformanceData();
    }
}

void Stopwatch::report(const std::string& name, std::ostream& os) {
    if (!active) {
        return;
    }
    const PerformanceData& d = lookup(name);
    // The fixed part matches the 22 characters of the title's prefix; a name of 4 letters gives a
    // rule of 26.
    const std::string rule = "======================" + std::string(name.size(), '=');
    std::ostringstream stops;
    stops << d.stops;
    os << std::endl;
    os << rule << std::endl;
    os << "Tracking performance: " << name << std::endl;
    os << rule << std::endl;
    os << "  *  Avg. time " << d.total_time / d.stops << " sec" << std::endl;
    os << "  *  Min. time " << d.min_time << " sec" << std::endl;
    os << "  *  Max. time " << d.max_time << " sec" << std::endl;
    os << "  *  Tot. time " << d.total_time << " sec" << std::endl;
    os << "  *  Stops " << stops.str() << std::endl;
    os << std::endl;
}

void Stopwatch::report_all(std::ostream& os) {
    if (!active) {
        return;
    }
    // The map is ordered by key, so blocks come out sorted by name, not by starting order.
    for (const auto& entry : *records) {
        report(entry.first, os);
    }
}

long double Stopwatch::get_time_so_far(const std::string& name) {
    const PerformanceData& d = lookup(name);
    // A pause does not freeze this value, which keeps growing from the last start.
    return elapsed_seconds(take_time(), d.start_time);
}

long double Stopwatch::get_total_time(const std::string& name) {
    return lookup(name).total_time;
}

long double Stopwatch::get_average_time(const std::string& name) {
    const PerformanceData& d = lookup(name);
    return d.total_time / d.stops;
}

long double Stopwatch::get_min_time(const std::string& name) {
    return lookup(name).min_time;
}

long double Stopwatch::get_max_time(const std::string& name) {
    return lookup(name).max_time;
}

long double Stopwatch::get_last_time(const std::string& name) {
    return lookup(name).last_time;
}
