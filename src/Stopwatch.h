#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>

// The time source of a Stopwatch; the values are what callers pass.
enum StopwatchMode : int {
    STOPWATCH_NONE = 0,      // every reading fails
    STOPWATCH_CPU_TIME = 1,  // processor time, clock(): readings in clock ticks (1000000 per second)
    STOPWATCH_REAL_TIME = 2, // wall-clock time, gettimeofday(): readings in seconds
};

// The one failure of a Stopwatch, thrown by value. Messages: "Clock not initialized to a time taking
// mode!" (a clock reading in a mode other than 1 or 2) and "Performance not initialized." (a timer
// name without a record).
class StopwatchException {
public:
    std::string message;
};

// Named timers with lap statistics. A timer comes into being when it is first started; records are
// never removed. Every time returned is in seconds. While the stopwatch is inactive (turn_off),
// start, stop, pause, reset, reset_all, report and report_all do nothing; the getters always work.
// Not thread-safe.
class Stopwatch {
public:
    struct PerformanceData {
        long double start_time = 0; // reading of the last start, in the mode's own unit
        long double total_time = 0; // sum of all laps and paused segments
        long double min_time = 0;   // shortest lap; 0 means none yet
        long double max_time = 0;   // longest lap
        long double last_time = 0;  // the last lap, or the paused segments of the current one
        bool paused = false;        // paused since the last start
        int stops = 0;              // laps ended by stop
    };

    StopwatchMode mode = STOPWATCH_NONE;
    std::unique_ptr<std::map<std::string, PerformanceData>> records;
    bool active = true;

    Stopwatch();
    Stopwatch(const Stopwatch& other);
    Stopwatch& operator=(const Stopwatch& other);
    ~Stopwatch();

    void set_mode(StopwatchMode newMode) { mode = newMode; }
    // The mode by its number (0, 1 or 2); not checked: any other number makes every reading fail.
    void set_mode(int newMode) { mode = static_cast<StopwatchMode>(newMode); }
    // Print "Stopwatch active." / "Stopwatch inactive." on standard output every time they are called.
    void turn_on();
    void turn_off();

    bool performance_exists(const std::string& name) const;

    // Creates the record on first use, then reads the clock (so in mode 0 the new record stays behind
    // the exception). Resuming a paused timer keeps its last_time.
    void start(const std::string& name);
    // Ends a lap measured from the last start (a second stop measures a longer lap from the same start).
    void stop(const std::string& name);
    // Adds the time since the last start to last_time and total_time and marks the timer paused.
    void pause(const std::string& name);
    // Zeroes the record; it stays.
    void reset(const std::string& name);
    void reset_all();
    // Writes the timer's statistics block (title, rules as long as the title, averages, stops).
    void report(const std::string& name, std::ostream& os);
    void report_all(std::ostream& os);

    // Seconds since the last start; the name is looked up before the clock is read.
    long double get_time_so_far(const std::string& name);
    long double get_total_time(const std::string& name);
    // total_time / stops: infinite or NaN for a timer never stopped.
    long double get_average_time(const std::string& name);
    long double get_min_time(const std::string& name);
    long double get_max_time(const std::string& name);
    long double get_last_time(const std::string& name);

private:
    // A reading in the mode's unit (clock ticks or seconds).
    long double take_time() const;
    // Reading minus start, converted to seconds.
    long double elapsed_seconds(long double reading, long double start) const;
    PerformanceData& lookup(const std::string& name);
};
