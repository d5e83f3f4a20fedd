#pragma once

#include "recognition/recognition_library.h"

#include "platform/core/message_loop.h"
#include "platform/core/testing/scratch_folder.h"
#include "platform/core/thread.h"
#include "platform/core/window.h"

#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

// A host as the tests play it: a core window that keeps every result posted to it, the
// set-up block, tasks and sample blocks.
namespace recognition::testing {

constexpr uint32_t kResultMessage = 0x0400 + 77;

class RecordingHost {
public:
    RecordingHost() {
        window_ = platform::createWindow(
            [this](uint32_t, uint32_t message, uintptr_t wParam, intptr_t lParam) -> intptr_t {
                if (message == kResultMessage) {
                    wParams.push_back(wParam);
                    results.push_back(*reinterpret_cast<const TRecognResult*>(lParam));
                }
                return 0;
            });
    }
    ~RecordingHost() { platform::destroyWindow(window_); }

    uint32_t window() const { return window_; }
    // Dispatches until `count` results came or five seconds passed.
    bool waitForResults(size_t count) {
        return platform::runUntil([&] { return results.size() >= count; }, 5000);
    }
    // Dispatches what is waiting now and a little more, for "nothing was posted".
    void settle() {
        platform::runUntil([] { return false; }, 50);
    }

    std::vector<TRecognResult> results;
    std::vector<uintptr_t> wParams;

private:
    uint32_t window_ = 0;
};

// Polls for five seconds at most: for states that change on another thread without a
// message to this one.
inline bool eventually(const std::function<bool()>& predicate) {
    for (int i = 0; i < 5000; ++i) {
        if (predicate()) {
            return true;
        }
        platform::sleepMs(1);
    }
    return predicate();
}

// A TChannelSetup of channelOff.size() channels, laid out as a host lays it out.
inline std::vector<uint8_t> setupBlock(uint32_t hostWnd, float rate,
                                       const std::vector<int32_t>& channelOff,
                                       TClassNameList* names = nullptr, int32_t mode = 0) {
    const auto count = static_cast<int32_t>(channelOff.size());
    std::vector<uint8_t> block(setupClassNamesOffset(count) + sizeof names);
    const TChannelSetupHead head{mode, 0, 0, hostWnd, kResultMessage, rate, count};
    std::memcpy(block.data(), &head, sizeof head);
    std::memcpy(block.data() + setupChannelOffOffset(0), channelOff.data(), 4 * channelOff.size());
    std::memcpy(block.data() + setupClassNamesOffset(count), &names, sizeof names);
    return block;
}

inline TRecognTask task(int32_t channel, int32_t tag, int32_t durationMs, float rate) {
    TRecognTask task{};
    task.Channel = channel;
    task.Tag = tag;
    task.Frequency = 5000000 + tag;
    task.Band = 3000;
    task.Duration = durationMs;
    task.SampleRate = rate;
    return task;
}

// Samples whose real part counts up from `first`, so that a job shows which it got.
inline std::vector<TIQ> ramp(int32_t count, int16_t first) {
    std::vector<TIQ> samples(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
        samples[static_cast<size_t>(k)] = {static_cast<int16_t>(first + k % 1000), 1};
    }
    return samples;
}

inline int32_t feed(RecognitionLibrary& library, int32_t channel, const std::vector<TIQ>& samples) {
    TChannelData data{channel, static_cast<int32_t>(samples.size()), samples.data()};
    return library.MainCtrl(CM_DATA, &data);
}

// Analysis stages that hold each analysis until the test lets it go, and note what
// each job handed over: its sample count in Speed, its first sample in Shift.
class AnalysisGate {
public:
    AnalysisStages stages() {
        return [this](const JobSamples& job, TRecognResult& result) {
            std::unique_lock lock(mutex_);
            ++entered_;
            changed_.notify_all();
            changed_.wait(lock, [&] { return open_; });
            result.Speed = static_cast<int32_t>(job.rawI.size());
            result.Shift = job.rawI.empty() ? -1 : static_cast<int32_t>(job.rawI[0]);
        };
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    bool waitEntered(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return entered_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    int entered_ = 0;
};

} // namespace recognition::testing
