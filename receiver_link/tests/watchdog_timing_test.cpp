// The watchdog at the post's own timing, with the library loaded as the workstation
// loads it and plnsim in a process of its own: once a running receiver's data stops
// while its replies go on, the library resets it a second after the last block.
// Only the lower bound is checked: a loaded machine may see the reset late, but
// never early.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <poll.h>
#include <string>
#include <vector>

#include "common/receiver_codes.h"
#include "common/receiver_message.h"
#include "common/receiver_records.h"
#include "platform/core/library.h"
#include "platform/core/message_loop.h"
#include "platform/core/testing/scratch_environment.h"
#include "platform/core/window.h"
#include "receiver_link/link_timings.h"
#include "receiver_link/testing/sim_process.h"
#include "receiver_link/tests/log_reader.h"

namespace usbpellor::testing {

namespace {

using Clock = std::chrono::steady_clock;

// The library's default watchdog is 1000 ms; a tenth to spare for the clocks. The
// switch-off it starts waits for the device's calls before it posts EV_CONNECT 0.
constexpr std::chrono::milliseconds kEarliestWatchdog{900};
constexpr std::chrono::milliseconds kEarliestReset =
    kEarliestWatchdog + std::chrono::milliseconds(LinkTimings{}.switchOffSettleMs);
// For "it happens": generous on a loaded machine under a sanitizer.
constexpr std::chrono::seconds kPhaseTimeout{60};
constexpr int kBlocksBeforeStall = 10;

// Receiver 0's notifications as the test takes them from its queue. A message
// taken now was not there when the previous take began, so it was posted after
// that moment: `postedAfter` bounds the moment of posting from below.
class Notifications {
public:
    using Handler =
        std::function<void(int32_t event, intptr_t lParam, Clock::time_point postedAfter)>;

    // Takes and hands over what was posted until `done` holds; false after the timeout.
    bool until(const std::function<bool()>& done, const Handler& handle) {
        const auto deadline = Clock::now() + kPhaseTimeout;
        while (!done()) {
            if (Clock::now() > deadline) {
                return false;
            }
            pollfd wake{platform::messageWakeFd(), POLLIN, 0};
            ::poll(&wake, 1, 10);
            const Clock::time_point started = Clock::now();
            platform::Message message;
            while (platform::peekMessage(message, platform::PeekMode::Remove)) {
                if (message.message == WM_PLRM1) {
                    const plrm1::RpuWParam target = plrm1::unpackWParam(message.wParam);
                    handle(target.event, message.lParam, previousTake_);
                }
            }
            previousTake_ = started;
        }
        return true;
    }

private:
    Clock::time_point previousTake_ = Clock::now();
};

TEST(WatchdogTiming, AReceiverWhoseDataStopsIsResetNoEarlierThanASecondAfterItsLastBlock) {
    const platform::testing::ScratchFolder folder("link-watchdog");
    // The library writes its log into the current folder.
    const platform::testing::ScopedCurrentDirectory inFolder(folder.path());
    const platform::testing::ScopedEnvironment deviceFolder("PLNDEV_DIR", folder.string());
    // The driver's own silence watch must not reset the receiver first.
    const platform::testing::ScopedEnvironment noSilenceWatch("PLNDEV_HANG_MS", "3600000");
    SimProcess sim;
    std::string error;
    ASSERT_TRUE(sim.start(PLNSIM_PROGRAM, folder.path(), {"--receivers", "0"}, {0},
                          folder / "plnsim.log", error))
        << error;

    const auto library = platform::loadLibrary("USBPellorM1.dll");
    ASSERT_TRUE(library) << platform::libraryErrorLine("USBPellorM1.dll");
    const auto control = platform::getProcAddress<TKM1Control>(library, plrm1::kRpu8NControlName);
    ASSERT_NE(control, nullptr);
    const uint32_t window =
        platform::createWindow([](uint32_t, uint32_t, uintptr_t, intptr_t) { return intptr_t{0}; });
    TRpuInitParam init{window, WM_PLRM1, 0b1};
    ASSERT_EQ(control(0, RpuCommand::RpuInit, &init), RpuResult::Done);

    Notifications notifications;
    bool connected = false;
    bool reset = false;
    int blocks = 0;
    Clock::time_point lastBlockPostedAfter;
    Clock::time_point resetSeen;
    const auto handle = [&](int32_t event, intptr_t lParam, Clock::time_point postedAfter) {
        if (event == EV_CONNECT && lParam == 1) {
            connected = true;
        } else if (event == EV_CONNECT && lParam == 0 && blocks > 0) {
            reset = true;
            resetSeen = Clock::now();
        } else if (event == EV_DATA && !reset) {
            ++blocks;
            lastBlockPostedAfter = postedAfter;
        }
    };
    ASSERT_TRUE(notifications.until([&] { return connected; }, handle)) << "no connection";
    int32_t run = 2;
    ASSERT_EQ(control(0, RpuCommand::Start, &run), RpuResult::Done);
    ASSERT_TRUE(notifications.until([&] { return blocks >= kBlocksBeforeStall; }, handle))
        << "no data";
    const std::string answer = sim.control("stall 0");
    ASSERT_TRUE(answer.starts_with("ok")) << answer;
    ASSERT_TRUE(notifications.until([&] { return reset; }, handle)) << "no reset";

    // The reset was posted at least this long after the last block.
    const auto atMost =
        std::chrono::duration_cast<std::chrono::milliseconds>(resetSeen - lastBlockPostedAfter);
    EXPECT_GE(atMost, kEarliestReset);
    std::printf("the reset came at most %lld ms after the last block\n",
                static_cast<long long>(atMost.count()));
    const std::vector<std::string> log = logEntries(folder / "PellorLog.log");
    EXPECT_NE(std::find(log.begin(), log.end(), "Приемник 0 не отвечает -- сброс. Таймер."),
              log.end())
        << "the reset was not the watchdog's";

    EXPECT_EQ(control(0, RpuCommand::RpuUninit, nullptr), RpuResult::Done);
    platform::destroyWindow(window);
    EXPECT_TRUE(platform::freeLibrary(library));
    EXPECT_EQ(sim.stop(), 0);
}

} // namespace

} // namespace usbpellor::testing
