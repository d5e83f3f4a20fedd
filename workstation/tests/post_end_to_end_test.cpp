// The post as the program builds it (the coordinator, the binding, the channel with its
// analyzer, the real receiver library and FFT library) against plnsim, offscreen: a
// station's spectrum, a frequency typed on the analyzer, a recording, the decoder's text of
// a Morse station, and an extract handed to the analysis listener. The post is started once
// for the whole program; its tests follow each other on the one post.
#include "driver/sim/block_stamp.h"
#include "platform/core/ini_file.h"
#include "platform/core/message_loop.h"
#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/core/testing/scratch_environment.h"
#include "platform/core/testing/scratch_folder.h"
#include "platform/ui/form.h"
#include "platform/ui/memo.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/testing/ui_test_support.h"
#include "platform/ui/virtual_keys.h"
#include "receiver_link/testing/sim_process.h"
#include "workstation/analyzer_form.h"
#include "workstation/basis_post.h"
#include "workstation/instance_km1.h"
#include "workstation/ompk_decods.h"
#include "workstation/ompk_t_core.h"
#include "workstation/plr_m1_core.h"
#include "workstation/post_settings.h"
#include "workstation/pta_link_settings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace workstation {
namespace {

namespace fs = std::filesystem;

// Four times real time: about 43 blocks a second, which the GUI thread keeps up with
// under ThreadSanitizer too.
constexpr const char* kSpeed = "4";
// For "it happens": generous on a loaded machine under a sanitizer.
constexpr uint32_t kTimeoutMs = 60000;
// The carrier of the default scene at 5 MHz, heard 1 kHz above the tuned frequency.
constexpr int32_t kStationHz = 5000000;
constexpr int32_t kTunedKHz = 4999;
constexpr int32_t kRecordedBlocks = 20;
// The default scene's Morse station, 200 Hz above this tuning, inside the decoder's band.
constexpr int32_t kMorseTunedHz = 10001000;
constexpr const char* kMorseCall = "R3XYZ";
// A little more than the extract's ten seconds.
constexpr double kExtractRecordSeconds = 11.0;

// The thread's core messages (the receiver library's notifications among them) until the
// predicate holds. Qt's events are left alone: painting converts the windows' pictures on
// Qt's own threads, whose locks ThreadSanitizer cannot see.
bool pumpUntil(const std::function<bool()>& done, uint32_t timeoutMs = kTimeoutMs) {
    return platform::runUntil(done, timeoutMs);
}

// Both queues until the predicate holds: the core messages and Qt's events, which the link
// to the analysis post needs.
bool pumpAllUntil(const std::function<bool()>& done, uint32_t timeoutMs = kTimeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        platform::runUntil(done, 10);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Qt's events until the window is the active one, as the operator's click makes it.
bool activate(ui::Form& form) {
    form.activateWindow();
    const QDeadlineTimer deadline(5000);
    while (!form.Active() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return form.Active();
}

// Everything the post needs around it, for the whole test program: the program folder
// with the two libraries it loads by name, the registry, drive D, the simulator, and the
// analysis listener, which the post's settings point the link at.
struct RunningPost {
    platform::testing::ScratchFolder folder;
    platform::testing::ScopedEnvironment devices{"PLNDEV_DIR", folder.string()};
    // The receiver library writes its log into the current folder.
    platform::testing::ScopedCurrentDirectory inFolder{folder.path()};
    ui::ApplicationScope application;
    usbpellor::testing::SimProcess sim;
    QProcess listener;
    std::unique_ptr<TompkCore> core;
    std::vector<std::string> log;
    std::string startError;

    RunningPost() {
        fs::create_symlink(USBPELLORM1_LIBRARY, folder / "libUSBPellorM1.so");
        fs::create_symlink(JFFT_LIBRARY, folder / "libjFFT.so");
        platform::setProgramFolder(folder.path());
        platform::setRegistryRoot(folder / "registry");
        platform::setDriveFolder('d', folder / "drive-d");
        if (!sim.start(PLNSIM_PROGRAM, folder.path(),
                       {"--receivers", "0", "--stamp", "--speed", kSpeed}, {0},
                       folder / "plnsim.log", startError)) {
            return;
        }
        if (!startListener()) {
            return;
        }
        core = std::make_unique<TompkCore>(nullptr, MakeChannel);
        core->SetOnMsgDebug([this](const QString& line) { log.push_back(line.toStdString()); });
        core->Init();
    }
    ~RunningPost() {
        core.reset();
        sim.stop();
        listener.kill();
        listener.waitForFinished();
        platform::installRegistryBackend(nullptr);
        platform::setDriveFolder('d', {});
        platform::setProgramFolder({});
    }

    // The listener takes one extract and ends; the post's settings name its port.
    bool startListener() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SORVENTA_DRIVE_D"),
                           QString::fromStdString((folder / "drive-d").string()));
        listener.setProcessEnvironment(environment);
        listener.start(QStringLiteral(ANALYSIS_LISTENER),
                       {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--count"),
                        QStringLiteral("1")});
        const QRegularExpression listening(QStringLiteral("listening on port (\\d+)"));
        QString output;
        while (!listening.match(output).hasMatch() && listener.waitForReadyRead(10000)) {
            output += QString::fromUtf8(listener.readAllStandardOutput());
        }
        if (!listening.match(output).hasMatch()) {
            startError = "analysis_listener did not listen: " + output.toStdString();
            return false;
        }
        platform::IniFile settings(folder / kPostSettingsFile);
        settings.writeString(kCommonSection, kPtaAddressKey, "127.0.0.1");
        settings.writeInteger(kCommonSection, kPtaPortKey,
                              listening.match(output).captured(1).toInt());
        if (!settings.save().ok()) {
            startError = "cannot write the post's settings";
            return false;
        }
        return true;
    }

    TInstanceKM1& channel() const { return dynamic_cast<TInstanceKM1&>(*core->GetInstance(0)); }
    std::string status() const { return sim.control("status"); }
};

class PostAgainstSimulator : public ::testing::Test {
protected:
    static void SetUpTestSuite() { post = new RunningPost; }
    static void TearDownTestSuite() {
        delete post;
        post = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(post->core, nullptr) << post->startError;
        ASSERT_TRUE(pumpUntil([] { return post->channel().RpuConnected(); }))
            << readLog("plnsim.log");
    }
    static std::string readLog(const char* name) {
        return platform::testing::readBytes(post->folder / name);
    }
    // A key as the application's hook hands it to the post.
    static void type(uint32_t code) {
        for (uint32_t message : {ui::WM_KEYDOWN, ui::WM_KEYUP}) {
            platform::Message key{0, message, code, 0};
            bool handled = false;
            post->core->MessageHandler(key, handled);
        }
    }
    static int32_t peakBin() {
        const TBufSpectrI& bins = post->channel().BufSpectr();
        return static_cast<int32_t>(std::max_element(bins.begin(), bins.end()) - bins.begin());
    }
    // The simulator's status line with the receiver's settings.
    static std::string settingsLine() {
        const std::string status = post->status();
        const size_t at = status.find("Frequency=");
        if (at == std::string::npos) {
            return status;
        }
        const size_t begin = status.rfind('\n', at) + 1;
        return status.substr(begin, status.find('\n', at) - begin);
    }

    static RunningPost* post;
};

RunningPost* PostAgainstSimulator::post = nullptr;

TEST_F(PostAgainstSimulator, ShowsTheAnalyzerWhoseTypedFrequencyTunesTheReceiverToAStation) {
    TAnalyzerForm& analyzer = post->channel().AnlzrForm();
    ASSERT_TRUE(analyzer.Visible());
    EXPECT_FALSE(post->channel().Visible());
    ASSERT_TRUE(activate(analyzer));

    for (uint32_t digit : {'4', '9', '9', '9'}) {
        type(digit);
    }
    type(ui::VK_RETURN);
    EXPECT_EQ(post->channel().Frequency(), kTunedKHz * 1000);
    const std::string tuned = " Frequency=" + std::to_string(kTunedKHz * 1000) + " ";
    EXPECT_TRUE(pumpUntil([&] { return (settingsLine() + " ").find(tuned) != std::string::npos; }))
        << post->status();
    std::printf("receiver status: %s\n", settingsLine().c_str());

    const double rate = SampleRateByFreq(kTunedKHz * 1000);
    const int32_t expected =
        static_cast<int32_t>(std::lround(400 + (kStationHz - kTunedKHz * 1000) * 1024.0 / rate));
    pumpUntil([&] { return peakBin() == expected; });
    std::printf("peak bin expected %d, seen %d (rate %.3f Hz)\n", expected, peakBin(), rate);
    EXPECT_EQ(peakBin(), expected);
}

TEST_F(PostAgainstSimulator, ARecordingLeavesWholeConsecutiveBlocksInTheDaysFolder) {
    TInstanceKM1& channel = post->channel();
    ASSERT_TRUE(channel.IsSession());
    channel.SetIsRecord(true);
    ASSERT_TRUE(channel.IsRecord()) << ::testing::PrintToString(post->log);
    ASSERT_TRUE(pumpUntil([&] {
        return channel.FilePlrRec().SampleCount() >= kRecordedBlocks * plrm1::kIqPerBlock;
    }));
    channel.SetIsRecord(false);

    const fs::path day = post->folder / "drive-d" / "data" / "Velenta";
    std::vector<fs::path> recordings;
    for (const auto& entry : fs::recursive_directory_iterator(day)) {
        if (entry.path().extension() == ".ifs") {
            recordings.push_back(entry.path());
        }
    }
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings[0].parent_path().filename(), "IFS");
    const std::string bytes = platform::testing::readBytes(recordings[0]);
    ASSERT_GE(bytes.size(), 32u);
    const size_t n = (bytes.size() - 32) / 4096;
    int32_t size = 0;
    std::memcpy(&size, bytes.data() + 4, sizeof size);
    std::printf("recording %s: %zu bytes, n = %zu, Size = %d\n", recordings[0].filename().c_str(),
                bytes.size(), n, size);
    EXPECT_EQ(bytes.substr(0, 4), "IFSR");
    EXPECT_EQ(bytes.size(), 32 + 4096 * n);
    EXPECT_GE(n, static_cast<size_t>(kRecordedBlocks));
    EXPECT_EQ(static_cast<size_t>(size), 1024 * n);
    std::vector<uint32_t> stamps;
    for (size_t block = 0; block < n; ++block) {
        const auto* first = reinterpret_cast<const uint8_t*>(bytes.data() + 32 + 4096 * block);
        const auto stamp = plnsim::readBlockStamp({first, 4096});
        ASSERT_TRUE(stamp) << "block " << block;
        stamps.push_back(*stamp);
    }
    for (size_t i = 1; i < stamps.size(); ++i) {
        EXPECT_EQ(stamps[i], stamps[i - 1] + 1) << "block " << i;
    }
}

// The operator opens the decoder window with the analyzer's decoder button, keeps the text
// in a file and picks Morse: the window shows what the station keys, and so does the
// day's ".dcd" file.
TEST_F(PostAgainstSimulator, TheDecoderWindowShowsWhatAMorseStationKeysAndItsFileKeepsIt) {
    TInstanceKM1& channel = post->channel();
    ASSERT_TRUE(channel.IsSession());
    channel.SetFrequency(kMorseTunedHz);
    auto& decoderButton = channel.AnlzrForm().Controls().get<ui::Control>("bsDecods");
    ASSERT_TRUE(decoderButton.Visible());
    QTest::mouseClick(&decoderButton, Qt::LeftButton, {}, QPoint(2, 2));
    TDecodForm& decoder = channel.DecodForm();
    ASSERT_TRUE(decoder.Visible());

    QTest::mouseClick(&decoder.Controls().get<ui::Control>("biDecodRecord"), Qt::LeftButton, {},
                      QPoint(2, 2));
    decoder.Controls().get<ui::RadioGroup>("rgRegim").clickItem(2);
    ASSERT_TRUE(channel.IsDecod());
    const ui::Memo& text = decoder.Controls().get<ui::Memo>("rrEdit");
    EXPECT_TRUE(pumpUntil([&] { return text.Text().contains(QLatin1String(kMorseCall)); }))
        << post->status();
    const QString shown = text.Text();
    const fs::path file = platform::nativePath(channel.DecodFileName().toStdString());
    // The window closes as the operator closes it, which switches the decoder off.
    QTest::mouseClick(&decoder.Controls().get<ui::Control>("bsClose"), Qt::LeftButton, {},
                      QPoint(2, 2));
    EXPECT_FALSE(channel.IsDecod());

    const std::string kept = platform::testing::readBytes(file);
    // The window opens its text with a rule; what follows it is what the file kept.
    const qsizetype ruleEnd = shown.indexOf(QLatin1Char('\n'));
    const QString decoded = QString(shown.mid(ruleEnd + 1)).remove(QLatin1Char('\n'));
    EXPECT_TRUE(shown.startsWith(QLatin1String("---")));
    EXPECT_NE(kept.find(kMorseCall), std::string::npos) << kept;
    EXPECT_EQ(kept, decoded.toStdString());
    EXPECT_EQ(file.parent_path().filename(), "Decod");
    EXPECT_EQ(file.extension(), ".dcd");

    const fs::path picture = fs::path(END_TO_END_OUTPUT_DIR) / "decoder_window.png";
    fs::create_directories(picture.parent_path());
    ASSERT_TRUE(decoder.grab().save(QString::fromStdString(picture.string()), "PNG"));
    std::printf("decoded text: \"%s\"\n", shown.toStdString().c_str());
    std::printf(".dcd file %s: %zu bytes\n", file.filename().c_str(), kept.size());
    std::printf("decoder window picture: %s\n", picture.c_str());
}

// With the link up, the analyzer's analysis button during a recording hands the newest ten
// seconds to the analysis post, whose listener finds the extract sound.
TEST_F(PostAgainstSimulator, AnExtractSentWhileRecordingReachesTheAnalysisListener) {
    TInstanceKM1& channel = post->channel();
    ASSERT_TRUE(pumpAllUntil([&] { return channel.PTAConnected(); }))
        << post->listener.readAll().toStdString();
    ASSERT_TRUE(channel.IsSession());
    channel.SetIsRecord(true);
    ASSERT_TRUE(channel.IsRecord()) << ::testing::PrintToString(post->log);
    const double rate = SampleRateByFreq(channel.Frequency());
    ASSERT_TRUE(pumpAllUntil([&] {
        return static_cast<double>(channel.FilePlrRec().SampleCount()) >=
               kExtractRecordSeconds * rate;
    }));
    auto& analysisButton = channel.AnlzrForm().Controls().get<ui::Control>("bsToAnalysis");
    QTest::mouseClick(&analysisButton, Qt::LeftButton, {}, QPoint(2, 2));
    channel.SetIsRecord(false);

    QProcess& listener = post->listener;
    ASSERT_TRUE(pumpAllUntil([&] { return listener.state() == QProcess::NotRunning; }))
        << listener.readAll().toStdString();
    const std::string output = listener.readAllStandardOutput().toStdString();
    std::printf("analysis_listener:\n%s", output.c_str());
    EXPECT_EQ(listener.exitCode(), 0) << output;
    const std::string announced = "extract " + std::to_string(channel.Frequency()) + " Hz, band ";
    EXPECT_NE(output.find(announced), std::string::npos) << output;
    EXPECT_NE(output.find("/PTA/"), std::string::npos) << output;
    EXPECT_NE(output.find(": ok\n"), std::string::npos) << output;
}

} // namespace
} // namespace workstation
