/*
 * Runs the built grabber as a child process in two setups. Under `xvfb-run` with a 640×400 screen,
 * the saved PNG must have exactly that size. With every display variable removed, the grabber must
 * exit 1, say so on stderr and write nothing.
 */
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct GrabRun {
    int exitCode = -1;
    QString errors;
    QImage picture;
};

// `program` is a wrapper command; the grabber and an output file in a temporary folder are
// appended to its arguments. The run gets up to 120 seconds, and the picture is null when no file
// was written.
GrabRun runGrabber(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& environment) {
    // The folder is removed when this function returns, so the image is loaded before that.
    QTemporaryDir folder;
    EXPECT_TRUE(folder.isValid());
    const QString file = folder.filePath("screen.png");
    QProcess grabber;
    grabber.setProcessEnvironment(environment);
    grabber.start(program, arguments + QStringList{SCREEN_GRAB_PROGRAM, file});
    EXPECT_TRUE(grabber.waitForFinished(120000));
    return GrabRun{grabber.exitCode(), QString::fromLocal8Bit(grabber.readAllStandardError()),
                   QImage(file)};
}

TEST(ScreenGrab, SavesTheWholeScreenOfTheDisplay) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    // `-a` picks a free server number. The 640×400 size lets the test check that the whole screen
    // was saved.
    const GrabRun run = runGrabber("xvfb-run", {"-a", "-s", "-screen 0 640x400x24"}, environment);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.picture.size(), QSize(640, 400));
}

TEST(ScreenGrab, WithoutADisplaySaysSoAndFails) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    // `env` with no options just runs the grabber under the stripped environment.
    const GrabRun run = runGrabber("env", {}, environment);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains("cannot open a display")) << run.errors.toStdString();
    EXPECT_TRUE(run.picture.isNull());
}

} // namespace
