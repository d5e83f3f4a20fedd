/*
 * Gives each receiver link test a fresh library over scripted receivers in scratch folders, with
 * timings short enough that slow paths finish quickly. SetUp points the driver at the scratch
 * device folder before a test adds receivers and calls load. After that, initAndConnect or init
 * starts the library, and every notification comes back through the test window. untilMarker uses
 * a frequency reply as a fence in the notification stream. waitForLog and newLogEntries read the
 * log file the library writes. TearDown destroys the library, then the receivers, then resets the
 * per-device write policy.
 */
#include "receiver_link/tests/link_harness.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "driver/provider/test_control.h"
#include "driver/scripted/frames.h"

namespace usbpellor::testing {

// Every field is a wait in milliseconds. Each one replaces the post's value for the whole library
// instance that load builds from it.
LinkTimings scaledTimings() {
    LinkTimings timings;
    timings.ioWaitMs = 100;
    timings.watchdogMs = 300;
    timings.watcherPollMs = 10;
    timings.watcherPauseMs = 40;
    timings.switchOffSettleMs = 10;
    timings.startSettleMs = 10;
    timings.reswitchOnMs = 200;
    return timings;
}

// The thread starts inside the initializer list and reads stopping_ at once. This works because
// stopping_ is declared before thread_, so it is already built. Numbers count up from 0 on
// announcement channel 0, and the uint32_t counter wraps after its maximum.
BlockStreamer::BlockStreamer(plndev::ScriptedReceiver& receiver, std::chrono::milliseconds period)
    : thread_([this, &receiver, period] {
          for (uint32_t number = 0; !stopping_.load(); ++number) {
              receiver.send(plndev::Response().announce(0, plndev::numberedBlock(number)));
              std::this_thread::sleep_for(period);
          }
      }) {}

// The stop flag is only read between sends, so join can wait up to one period for the current
// sleep to end.
BlockStreamer::~BlockStreamer() {
    stopping_.store(true);
    thread_.join();
}

// The overwrite flag 1 replaces any value inherited from the process environment. These variables
// are set before the test's own load or addReceiver calls.
void LinkHarness::SetUp() {
    setenv("PLNDEV_DIR", deviceFolder_.string().c_str(), 1);
    // Tests that want the driver's silence watch shorten it; others must not see it.
    setenv("PLNDEV_HANG_MS", "3600000", 1);
}

// The write policy goes back to Pending for every device index, whatever a test changed, so a
// policy cannot leak into the next test.
void LinkHarness::TearDown() {
    library.reset();
    for (auto& receiver : receivers_) {
        receiver.reset();
    }
    for (int device = 0; device < plrm1::kRpuCount; ++device) {
        plndev::testing::setWritePolicy(device, plndev::testing::WritePolicy::Pending);
    }
}

// Assigning here destroys any receiver already at that index. The 'F' handler answers with the
// command text plus "0".
plndev::ScriptedReceiver& LinkHarness::addReceiver(int index, uint32_t identity) {
    receivers_[index] =
        std::make_unique<plndev::ScriptedReceiver>(deviceFolder_.path(), index, identity);
    // Every scenario may tune: the receiver reports the frequency it was given.
    receivers_[index]->whenLetter(
        'F', [](const std::string& text) { return plndev::Response().reply(text + "0"); });
    return *receivers_[index];
}

void LinkHarness::load(const LinkTimings& timings) {
    library = std::make_unique<LinkLibrary>(logFolder_.path(), timings);
}

// Bit n of wantedMask asks for receiver n; for example, 0b101 wants receivers 0 and 2. The
// library's answer is returned unchanged.
int32_t LinkHarness::init(uint32_t wantedMask) {
    TRpuInitParam param{window.handle(), WM_PLRM1, wantedMask};
    return library->control(0, RpuCommand::RpuInit, &param);
}

// A failed ASSERT inside expectConnected only leaves that function. ASSERT_NO_FATAL_FAILURE turns
// it into a return from this one, so no later receiver is checked.
void LinkHarness::initAndConnect(uint32_t wantedMask) {
    ASSERT_EQ(init(wantedMask), RpuResult::Done);
    for (int receiver = 0; receiver < plrm1::kRpuCount; ++receiver) {
        if ((wantedMask & (1u << receiver)) != 0) {
            ASSERT_NO_FATAL_FAILURE(expectConnected(receiver));
            // Logged after the notifications: a test that reads the log next finds it.
            EXPECT_TRUE(
                waitForLog("Устройство " + std::to_string(receiver) + " успешно подключено"));
        }
    }
}

// The type must be the very next notification after the connect, for the same receiver. lParam 1
// means the device opened.
void LinkHarness::expectConnected(int receiver) {
    const auto connect = window.nextOf(receiver, EV_CONNECT);
    ASSERT_TRUE(connect.has_value()) << "receiver " << receiver << " reported no connect";
    ASSERT_EQ(connect->lParam, 1) << "receiver " << receiver
                                  << " did not open: the library gave up on the device";
    const auto type = window.next();
    ASSERT_TRUE(type.has_value()) << "receiver " << receiver << " reported no type";
    EXPECT_EQ(type->receiver, receiver);
    EXPECT_EQ(type->event, EV_RPU_TYPE);
}

std::vector<Notification> LinkHarness::untilMarker(int receiver) {
    constexpr int32_t kMarker = 29999999;
    std::vector<Notification> before;
    // Replies that do not come through cost one wait per test, not one per marker.
    if (markerLost_) {
        // FAIL returns from the function it is written in, so it sits in a void lambda. That way
        // this function can still return a vector.
        [] { FAIL() << "an earlier marker reply never came: not waiting for another"; }();
        return before;
    }
    EXPECT_TRUE(rx(receiver).reply("F" + std::to_string(kMarker) + "0"));
    // One deadline for the whole wait: notifications that keep coming do not extend it.
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (true) {
        // Rounding up turns a remainder under a millisecond into a 1 ms wait, instead of 0 ms,
        // which would end the loop early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        const auto notification = window.next(left);
        if (!notification) {
            break;
        }
        // Every other notification, of any receiver or event, is kept in arrival order for the
        // caller.
        if (notification->receiver == receiver && notification->event == EV_FREQUENCY &&
            notification->lParam == kMarker) {
            return before;
        }
        before.push_back(*notification);
    }
    // Set so that every later untilMarker in this test fails at once, without waiting kWait again.
    markerLost_ = true;
    [&] {
        FAIL() << "the marker reply F" << kMarker << " of receiver " << receiver
               << " was never reported (" << before.size() << " other notifications came)";
    }();
    return before;
}

// The deadline is checked only after a read, so even a zero timeout reads the log once. The entry
// must equal a whole entry as logEntries gives it.
bool LinkHarness::waitForLog(std::string_view entry, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto entries = log();
        if (std::find(entries.begin(), entries.end(), entry) != entries.end()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::vector<std::string> LinkHarness::newLogEntries() {
    const auto entries = log();
    // If the log now has fewer entries than were seen, nothing is returned and the count drops to
    // the new size. For example, 5 seen and 3 present returns none and stores 3.
    const size_t seen = std::min(logEntriesSeen_, entries.size());
    logEntriesSeen_ = entries.size();
    return {entries.begin() + static_cast<ptrdiff_t>(seen), entries.end()};
}

const TPlrM1Data& dataBlock(const Notification& notification) {
    return *reinterpret_cast<const TPlrM1Data*>(notification.lParam);
}

// Copies block.size() bytes from the front of Data, then reads the number the scripted receiver
// put there.
uint32_t blockNumberOf(const Notification& notification) {
    plndev::Block block{};
    std::memcpy(block.data(), dataBlock(notification).Data, block.size());
    return plndev::blockNumber(block);
}

} // namespace usbpellor::testing
