// A channel's scan of its list against plnsim: the real receiver library and FFT library,
// the receiver scanning the simulated band, stopping on a station and going on again.
#include "platform/core/message_loop.h"
#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/core/testing/scratch_environment.h"
#include "platform/core/testing/scratch_folder.h"
#include "platform/ui/testing/ui_test_support.h"
#include "receiver_link/testing/sim_process.h"
#include "workstation/analyzer/analyzer_form.h"
#include "workstation/channel/instance_km1.h"
#include "workstation/receivers/plr_m1_core.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace workstation {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kScanTimeoutMs = 60000;
// The default scene's carrier at 5 MHz, heard 1 kHz above this tuning, far above the
// threshold; the other entry lies on the noise floor.
constexpr int32_t kScanStationHz = 4999000;
constexpr int32_t kQuietHz = 2500000;
constexpr int32_t kThreshold = 40;

TEST(ChannelScanAgainstSimulator, AListScanStopsOnAStationAndContinues) {
    platform::testing::ScratchFolder folder;
    const platform::testing::ScopedEnvironment devices("PLNDEV_DIR", folder.string());
    // The receiver library writes its log into the current folder.
    const platform::testing::ScopedCurrentDirectory inFolder(folder.path());
    fs::create_symlink(USBPELLORM1_LIBRARY, folder / "libUSBPellorM1.so");
    fs::create_symlink(JFFT_LIBRARY, folder / "libjFFT.so");
    platform::setProgramFolder(folder.path());
    platform::setRegistryRoot(folder / "registry");
    ui::ApplicationScope application;
    usbpellor::testing::SimProcess sim;
    std::string error;
    ASSERT_TRUE(sim.start(PLNSIM_PROGRAM, folder.path(), {"--receivers", "0", "--speed", "4"}, {0},
                          folder / "plnsim.log", error))
        << error;

    auto binding = std::make_unique<TPlrM1Core>(nullptr, 1);
    auto channel = std::make_unique<TInstanceKM1>(nullptr, 0);
    channel->SetRpuM1(binding.get());
    int stops = 0;
    binding->OnGetData = [&](int32_t, int32_t cmd, intptr_t param) {
        stops += cmd == EV_STOP_SCAN ? 1 : 0;
        channel->DataFromRpu(cmd, param);
    };
    binding->Init();
    channel->Init();
    ASSERT_TRUE(platform::runUntil([&] { return channel->RpuConnected(); }, kScanTimeoutMs))
        << platform::testing::readBytes(folder / "plnsim.log");

    TScanList& list = channel->ScanList();
    list.Count = 2;
    list.List[0] = {0, kQuietHz, 3000, 0, 0, 0, 100, kThreshold};
    list.List[1] = {1, kScanStationHz, 3000, 0, 0, 0, 100, kThreshold};
    channel->SetScanByTimerPeriod(TInstanceKM1::kScanPeriodMin);
    channel->SetIsScanList(true);
    channel->ScanStart(1);
    ASSERT_TRUE(channel->Scanning().Start);

    ASSERT_TRUE(platform::runUntil([&] { return stops == 1; }, kScanTimeoutMs))
        << sim.control("status");
    EXPECT_TRUE(channel->Scanning().Pause);
    EXPECT_TRUE(channel->AnlzrForm().ScanningPause());
    EXPECT_EQ(channel->Frequency(), kScanStationHz);
    EXPECT_TRUE(channel->Start());
    EXPECT_EQ(channel->Sessions().StartBy, kStartByScan);

    // On past the quiet entry and round to the station again.
    channel->ScanStart(1);
    EXPECT_FALSE(channel->Scanning().Pause);
    ASSERT_TRUE(platform::runUntil([&] { return stops == 2; }, kScanTimeoutMs))
        << sim.control("status");
    EXPECT_TRUE(channel->Scanning().Pause);
    EXPECT_EQ(channel->Frequency(), kScanStationHz);

    channel->ScanStopRequest();
    EXPECT_FALSE(channel->Scanning().Start);
    channel.reset();
    binding.reset();
    EXPECT_EQ(sim.stop(), 0) << platform::testing::readBytes(folder / "plnsim.log");
    platform::installRegistryBackend(nullptr);
    platform::setProgramFolder({});
}

} // namespace
} // namespace workstation
