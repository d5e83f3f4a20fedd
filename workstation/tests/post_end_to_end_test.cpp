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
#include "workstation/analyzer/analyzer_form.h"
#include "workstation/channel/instance_km1.h"
#include "workstation/post/ompk_t_core.h"
#include "workstation/post/post_settings.h"
#include "workstation/post/pta_link_settings.h"
#include "workstation/program/post_composition.h"
#include "workstation/receivers/plr_m1_core.h"
#include "workstation/windows/ompk_decods.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The analysis listener as a child process taking one extract, its output in a file. It is
// forked and executed directly, as the simulator is: ThreadSanitizer cannot follow a fork
// made by QProcess in a process with threads.
class ListenerProcess {
public:
    ~ListenerProcess() {
        if (pid_ > 0 && !exitStatus_) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool start(const fs::path& output, const fs::path& driveD) {
        output_ = output;
        std::vector<std::string> words{ANALYSIS_LISTENER, "--port", "0", "--count", "1"};
        std::vector<std::string> environment{"SORVENTA_DRIVE_D=" + driveD.string()};
        for (char** entry = environ; *entry != nullptr; ++entry) {
            if (std::strncmp(*entry, "SORVENTA_DRIVE_D=", 17) != 0) {
                environment.emplace_back(*entry);
            }
        }
        std::vector<char*> argv = pointers(words);
        std::vector<char*> envp = pointers(environment);
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls until the exec.
            if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) {
                ::_exit(127);
            }
            const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(out, STDERR_FILENO) < 0) {
                ::_exit(127);
            }
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        return pid_ > 0;
    }
    // The port it listens on, once it says so.
    std::optional<int> port() const {
        const QRegularExpression listening(QStringLiteral("listening on port (\\d+)"));
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            const auto match = listening.match(QString::fromStdString(output()));
            if (match.hasMatch()) {
                return match.captured(1).toInt();
            }
            ::usleep(10000);
        }
        return std::nullopt;
    }
    bool ended() {
        int status = 0;
        if (!exitStatus_ && ::waitpid(pid_, &status, WNOHANG) == pid_) {
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return exitStatus_.has_value();
    }
    std::optional<int> exitStatus() const { return exitStatus_; }
    std::string output() const { return platform::testing::readBytes(output_); }

private:
    static std::vector<char*> pointers(std::vector<std::string>& words) {
        std::vector<char*> result;
        for (std::string& word : words) {
            result.push_back(word.data());
        }
        result.push_back(nullptr);
        return result;
    }

    pid_t pid_ = -1;
    fs::path output_;
    std::optional<int> exitStatus_;
};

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
    ListenerProcess listener;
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
        platform::installRegistryBackend(nullptr);
        platform::setDriveFolder('d', {});
        platform::setProgramFolder({});
    }

    // The listener takes one extract and ends; the post's settings name its port.
    bool startListener() {
        const std::optional<int> port =
            listener.start(folder / "analysis_listener.log", folder / "drive-d") ? listener.port()
                                                                                 : std::nullopt;
        if (!port) {
            startError = "analysis_listener did not listen: " + listener.output();
            return false;
        }
        platform::IniFile settings(folder / kPostSettingsFile);
        settings.writeString(kCommonSection, kPtaAddressKey, "127.0.0.1");
        settings.writeInteger(kCommonSection, kPtaPortKey, *port);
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

// The ".ifs" files in the day's IFS folder.
std::vector<fs::path> recordings(const fs::path& driveD) {
    std::vector<fs::path> found;
    const fs::path day = driveD / "data" / "Velenta";
    if (!fs::exists(day)) {
        return found;
    }
    for (const auto& entry : fs::recursive_directory_iterator(day)) {
        if (entry.path().extension() == ".ifs") {
            found.push_back(entry.path());
        }
    }
    return found;
}

// The block stamps of a recording's whole blocks, after its 32-byte header; nullopt when a
// block carries none.
std::optional<std::vector<uint32_t>> recordedStamps(const std::string& bytes) {
    std::vector<uint32_t> stamps;
    for (size_t at = 32; at + 4096 <= bytes.size(); at += 4096) {
        const auto stamp =
            plnsim::readBlockStamp({reinterpret_cast<const uint8_t*>(bytes.data() + at), 4096});
        if (!stamp) {
            return std::nullopt;
        }
        stamps.push_back(*stamp);
    }
    return stamps;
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

    const std::vector<fs::path> files = recordings(post->folder / "drive-d");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].parent_path().filename(), "IFS");
    const std::string bytes = platform::testing::readBytes(files[0]);
    ASSERT_GE(bytes.size(), 32u);
    const size_t n = (bytes.size() - 32) / 4096;
    int32_t size = 0;
    std::memcpy(&size, bytes.data() + 4, sizeof size);
    std::printf("recording %s: %zu bytes, n = %zu, Size = %d\n", files[0].filename().c_str(),
                bytes.size(), n, size);
    EXPECT_EQ(bytes.substr(0, 4), "IFSR");
    EXPECT_EQ(bytes.size(), 32 + 4096 * n);
    EXPECT_GE(n, static_cast<size_t>(kRecordedBlocks));
    EXPECT_EQ(static_cast<size_t>(size), 1024 * n);
    const auto stamps = recordedStamps(bytes);
    ASSERT_TRUE(stamps);
    for (size_t i = 1; i < stamps->size(); ++i) {
        EXPECT_EQ((*stamps)[i], (*stamps)[i - 1] + 1) << "block " << i;
    }
}

// The window's thread stalls for two seconds during a recording: some 86 blocks at four
// times real time, while the library's ring holds 16. The blocks whose slots were filled
// again before the window came to it are dropped and counted, and no recording may hold
// the gap: the file ends at the last block before it, and the recording goes on in a new
// file from the first block after it, with a line that names both and the count. A slow
// build's window may lose blocks besides the stall: each loss splits the recording alike.
TEST_F(PostAgainstSimulator, AStalledWindowEndsTheRecordingBeforeTheLossAndGoesOnInANewFile) {
    TInstanceKM1& channel = post->channel();
    ASSERT_TRUE(channel.IsSession());
    const std::vector<fs::path> before = recordings(post->folder / "drive-d");
    const size_t logBefore = post->log.size();
    channel.SetIsRecord(true);
    ASSERT_TRUE(channel.IsRecord()) << ::testing::PrintToString(post->log);
    ASSERT_TRUE(pumpUntil([&] { return channel.FilePlrRec().SampleCount() >= 4 * 1024; }));
    ::usleep(2000000);
    ASSERT_TRUE(pumpUntil([&] { return channel.FilePlrRec().SampleCount() >= 20 * 1024; }));
    channel.SetIsRecord(false);

    struct Recording {
        fs::path file;
        std::vector<uint32_t> stamps;
    };
    std::vector<Recording> made;
    for (const fs::path& file : recordings(post->folder / "drive-d")) {
        if (std::find(before.begin(), before.end(), file) != before.end()) {
            continue;
        }
        const auto stamps = recordedStamps(platform::testing::readBytes(file));
        ASSERT_TRUE(stamps && !stamps->empty()) << file;
        made.push_back({file, *stamps});
    }
    std::sort(made.begin(), made.end(), [](const Recording& a, const Recording& b) {
        return a.stamps.front() < b.stamps.front();
    });
    for (const Recording& recording : made) {
        std::printf("recording %s: stamps %u to %u\n", recording.file.filename().c_str(),
                    recording.stamps.front(), recording.stamps.back());
        for (size_t i = 1; i < recording.stamps.size(); ++i) {
            EXPECT_EQ(recording.stamps[i], recording.stamps[i - 1] + 1)
                << recording.file << ", block " << i;
        }
    }

    // Each split is told once, naming the file that ended, the one that goes on and the
    // blocks lost between them, which the stamps show missing there.
    const QRegularExpression splitLine(QStringLiteral(
        "^Channel 0 - recording (.+) ends before (\\d+) lost data blocks, (.+) goes on$"));
    const QRegularExpression lossLine(
        QStringLiteral("^wmPellorM1 lost (\\d+) data blocks, rpu= 0$"));
    size_t splits = 0;
    size_t lossLines = 0;
    for (size_t i = logBefore; i < post->log.size(); ++i) {
        const QString line = QString::fromStdString(post->log[i]);
        lossLines += lossLine.match(line).hasMatch() ? 1 : 0;
        const auto match = splitLine.match(line);
        if (!match.hasMatch()) {
            continue;
        }
        std::printf("log: %s\n", post->log[i].c_str());
        ASSERT_LT(splits + 1, made.size()) << ::testing::PrintToString(post->log);
        const Recording& ended = made[splits];
        const Recording& next = made[splits + 1];
        EXPECT_EQ(platform::nativePath(match.captured(1).toStdString()), ended.file);
        EXPECT_EQ(platform::nativePath(match.captured(3).toStdString()), next.file);
        EXPECT_EQ(next.stamps.front(), ended.stamps.back() + 1 + match.captured(2).toUInt());
        ++splits;
    }
    EXPECT_GE(made.size(), 2u);
    EXPECT_EQ(splits + 1, made.size()) << ::testing::PrintToString(post->log);
    EXPECT_GE(lossLines, 1u);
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
    // Rendered on this thread in strips into an image the PNG writer takes as it is: Qt
    // converts a larger picture on its pooled threads, which ThreadSanitizer cannot follow.
    QImage image(decoder.size(), QImage::Format_RGB32);
    constexpr int kStripPixels = 60000;
    const int strip = std::max(1, kStripPixels / decoder.width());
    for (int top = 0; top < decoder.height(); top += strip) {
        decoder.render(&image, QPoint(0, top), QRegion(0, top, decoder.width(), strip));
    }
    ASSERT_TRUE(image.save(QString::fromStdString(picture.string()), "PNG"));
    std::printf("decoded text: \"%s\"\n", shown.toStdString().c_str());
    std::printf(".dcd file %s: %zu bytes\n", file.filename().c_str(), kept.size());
    std::printf("decoder window picture: %s\n", picture.c_str());
}

// With the link up, the analyzer's analysis button during a recording hands the newest ten
// seconds to the analysis post, whose listener finds the extract sound.
TEST_F(PostAgainstSimulator, AnExtractSentWhileRecordingReachesTheAnalysisListener) {
    TInstanceKM1& channel = post->channel();
    // The link needs Qt's events; hidden windows paint nothing meanwhile, so no picture is
    // converted on Qt's pooled threads.
    channel.AnlzrForm().Hide();
    channel.DecodForm().Hide();
    ASSERT_TRUE(pumpAllUntil([&] { return channel.PTAConnected(); })) << post->listener.output();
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

    ListenerProcess& listener = post->listener;
    ASSERT_TRUE(pumpAllUntil([&] { return listener.ended(); })) << listener.output();
    const std::string output = listener.output();
    std::printf("analysis_listener:\n%s", output.c_str());
    EXPECT_EQ(listener.exitStatus(), 0) << output;
    const std::string announced = "extract " + std::to_string(channel.Frequency()) + " Hz, band ";
    EXPECT_NE(output.find(announced), std::string::npos) << output;
    EXPECT_NE(output.find("/PTA/"), std::string::npos) << output;
    EXPECT_NE(output.find(": ok\n"), std::string::npos) << output;
}

// A receiver that was killed and started again is told the channel's settings again before
// its run starts, so that it plays what the analyzer and the recordings' headers say.
TEST_F(PostAgainstSimulator, ARestartedReceiverIsGivenTheChannelsSettingsAgain) {
    const auto settings = [] {
        const std::string line = settingsLine() + " ";
        std::string kept;
        for (const char* name : {" Frequency=", " AGC=", " AmplLF=", " Input=", " ShiftSB="}) {
            const size_t at = line.find(name);
            kept += at == std::string::npos ? std::string(name) + "?"
                                            : line.substr(at, line.find(' ', at + 1) - at);
        }
        return kept;
    };
    post->channel().SetFrequency(7040000);
    ASSERT_TRUE(pumpUntil([&] { return settings().starts_with(" Frequency=7040000 "); }))
        << post->status();
    const std::string before = settings();

    post->sim.stop();
    ASSERT_TRUE(pumpUntil([] { return !post->channel().RpuConnected(); }));
    ASSERT_TRUE(post->sim.start(PLNSIM_PROGRAM, post->folder.path(),
                                {"--receivers", "0", "--stamp", "--speed", kSpeed}, {0},
                                post->folder / "plnsim-restarted.log", post->startError))
        << post->startError;
    ASSERT_TRUE(pumpUntil([] { return post->channel().RpuConnected(); }))
        << readLog("plnsim-restarted.log");
    EXPECT_TRUE(pumpUntil([&] { return settings() == before; }))
        << "before the restart:" << before << "\nafter it:" << settings();
    std::printf("receiver settings after the restart:%s\n", settings().c_str());
}

} // namespace
} // namespace workstation
