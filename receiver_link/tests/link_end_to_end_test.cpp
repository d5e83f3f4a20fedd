// The receiver link library as the workstation loads it, against plnsim running in
// a process of its own: a minute of stamped data from two receivers, each of them
// unplugged once and hung once on the way.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/data_ring_slot.h"
#include "common/receiver_codes.h"
#include "common/receiver_message.h"
#include "common/receiver_records.h"
#include "driver/sim/block_stamp.h"
#include "platform/core/library.h"
#include "platform/core/message_loop.h"
#include "platform/core/testing/scratch_environment.h"
#include "platform/core/window.h"
#include "receiver_link/testing/posted_messages.h"
#include "receiver_link/testing/record_watch.h"
#include "receiver_link/testing/sim_process.h"
#include "receiver_link/testing/stamp_sequence.h"

namespace {

using namespace usbpellor::testing;
using Clock = std::chrono::steady_clock;

// Six times real time: a minute of data in ten seconds. A window that lags more than a
// quarter of a second finds data slots refilled and drops those blocks, knowingly.
constexpr const char* kSpeed = "6";
// One receiver's blocks in a minute at 11025.7 samples a second.
constexpr uint64_t kBlocksPerMinute = 646;
// How long the driver waits for an answer before it reports a hung receiver.
constexpr const char* kHangMs = "400";
// State requests keep the reply records moving and make a hung receiver show.
constexpr std::chrono::milliseconds kStateRequestPeriod{100};
// For "it happens": generous on a loaded machine under a sanitizer.
constexpr std::chrono::seconds kPhaseTimeout{60};
constexpr uint64_t kBlocksAfterReconnect = 30;
constexpr int kReceivers = 2;

struct ReceiverTrack {
    StampSequence stamps;
    std::unique_ptr<RecordWatch> data;
    std::unique_ptr<RecordWatch> states;
    uint64_t dataDispatched = 0;
    uint64_t statesDispatched = 0;
    uint64_t connects = 0;
    uint64_t disconnects = 0;
    bool connected = false;
    std::vector<std::string> faults;
};

class LinkEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(sim_.start(PLNSIM_PROGRAM, folder_.path(),
                               {"--receivers", "0,1", "--stamp", "--speed", kSpeed}, {0, 1},
                               simLog(), error))
            << error << "\n"
            << platform::testing::readBytes(simLog());
        library_ = platform::loadLibrary("USBPellorM1.dll");
        ASSERT_TRUE(library_) << platform::libraryErrorLine("USBPellorM1.dll");
        control_ = platform::getProcAddress<TKM1Control>(library_, plrm1::kRpu8NControlName);
        ASSERT_NE(control_, nullptr);

        window_ = platform::createWindow(
            [this](uint32_t, uint32_t message, uintptr_t wParam, intptr_t lParam) {
                return message == WM_PLRM1 ? onNotification(wParam, lParam) : 0;
            });
        for (int r = 0; r < kReceivers; ++r) {
            receivers_[r].data = std::make_unique<RecordWatch>(
                "data block", sizeof(TPlrM1Data),
                [this, r](uint64_t index, bool wait) { return posted(r, EV_DATA, index, wait); });
            receivers_[r].states = std::make_unique<RecordWatch>(
                "state", sizeof(TPlrM1State),
                [this, r](uint64_t index, bool wait) { return posted(r, EV_STATE, index, wait); });
        }
    }

    void TearDown() override {
        if (running_) {
            control_(0, RpuCommand::RpuUninit, nullptr);
        }
        if (window_ != 0) {
            messages_.drain();
            dispatchTaken();
            platform::destroyWindow(window_);
        }
        // The next test of the program loads a fresh library state.
        if (library_) {
            platform::freeLibrary(library_);
        }
        EXPECT_EQ(sim_.stop(), 0) << "plnsim failed; its output:\n"
                                  << platform::testing::readBytes(simLog());
    }

    std::filesystem::path simLog() const { return folder_ / "plnsim.log"; }

    intptr_t onNotification(uintptr_t wParam, intptr_t lParam) {
        const plrm1::RpuWParam target = plrm1::unpackWParam(wParam);
        if (target.nRpu < 0 || target.nRpu >= kReceivers) {
            unexpected_.push_back("a notification for receiver " + std::to_string(target.nRpu));
            return 0;
        }
        ReceiverTrack& track = receivers_[target.nRpu];
        switch (target.event) {
        case EV_CONNECT:
            track.connected = lParam == 1;
            if (track.connected) {
                ++track.connects;
                track.stamps.onConnected();
                // As the workstation does: a receiver that connects is started.
                int32_t run = 2;
                const int32_t result = control_(target.nRpu, RpuCommand::Start, &run);
                if (result != RpuResult::Done) {
                    track.faults.push_back("Start on connect answered " + std::to_string(result));
                }
            } else {
                ++track.disconnects;
            }
            break;
        case EV_DATA: {
            const auto* block = reinterpret_cast<const TPlrM1Data*>(lParam);
            // As the workstation takes a block: a copy, kept only if the slot still held
            // the block announced; a window more than 16 blocks behind drops the rest.
            TPlrM1Data copy;
            if (!plrm1::copyNumberedBlock(*block, plrm1::dataBlockNumber(wParam), copy)) {
                track.stamps.onDropped();
                track.data->onDispatch(track.dataDispatched++, block);
                break;
            }
            const auto stamp = plnsim::readBlockStamp(
                std::span(reinterpret_cast<const uint8_t*>(copy.Data), sizeof copy.Data));
            if (stamp) {
                track.stamps.onBlock(*stamp);
            } else {
                track.faults.push_back("an unstamped block");
            }
            track.data->onDispatch(track.dataDispatched++, block);
            break;
        }
        case EV_STATE:
            track.states->onDispatch(track.statesDispatched++,
                                     reinterpret_cast<const TPlrM1State*>(lParam));
            break;
        default:
            break;
        }
        return 0;
    }

    std::optional<const void*> posted(int receiver, int32_t event, uint64_t index, bool wait) {
        messages_.drain();
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        auto lParam = messages_.lParamOf(receiver, event, index);
        while (!lParam && wait && Clock::now() < deadline) {
            messages_.waitAndDrain(20);
            lParam = messages_.lParamOf(receiver, event, index);
        }
        if (!lParam) {
            return std::nullopt;
        }
        return reinterpret_cast<const void*>(*lParam);
    }

    void dispatchTaken() {
        while (const auto message = messages_.next()) {
            platform::dispatchMessage(*message);
        }
    }

    // Dispatches the notifications and asks the receivers for their state now and
    // then, until `done` holds; false after the timeout.
    bool runUntil(const std::function<bool()>& done) {
        const auto deadline = Clock::now() + kPhaseTimeout;
        while (!done()) {
            if (Clock::now() > deadline) {
                return false;
            }
            if (Clock::now() >= nextStateRequest_) {
                nextStateRequest_ = Clock::now() + kStateRequestPeriod;
                for (int r = 0; r < kReceivers; ++r) {
                    if (receivers_[r].connected) {
                        control_(r, RpuCommand::GetStateRpu, nullptr);
                    }
                }
            }
            messages_.waitAndDrain(20);
            dispatchTaken();
        }
        return true;
    }

    // Data flows on a connection made after the `connects` seen before.
    std::function<bool()> flowingAgain(int receiver, uint64_t connectsBefore) {
        return [this, receiver, connectsBefore] {
            const ReceiverTrack& track = receivers_[receiver];
            return track.connected && track.connects > connectsBefore &&
                   track.stamps.blocksInThisSpan() >= kBlocksAfterReconnect;
        };
    }

    void inject(std::string_view line) {
        const std::string answer = sim_.control(line);
        ASSERT_TRUE(answer.starts_with("ok")) << line << ": " << answer;
    }

    platform::testing::ScratchFolder folder_{"link-e2e"};
    // The library writes its log into the current folder.
    platform::testing::ScopedCurrentDirectory inFolder_{folder_.path()};
    platform::testing::ScopedEnvironment deviceFolder_{"PLNDEV_DIR", folder_.string()};
    platform::testing::ScopedEnvironment hangMs_{"PLNDEV_HANG_MS", kHangMs};
    SimProcess sim_;
    platform::ModuleHandle library_;
    TKM1Control control_ = nullptr;
    uint32_t window_ = 0;
    bool running_ = false;
    PostedMessages messages_;
    std::array<ReceiverTrack, kReceivers> receivers_;
    std::vector<std::string> unexpected_;
    Clock::time_point nextStateRequest_;
};

TEST_F(LinkEndToEnd,
       AMinuteOfTwoReceiversThroughUnplugsAndHangsLosesNothingUnseenAndOverwritesNothing) {
    TRpuInitParam init{window_, WM_PLRM1, 0b11};
    ASSERT_EQ(control_(0, RpuCommand::RpuInit, &init), RpuResult::Done);
    running_ = true;
    ASSERT_TRUE(runUntil([this] { return flowingAgain(0, 0)() && flowingAgain(1, 0)(); }))
        << "no data from both receivers";

    // One fault at a time; the next only once data flows again.
    struct Fault {
        int receiver;
        const char* inject;
        const char* clear;
    };
    const Fault faults[] = {
        {0, "unplug 0", "plug 0"},
        {1, "hang 1", "unhang 1"},
        {0, "hang 0", "unhang 0"},
        {1, "unplug 1", "plug 1"},
    };
    for (const Fault& fault : faults) {
        const ReceiverTrack& track = receivers_[fault.receiver];
        const uint64_t connectsBefore = track.connects;
        const uint64_t disconnectsBefore = track.disconnects;
        inject(fault.inject);
        ASSERT_TRUE(runUntil([&] { return track.disconnects > disconnectsBefore; }))
            << "the library did not report '" << fault.inject << "'";
        inject(fault.clear);
        ASSERT_TRUE(runUntil(flowingAgain(fault.receiver, connectsBefore)))
            << "no data after '" << fault.clear << "'";
    }
    ASSERT_TRUE(runUntil([this] {
        return receivers_[0].stamps.blocks() >= kBlocksPerMinute &&
               receivers_[1].stamps.blocks() >= kBlocksPerMinute;
    }));

    EXPECT_EQ(control_(0, RpuCommand::RpuUninit, nullptr), RpuResult::Done);
    running_ = false;
    // What was posted before the switch-off still points into the library.
    messages_.drain();
    dispatchTaken();

    EXPECT_TRUE(unexpected_.empty()) << unexpected_.front();
    for (int r = 0; r < kReceivers; ++r) {
        const ReceiverTrack& track = receivers_[r];
        SCOPED_TRACE("receiver " + std::to_string(r));
        for (const auto* list : {&track.faults, &track.stamps.faults(), &track.data->faults(),
                                 &track.states->faults()}) {
            EXPECT_TRUE(list->empty()) << list->size() << " faults, the first: " << list->front();
        }
        EXPECT_GE(track.stamps.spansWithData(), 3u);
        // The checks ran: most records were compared, not skipped.
        EXPECT_GT(track.data->compared(), kBlocksPerMinute / 2);
        EXPECT_GT(track.states->compared(), 0u);
        std::printf("receiver %d: %llu blocks in %llu connections; intact 15 later: %llu blocks, "
                    "%llu states; refilled already when looked at: %llu, %llu; dropped as "
                    "overtaken: %llu\n",
                    r, static_cast<unsigned long long>(track.stamps.blocks()),
                    static_cast<unsigned long long>(track.stamps.spansWithData()),
                    static_cast<unsigned long long>(track.data->compared()),
                    static_cast<unsigned long long>(track.states->compared()),
                    static_cast<unsigned long long>(track.data->refilled()),
                    static_cast<unsigned long long>(track.states->refilled()),
                    static_cast<unsigned long long>(track.stamps.dropped()));
    }
}

} // namespace
