/*
 * Starts a Qt application for benchmarks that draw controls, then runs the registered benchmarks
 * on the full command line and passes the report callback through. The second entry point uses the
 * same setup and compares each run against a plain copy of the same size, as named by
 * plainCopyOfGroup.
 */
#include "bench/rate_reporter.h"

#include "display/system_resources.h"
#include "platform/ui/system_fonts.h"

#include <QApplication>
#include <QtGlobal>

#include <iostream>

namespace bench {

int runControlBenchmarks(int argc, char** argv,
                         const std::function<void(const RateReporter&)>& report) {
    // A platform the caller sets is kept; otherwise the offscreen one lets the controls draw
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Qt sees only the program's name: the rest of the command line is the benchmark's.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    display::installResources();
    // Held until runBenchmarks returns, so the fonts stay in place for every run.
    const ui::SystemFonts fonts;
    return runBenchmarks(argc, argv, report);
}

int runControlBenchmarksAgainstPlainCopies(int argc, char** argv) {
    return runControlBenchmarks(argc, argv, [](const RateReporter& reporter) {
        reporter.printRatios(
            std::cout,
            "Frames per second against a plain copy of the same size, same run:", plainCopyOfGroup);
    });
}

} // namespace bench
