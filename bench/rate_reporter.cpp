#include "bench/rate_reporter.h"

namespace bench {

void RateReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // With repetitions the median comes after the single runs and replaces them.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if ((run.run_type == Run::RT_Iteration || median) && !run.error_occurred) {
            const auto rate = run.counters.find("items_per_second");
            if (rate != run.counters.end()) {
                perSecond_[run.run_name.function_name] = rate->second.value;
            }
        }
    }
}

void RateReporter::printRatios(std::ostream& out, const std::string& title,
                               const BaselineOf& baselineOf) const {
    out << "\n" << title << "\n";
    for (const auto& [name, rate] : perSecond_) {
        const std::string baseline = baselineOf(name);
        const auto base = perSecond_.find(baseline);
        if (baseline == name || base == perSecond_.end() || base->second <= 0 || rate <= 0) {
            continue;
        }
        out << "  " << name << ": " << rate << " per second, ratio " << rate / base->second
            << " (one costs " << base->second / rate << " of " << baseline << ")\n";
    }
}

std::string plainCopyOfGroup(const std::string& run) {
    const size_t slash = run.rfind('/');
    return slash == std::string::npos ? std::string() : run.substr(0, slash + 1) + "plain_copy";
}

int runBenchmarks(int argc, char** argv, const std::function<void(const RateReporter&)>& report) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    report(reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
