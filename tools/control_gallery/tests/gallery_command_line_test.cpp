// The gallery's command line, and its one-line answer on a machine without a display,
// run as a person would run the program.
#include "tools/control_gallery/display_check.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace gallery {
namespace {

// -1 stays only if the run never sets it.
struct GalleryRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// GALLERY_PROGRAM is the built gallery's path. Failures here are non-fatal expectations, so a run
// that times out still returns whatever exit code and output the process left.
GalleryRun runGallery(const QStringList& args, const QProcessEnvironment& environment) {
    QProcess gallery;
    gallery.setProcessEnvironment(environment);
    gallery.start(GALLERY_PROGRAM, args);
    EXPECT_TRUE(gallery.waitForFinished(60000));
    EXPECT_EQ(gallery.exitStatus(), QProcess::NormalExit) << "the gallery crashed or aborted";
    return {gallery.exitCode(), QString::fromLocal8Bit(gallery.readAllStandardOutput()),
            QString::fromLocal8Bit(gallery.readAllStandardError())};
}

// No way to reach a display: none of the variables Qt would find one by.
QProcessEnvironment withoutDisplay() {
    // Starts from the test's own environment, so everything except the display variables stays as
    // the program would normally see it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With all three removed, missingDisplay finds nothing to open, as the empty case in
    // MissingDisplayTest expects.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(name);
    }
    return environment;
}

// Help must succeed even without a display: main reads its arguments before it checks for one.
TEST(GalleryCommandLineTest, HelpPrintsTheUsageOnStandardOutputAndSucceeds) {
    for (const char* help : {"--help", "-h"}) {
        const GalleryRun run = runGallery({help}, withoutDisplay());
        EXPECT_EQ(run.exitCode, 0) << help;
        EXPECT_TRUE(run.out.startsWith("usage: ")) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains("--screenshot FILE"));
        EXPECT_EQ(run.err, "");
    }
}

// Nothing may reach standard output; the usage goes to standard error with exit code 2.
TEST(GalleryCommandLineTest, AnUnknownOptionPrintsTheUsageAsAnError) {
    const GalleryRun run = runGallery({"--colour"}, withoutDisplay());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.startsWith("usage: ")) << run.err.toStdString();
}

// Even a screenshot run needs a display. The answer must be exactly one line, ending in a newline,
// that names DISPLAY and suggests xvfb-run.
TEST(GalleryCommandLineTest, WithoutADisplaySaysInOneLineToRunItUnderXvfb) {
    const GalleryRun run = runGallery({"--screenshot", "never.png"}, withoutDisplay());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.endsWith('\n'));
    EXPECT_TRUE(run.err.contains("xvfb-run -a ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("DISPLAY")) << run.err.toStdString();
}

// The platforms Qt would try, and whether each finds what it needs.
TEST(MissingDisplayTest, FollowsThePlatformsQtWouldTry) {
    // QT_QPA_PLATFORM lists platforms separated by ';', with options after ':'. "xcb:nomitshm"
    // with DISPLAY opens; "xcb" with only WAYLAND_DISPLAY does not; "wayland;xcb" with DISPLAY
    // opens through its second entry; ";" names no platform and fails.
    const struct {
        std::map<std::string, std::string> environment;
        bool opens;
    } cases[] = {
        {{}, false},
        {{{"DISPLAY", ":0"}}, true},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, true},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, true},
        {{{"QT_QPA_PLATFORM", "xcb"}}, false},
        {{{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}}, false},
        {{{"QT_QPA_PLATFORM", "xcb:nomitshm"}, {"DISPLAY", ":1"}}, true},
        {{{"QT_QPA_PLATFORM", "wayland-egl"}, {"DISPLAY", ":1"}}, false},
        {{{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":1"}}, true},
        {{{"QT_QPA_PLATFORM", "xcb;offscreen"}}, true},
        {{{"QT_QPA_PLATFORM", ";"}}, false},
    };
    // The lookup answers an empty string for a missing name, as environmentVariable in main does
    // for an unset variable.
    for (const auto& [environment, opens] : cases) {
        const std::string missing = missingDisplay([&](const char* name) {
            const auto found = environment.find(name);
            return found == environment.end() ? std::string() : found->second;
        });
        // Lists the case's variables (in the map's alphabetical order) in the failure message.
        std::string described;
        for (const auto& [name, value] : environment) {
            described += name + "=" + value + " ";
        }
        EXPECT_EQ(missing.empty(), opens) << described << "-> " << missing;
    }
}

} // namespace
} // namespace gallery
