/*
 * A console reporter that prints Google Benchmark's usual table and also keeps each run's counters
 * by name, so that runs can be compared once all have finished. ReportRuns fills a map from run
 * name to counter values. value reads one counter from that map, and against pairs a run's counter
 * with its baseline's. printAgainst and printRatios format those pairs. runBenchmarks reads the
 * colour choice before Initialize, runs the benchmarks into the reporter, hands it to the caller's
 * report, then calls Shutdown.
 */
#include "bench/rate_reporter.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace bench {
namespace {

constexpr std::string_view kPerSecond = "items_per_second";

// The key leaves out the run name's other parts, such as iterations or real time, so callers look
// runs up as "function/args".
std::string nameWithoutOptions(const benchmark::BenchmarkReporter::Run& run) {
    const auto& name = run.run_name;
    return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
}

// As Google Benchmark reads its flag: "auto" colours a terminal that is not a dumb one;
// false, no, off, 0, f and n are plain; anything else colours.
bool colourWanted(std::string value) {
    // Lower-cased first, so "AUTO" or "Off" match the same as "auto" or "off".
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (value == "auto") {
        const char* term = std::getenv("TERM");
        // Colours only when stdout is a terminal and TERM is set and is not "dumb".
        return ::isatty(STDOUT_FILENO) != 0 && term != nullptr && std::string_view(term) != "dumb";
    }
    return !(value == "false" || value == "no" || value == "off" || value == "0" || value == "f" ||
             value == "n");
}

} // namespace

void RateReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // With repetitions the median comes after the single runs and replaces them.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        // Mean and stddev aggregates and failed runs are skipped. A later median writes over the
        // same keys its single runs filled.
        if ((run.run_type == Run::RT_Iteration || median) && !run.error_occurred) {
            // operator[] creates the entry on a run's first report.
            auto& counters = counters_[nameWithoutOptions(run)];
            for (const auto& [counter, value] : run.counters) {
                counters[counter] = value.value;
            }
        }
    }
}

std::optional<double> RateReporter::value(const std::string& run,
                                          const std::string& counter) const {
    const auto found = counters_.find(run);
    if (found == counters_.end()) {
        return std::nullopt;
    }
    const auto value = found->second.find(counter);
    // Empty when the run exists but never set this counter.
    return value == found->second.end() ? std::nullopt : std::optional(value->second);
}

std::optional<std::pair<double, double>> RateReporter::against(std::ostream& out,
                                                               const std::string& run,
                                                               const std::string& baseline,
                                                               const std::string& counter) const {
    const auto measured = value(run, counter);
    const auto base = value(baseline, counter);
    if (measured && base) {
        return std::pair(*measured, *base);
    }
    // Picks which of the two is missing, so the line tells the reader what to look for.
    const std::string missing = !measured && !base
                                    ? "neither it nor its baseline " + baseline + " ran"
                                : !measured ? "it did not run"
                                            : "its baseline " + baseline + " did not run";
    out << "*** NO RATIO for " << run << " (" << counter << "): " << missing
        << " (filtered out, failed, or renamed)\n";
    return std::nullopt;
}

void RateReporter::printAgainst(std::ostream& out, const std::string& what, const std::string& run,
                                const std::string& baseline, const std::string& counter) const {
    if (const auto figures = against(out, run, baseline, counter)) {
        const auto [measured, base] = *figures;
        out << "  " << what << ": " << run << " " << measured << ", " << baseline << " " << base;
        // The ratio is left off when the baseline is zero, and the two figures still print.
        if (base != 0) {
            out << ", ratio " << measured / base;
        }
        out << "\n";
    }
}

void RateReporter::printRatios(std::ostream& out, const std::string& title,
                               const BaselineOf& baselineOf) const {
    out << "\n" << title << "\n";
    for (const auto& [name, counters] : counters_) {
        const std::string baseline = baselineOf(name);
        // Skips runs with no baseline, runs that are their own baseline, and runs without
        // items_per_second.
        if (baseline.empty() || baseline == name || !counters.contains(std::string(kPerSecond))) {
            continue;
        }
        const auto figures = against(out, name, baseline, std::string(kPerSecond));
        // Non-positive rates are dropped so neither division below can be by zero. For example, a
        // rate of 5 against 4 prints ratio 1.25 and "one costs 0.8".
        if (!figures || figures->first <= 0 || figures->second <= 0) {
            continue;
        }
        const auto [rate, base] = *figures;
        out << "  " << name << ": " << rate << " per second, ratio " << rate / base
            << " (one costs " << base / rate << " of " << baseline << ")\n";
    }
}

std::string plainCopyOfGroup(const std::string& run) {
    const size_t slash = run.rfind('/');
    // "grp/measure" becomes "grp/plain_copy". A name with no slash gives an empty string, which
    // printRatios treats as having no baseline.
    return slash == std::string::npos ? std::string() : run.substr(0, slash + 1) + "plain_copy";
}

benchmark::ConsoleReporter::OutputOptions consoleOptions(int argc, char** argv) {
    constexpr std::string_view kFlag = "--benchmark_color=";
    std::string colour = "auto";
    for (int arg = 1; arg < argc; ++arg) {
        // Each match overwrites the last, so the last --benchmark_color on the line wins.
        if (std::string_view(argv[arg]).starts_with(kFlag)) {
            colour = argv[arg] + kFlag.size();
        }
    }
    return colourWanted(colour) ? benchmark::ConsoleReporter::OO_ColorTabular
                                : benchmark::ConsoleReporter::OO_Tabular;
}

int runBenchmarks(int argc, char** argv, const std::function<void(const RateReporter&)>& report) {
    // Read before Initialize takes the benchmark's own flags off the command line.
    RateReporter reporter(consoleOptions(argc, argv));
    benchmark::Initialize(&argc, argv);
    // Exits with 1 before running anything when an argument is left that Initialize did not
    // consume.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    report(reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
