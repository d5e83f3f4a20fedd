/*
 * Parses the command line to choose one window (the control gallery, the display controls, the
 * analyzer in its wide or design layout, the decoder or the settings panel), then checks that a
 * display can be reached before Qt is set up. It then either runs the window's event loop or, with
 * --screenshot, shows the window once, lets it paint and saves it as a PNG. The analyzer and
 * display windows start their made-up feed when run by hand, but are staged with fixed frames for
 * a screenshot so that the picture comes out the same on every run.
 */
#include "tools/control_gallery/analyzer_window.h"
#include "tools/control_gallery/channel_windows.h"
#include "tools/control_gallery/display_check.h"
#include "tools/control_gallery/display_window.h"
#include "tools/control_gallery/gallery_window.h"

#include "platform/ui/application.h"

#include <QApplication>
#include <QPixmap>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Serves both --help (standard output, exit 0) and an unknown option (standard error, exit 2); the
// command-line tests check the "usage: " prefix and the "--screenshot FILE" text.
void printUsage(std::FILE* stream, const char* program) {
    std::fprintf(stream,
                 "usage: %s [--indicators | --analyzer | --analyzer-normal | --decoder | "
                 "--settings] [--screenshot FILE]\n",
                 program);
}

// Adapts getenv to the lookup that missingDisplay takes: an unset variable answers an empty
// string, so an unset variable and one set to "" look the same to it.
std::string environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : value;
}

// SetMainForm comes first in both branches. For a screenshot, Show followed by ProcessMessages
// lets the form paint before grab takes its picture. A failed save gives exit code 1; otherwise
// Run's result becomes the exit code.
int showOrSave(ui::Application& application, ui::Form& form, const char* screenshot) {
    application.SetMainForm(&form);
    if (screenshot == nullptr) {
        return application.Run();
    }
    form.Show();
    application.ProcessMessages();
    if (!form.grab().save(QString::fromLocal8Bit(screenshot), "PNG")) {
        std::fprintf(stderr, "cannot save %s\n", screenshot);
        return 1;
    }
    return 0;
}

} // namespace

// control_gallery [--indicators | --analyzer | --analyzer-normal | --decoder | --settings]
// [--screenshot FILE]: shows the gallery of controls, or with --indicators the display
// controls at work on made-up signals, with --analyzer the analyzer window in its wide
// layout on made-up frames (--analyzer-normal: its design layout), with --decoder the
// decoder window with decoded text, with --settings the settings panel; with --screenshot
// it saves a PNG of the window and exits.
int main(int argc, char* argv[]) {
    bool indicators = false;
    bool analyzer = false;
    // Only --analyzer-normal clears this, and the last analyzer option given decides:
    // "--analyzer-normal --analyzer" ends with the wide layout.
    bool extended = true;
    bool decoder = false;
    bool settings = false;
    const char* screenshot = nullptr;
    // Options may be combined; the checks after the loop pick one window in a fixed order
    // (analyzer, decoder, settings, gallery, indicators), so "--decoder --settings" shows the
    // decoder.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--indicators") == 0) {
            indicators = true;
        } else if (std::strcmp(argv[i], "--analyzer") == 0 ||
                   std::strcmp(argv[i], "--analyzer-normal") == 0) {
            analyzer = true;
            extended = std::strcmp(argv[i], "--analyzer") == 0;
        } else if (std::strcmp(argv[i], "--decoder") == 0) {
            decoder = true;
        } else if (std::strcmp(argv[i], "--settings") == 0) {
            settings = true;
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            printUsage(stdout, argv[0]);
            return 0;
        } else {
            printUsage(stderr, argv[0]);
            return 2;
        }
    }
    // Runs before the QApplication is built, so a machine without a display gets this one line and
    // exit code 1 from the program itself.
    if (const std::string missing = gallery::missingDisplay(environmentVariable);
        !missing.empty()) {
        std::fprintf(stderr,
                     "%s: cannot open a display (%s); on a machine without one run it as "
                     "xvfb-run -a %s --screenshot FILE\n",
                     argv[0], missing.c_str(), argv[0]);
        return 1;
    }
    ui::keepScaleFactorOne();
    // Declared before the windows made below, so it outlives them and is destroyed only after they
    // are.
    QApplication qtApplication(argc, argv);
    ui::Application application;
    application.SetTitle(gallery::kTitle);
    if (analyzer) {
        gallery::AnalyzerWindow window = gallery::makeAnalyzerWindow(extended);
        if (screenshot != nullptr) {
            // Staged frames instead of the running feed keep the screenshot the same from run to
            // run.
            gallery::stageAnalyzerForScreenshot(window);
        } else {
            window.feed->start();
        }
        return showOrSave(application, *window.form, screenshot);
    }
    if (decoder) {
        const auto window = gallery::makeDecoderWindow();
        return showOrSave(application, *window, screenshot);
    }
    if (settings) {
        const auto window = gallery::makeSettingsWindow();
        return showOrSave(application, *window, screenshot);
    }
    // With no window option given, the gallery is shown; --indicators alone reaches the display
    // window below.
    if (!indicators) {
        gallery::GalleryWindow window = gallery::makeGalleryWindow();
        return showOrSave(application, *window.form, screenshot);
    }
    gallery::DisplayWindow window = gallery::makeDisplayWindow();
    if (screenshot != nullptr) {
        gallery::stageForScreenshot(window);
    } else {
        window.feed->start();
    }
    return showOrSave(application, *window.form, screenshot);
}
