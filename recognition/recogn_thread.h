#pragma once

#include "recognition/analysis_stages.h"
#include "recognition/recognition_records.h"

#include "platform/core/critical_section.h"
#include "platform/core/event.h"
#include "platform/core/handles.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// TRecognThread: the worker of one channel. The host's thread starts jobs, feeds them and
// resets them; this thread takes up queued jobs, analyses a job once it has its samples,
// and posts the result to the host's window.
//
// Job states: 0 idle, 1 running, 2 reset pending (the dropped job posts nothing), 3
// queued (a job started while a dropped one may still be analysed; the thread takes it
// up when that analysis has ended). Samples offered to a queued job are staged and fed to
// it when it is taken up. FLock guards the start of a job, the staging, and the end of an
// analysis; a running job's samples are written without it, since the thread reads them
// only once they are complete.
namespace recognition {

struct ThreadContext {
    int32_t channel = 0;
    int32_t mode = 0; // non-zero: CM_DATA stores nothing
    uint32_t hostWnd = 0;
    uint32_t hostMsg = 0;
    float setupRate = 0;
    uint32_t serviceWindow = 0; // carries the watchdog timers
    AnalysisStages stages;
};

class TRecognThread {
public:
    static constexpr uint32_t kWatchdogMs = 6000;

    explicit TRecognThread(ThreadContext context);
    ~TRecognThread();
    TRecognThread(const TRecognThread&) = delete;
    TRecognThread& operator=(const TRecognThread&) = delete;

    // Starts the thread and waits up to timeoutMs until it runs; false when it could not
    // be made or did not report in time.
    bool start(uint32_t timeoutMs);
    // Ends the thread whatever its job does, and waits for it.
    void stop();

    // An error ended the thread: the channel takes no jobs until it is set up anew.
    bool failed() const { return failed_.load(); }
    bool running() const { return FJobState.load() == 1; }
    int32_t jobState() const { return FJobState.load(); }

    int32_t StartRecognition(const TRecognTask& task);
    int32_t PutChannelData(const TChannelData& data);
    void ResetTask();

    // The watchdog's tick, on the loading thread: the text of its box, or empty when the
    // job it was armed for has ended meanwhile.
    std::string watchdogText();

private:
    void Execute();
    void run();
    void takeUpQueuedJob();
    void analyse();
    // Under FLock; the caller then sets the state to running.
    void startJob(const TRecognTask& task);
    void storeSamples(const TIQ* samples, int32_t count);
    int32_t stageSamples(const TChannelData& data);
    void killWatchdog();

    const ThreadContext context_;
    const int32_t bufferLength_; // L, two seconds at the set-up's rate

    platform::Event FEvNewJob{true, false};
    platform::Event FEvDataReady{true, false};
    platform::Event FEvStop{true, false};
    platform::Event startEvent_{true, false};
    std::atomic<bool> terminated_ = false;
    std::atomic<bool> failed_ = false;
    platform::Handle handle_ = platform::kNullHandle;

    platform::CriticalSection FLock;
    std::atomic<int32_t> FJobState = 0;
    std::atomic<int32_t> FTotalSamples = 0;
    std::atomic<int32_t> FSamplePos = 0;
    TRecognTask FTask{};
    TRecognTask FQueuedTask{};
    float jobRate_ = 0;
    float FEnergy = 0;
    float FPowerSum = 0;
    float FLastPower = 0;
    int32_t FBlockCount = 0;
    std::atomic<int32_t> FJobCount = 0;
    int32_t watchdogJob_ = 0; // the job the watchdog was armed for; under FLock

    // Samples offered while a job is queued, and how many were offered.
    std::vector<TIQ> staged_;
    int64_t stagedOffered_ = 0;

    std::vector<float> FRawI;
    std::vector<float> FRawQ;
    std::vector<float> FPower;
    TRecognResult FResult{};
};

// Samples a job of `durationMs` at `rate` needs: the duration clamped to 250..1999 ms,
// rounded half to even.
int32_t jobSampleCount(int32_t durationMs, float rate);

} // namespace recognition
