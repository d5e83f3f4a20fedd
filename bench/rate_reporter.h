#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

// The benchmarks here measure against a baseline in the same run: a console reporter that
// keeps each run's items per second (the median's, when run with repetitions), so that
// the runs can be set against their baselines once all have run.
namespace bench {

class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // The name of a run's baseline; an empty name, or a run's own, sets it against nothing.
    using BaselineOf = std::function<std::string(const std::string& run)>;
    // A line per run that has a baseline: its rate, the ratio to the baseline's, and what
    // one item costs in baseline items.
    void printRatios(std::ostream& out, const std::string& title,
                     const BaselineOf& baselineOf) const;

private:
    // Items per second by run name.
    std::map<std::string, double> perSecond_;
};

// "group/measure" → "group/plain_copy": the usual baseline, a plain copy of a picture of
// the same size as the one a group draws.
std::string plainCopyOfGroup(const std::string& run);

// Runs the benchmarks the command line selects with a RateReporter, then hands it to
// report. Answers main's exit code.
int runBenchmarks(int argc, char** argv, const std::function<void(const RateReporter&)>& report);

// The same on an offscreen Qt application with the system's raster faces, for benchmarks
// of controls.
int runControlBenchmarks(int argc, char** argv,
                         const std::function<void(const RateReporter&)>& report);

// The usual case: controls whose runs each group sets against its own plain copy.
int runControlBenchmarksAgainstPlainCopies(int argc, char** argv);

} // namespace bench
