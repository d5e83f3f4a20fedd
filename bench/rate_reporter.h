#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// The benchmarks here measure against a baseline in the same run: a console reporter that
// keeps each run's counters (the median's, when run with repetitions), so that the runs
// can be set against their baselines once all have run.
namespace bench {

class RateReporter : public benchmark::ConsoleReporter {
public:
    explicit RateReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override;

    // A run's counter ("items_per_second", or one the benchmark set), by the run's name
    // without its options: "link_flood/9" for "link_flood/9/iterations:20000/real_time".
    std::optional<double> value(const std::string& run, const std::string& counter) const;

    // The counter of a run and of its baseline; when either did not run, nothing, after
    // one loud line on `out` that says which, so that a renamed run cannot drop its
    // ratio unseen.
    std::optional<std::pair<double, double>> against(std::ostream& out, const std::string& run,
                                                     const std::string& baseline,
                                                     const std::string& counter) const;

    // "  what: run 5, baseline 4, ratio 1.25", or the loud line.
    void printAgainst(std::ostream& out, const std::string& what, const std::string& run,
                      const std::string& baseline,
                      const std::string& counter = "items_per_second") const;

    // The name of a run's baseline; an empty name, or a run's own, sets it against nothing.
    using BaselineOf = std::function<std::string(const std::string& run)>;
    // A line per run that has a baseline: its rate, the ratio to the baseline's, and what
    // one item costs in baseline items.
    void printRatios(std::ostream& out, const std::string& title,
                     const BaselineOf& baselineOf) const;

private:
    // Counters by run name, then by counter name.
    std::map<std::string, std::map<std::string, double>> counters_;
};

// "group/measure" → "group/plain_copy": the usual baseline, a plain copy of a picture of
// the same size as the one a group draws.
std::string plainCopyOfGroup(const std::string& run);

// The console's options for a command line: colour as Google Benchmark's own console
// chooses it (--benchmark_color, by default only on a terminal), so that output to a file
// or a pipe is plain text; counters in columns.
benchmark::ConsoleReporter::OutputOptions consoleOptions(int argc, char** argv);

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
