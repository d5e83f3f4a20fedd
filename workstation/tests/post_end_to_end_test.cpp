// The post as the program builds it (the coordinator, the binding, the channel with its
// analyzer, the real receiver library and FFT library) against plnsim, offscreen: a
// station's spectrum, a frequency typed on the analyzer, and a recording. The post is
// started once for the whole program; its tests follow each other on the one post.
#include "driver/sim/block_stamp.h"
#include "platform/core/message_loop.h"
#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/core/testing/scratch_environment.h"
#include "platform/core/testing/scratch_folder.h"
#include "platform/ui/form.h"
#include "platform/ui/testing/ui_test_support.h"
#include "platform/ui/virtual_keys.h"
#include "receiver_link/testing/sim_process.h"
#include "workstation/analyzer_form.h"
#include "workstation/basis_post.h"
#include "workstation/instance_km1.h"
#include "workstation/ompk_t_core.h"
#include "workstation/plr_m1_core.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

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

// The thread's core messages (the receiver library's notifications among them) until the
// predicate holds. Qt's events are left alone: painting converts the windows' pictures on
// Qt's own threads, whose locks ThreadSanitizer cannot see.
bool pumpUntil(const std::function<bool()>& done, uint32_t timeoutMs = kTimeoutMs) {
    return platform::runUntil(done, timeoutMs);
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
// with the two libraries it loads by name, the registry, drive D, the simulator.
struct RunningPost {
    platform::testing::ScratchFolder folder;
    platform::testing::ScopedEnvironment devices{"PLNDEV_DIR", folder.string()};
    // The receiver library writes its log into the current folder.
    platform::testing::ScopedCurrentDirectory inFolder{folder.path()};
    ui::ApplicationScope application;
    usbpellor::testing::SimProcess sim;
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

} // namespace
} // namespace workstation
