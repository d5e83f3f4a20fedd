/*
 * Runs the built program as a child process in a scratch folder and checks its exit code and the
 * boxes it reports. The fixture points the runtime and config folders into the scratch folder and
 * has message boxes and beeps written to boxes.txt instead of shown. run starts the program with
 * that environment and gives -1 for a crash, or for a run over a minute, which it kills. One case
 * holds the single-instance lock first so the program finds itself already running. The other
 * starts it under a virtual X server with 8-bit colour.
 */
#include "workstation/program/pellor_me.h"

#include "platform/core/paths.h"
#include "platform/core/single_instance.h"
#include "platform/core/testing/scratch_folder.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace workstation {
namespace {

using platform::testing::readBytes;

// The program run as a process in folders of its own, its boxes and beeps written to a
// file instead of shown.
class PellorMEProcess : public ::testing::Test {
protected:
    PellorMEProcess() {
        std::filesystem::create_directories(folder_ / "run");
        // A runtime folder other users can read is rejected, so only the owner gets access.
        std::filesystem::permissions(folder_ / "run", std::filesystem::perms::owner_all);
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert("XDG_RUNTIME_DIR", QString::fromStdString((folder_ / "run").string()));
        environment_.insert("XDG_CONFIG_HOME",
                            QString::fromStdString((folder_ / "config").string()));
        environment_.insert("SORVENTA_PROGRAM_DIR", QString::fromStdString(folder_.string()));
        environment_.insert("SORVENTA_MESSAGE_BOX_LOG",
                            QString::fromStdString((folder_ / "boxes.txt").string()));
    }

    // Answers the exit code; -1 when the program did not end by itself.
    int run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment_);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        // A crash counts as -1 even if an exit code is set.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    std::string boxes() const {
        // No file means nothing was shown, which answers an empty string.
        return std::filesystem::exists(folder_ / "boxes.txt") ? readBytes(folder_ / "boxes.txt")
                                                              : std::string();
    }

    platform::testing::ScratchFolder folder_;
    QProcessEnvironment environment_;
};

TEST_F(PellorMEProcess, ASecondStartBeepsShowsTheBoxAndEndsWithZero) {
    // A screen the program accepts.
    platform::testing::writeBytes(
        folder_ / "screen.json",
        R"({"screens": [{"name": "big", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
        R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    environment_.insert(
        "QT_QPA_PLATFORM",
        QString::fromStdString("offscreen:configfile=" + (folder_ / "screen.json").string()));
    // The test process takes its lock in the same runtime folder the child uses, so the child sees
    // it taken.
    platform::setRuntimeFolder(folder_ / "run");
    const platform::SingleInstanceLock first(kSingleInstanceName);
    ASSERT_TRUE(first.acquired());

    EXPECT_EQ(run(PELLORME_PROGRAM, {}), 0);
    EXPECT_EQ(boxes(), "beep\nbox\tError\t\"Сорвента\" уже запущен !\t1000\n");
    // The child's failed attempt leaves the test's lock held.
    EXPECT_TRUE(first.acquired());
    platform::setRuntimeFolder({});
}

TEST_F(PellorMEProcess, OnAnEightBitScreenItShowsTheScreenBoxAndEnds) {
    environment_.insert("QT_QPA_PLATFORM", "xcb");
    // xvfb-run -a picks a free display, and the screen is made 8 bits deep, which the program
    // refuses.
    EXPECT_EQ(run("xvfb-run", {"-a", "-s", "-screen 0 1280x1024x8", PELLORME_PROGRAM}), 0);
    EXPECT_EQ(boxes(), "box\tError\tПрограмма должна работать в режиме 1024x768 and 16384 "
                       "цветов\\nТекущие установки : размер экрана  1280 x 1024, цветов 256\t"
                       "2030\n");
}

} // namespace
} // namespace workstation
