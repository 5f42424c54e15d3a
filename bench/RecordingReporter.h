#pragma once

// A console reporter that also keeps each run's processor time per iteration, keyed by the
// benchmark's name, so that a benchmark's main can print its comparison table after the runs.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace OrvaneBench {

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Nanoseconds per iteration by benchmark name.
    std::map<std::string, double> nanoseconds;

    // toNanoseconds: what one unit of the runs' time unit is in nanoseconds (1e6 for benchmarks
    // timed in milliseconds).
    explicit RecordingReporter(double toNanoseconds = 1.0) : toNanoseconds_(toNanoseconds) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            nanoseconds[run.benchmark_name()] = run.GetAdjustedCPUTime() * toNanoseconds_;
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    double toNanoseconds_;
};

} // namespace OrvaneBench
