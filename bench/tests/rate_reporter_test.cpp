/*
 * Tests that the rate reporter keeps rates from benchmark runs handed to ReportRuns, looked up by
 * run name and counter, and prints ratios against baseline runs. Runs are built by hand rather
 * than measured, so each expected number is known in advance. Each test's reporter writes its
 * table to a string stream, not the console. A last test checks how the colour flag picks the
 * console layout.
 */
#include "bench/rate_reporter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Measured = benchmark::BenchmarkReporter::Run;

// One run with only the items_per_second counter; the tests expect it keyed as "function/args", or
// just the function when args is empty.
Measured run(const std::string& function, const std::string& args, double perSecond) {
    Measured made;
    made.run_name.function_name = function;
    made.run_name.args = args;
    made.run_name.time_type = "real_time";
    made.counters["items_per_second"] = perSecond;
    return made;
}

// An aggregate row such as "median" for a repeated function, with no args, so its key is the bare
// function name.
Measured aggregate(const std::string& function, const std::string& name, double perSecond) {
    Measured made = run(function, "", perSecond);
    made.run_type = Measured::RT_Aggregate;
    made.aggregate_name = name;
    return made;
}

class RateReporterTest : public testing::Test {
protected:
    RateReporterTest() : reporter_(benchmark::ConsoleReporter::OO_Tabular) {
        reporter_.SetOutputStream(&table_);
        reporter_.SetErrorStream(&table_);
    }

    // Declared before reporter_, so it is built first and outlives the reporter that writes to it.
    std::ostringstream table_;
    bench::RateReporter reporter_;
};

TEST_F(RateReporterTest, KeepsEachRunByItsNameWithoutOptionsAndTheMedianOverTheSingleRuns) {
    Measured failed = run("skipped", "", 1);
    failed.error_occurred = true;
    reporter_.ReportRuns({run("link_flood", "9", 700), failed});
    reporter_.ReportRuns({run("repeated", "", 10), run("repeated", "", 30)});
    reporter_.ReportRuns({aggregate("repeated", "mean", 20), aggregate("repeated", "median", 12),
                          aggregate("repeated", "stddev", 14), aggregate("repeated", "cv", 0.7)});

    EXPECT_EQ(reporter_.value("link_flood/9", "items_per_second"), 700);
    // 12 is the median aggregate, taken over the mean (20) and the single runs (10, 30).
    EXPECT_EQ(reporter_.value("repeated", "items_per_second"), 12);
    // The failed run stores no rate at all.
    EXPECT_EQ(reporter_.value("skipped", "items_per_second"), std::nullopt);
    EXPECT_EQ(reporter_.value("link_flood/9", "median_us"), std::nullopt);
}

TEST_F(RateReporterTest, ARunWhoseBaselineDidNotRunSaysSoInOneLoudLine) {
    reporter_.ReportRuns(
        {run("g/drawn", "", 100), run("g/plain_copy", "", 400), run("h/drawn", "", 50)});
    std::ostringstream out;
    // g/drawn over g/plain_copy is 100 / 400 = 0.25, so one drawn picture costs 4 copies; h/drawn
    // has no h/plain_copy, so it gets the NO RATIO line.
    reporter_.printRatios(out, "Against plain copies:", bench::plainCopyOfGroup);
    EXPECT_EQ(out.str(), "\nAgainst plain copies:\n"
                         "  g/drawn: 100 per second, ratio 0.25 (one costs 4 of g/plain_copy)\n"
                         "*** NO RATIO for h/drawn (items_per_second): its baseline h/plain_copy "
                         "did not run (filtered out, failed, or renamed)\n");

    std::ostringstream named;
    reporter_.printAgainst(named, "drawing", "g/drawn", "g/plain_copy");
    reporter_.printAgainst(named, "drawing", "g/renamed", "g/plain_copy");
    EXPECT_EQ(named.str(), "  drawing: g/drawn 100, g/plain_copy 400, ratio 0.25\n"
                           "*** NO RATIO for g/renamed (items_per_second): it did not run "
                           "(filtered out, failed, or renamed)\n");
}

TEST(ConsoleOptionsTest, TheColourFlagIsReadAsGoogleBenchmarkReadsIt) {
    const auto options = [](std::string flag) {
        char program[] = "bench";
        // argv needs a mutable char*; flag is a by-value copy that lives through the call.
        char* argv[] = {program, flag.data()};
        return bench::consoleOptions(2, argv);
    };
    EXPECT_EQ(options("--benchmark_color=false"), benchmark::ConsoleReporter::OO_Tabular);
    EXPECT_EQ(options("--benchmark_color=no"), benchmark::ConsoleReporter::OO_Tabular);
    EXPECT_EQ(options("--benchmark_color=0"), benchmark::ConsoleReporter::OO_Tabular);
    EXPECT_EQ(options("--benchmark_color=true"), benchmark::ConsoleReporter::OO_ColorTabular);
    EXPECT_EQ(options("--benchmark_color=Yes"), benchmark::ConsoleReporter::OO_ColorTabular);
}

} // namespace
