#include "recognition/recogn_thread.h"

#include "recognition/library_boxes.h"
#include "recognition/modulation_codes.h"

#include "platform/core/message_loop.h"
#include "platform/core/thread.h"
#include "platform/core/waitable.h"
#include "platform/core/window.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace recognition {

namespace {

// Two seconds at the set-up's rate; a rate that is no positive number holds nothing,
// and an absurd one is held to what a receiver can deliver.
int32_t twoSecondsAt(float rate) {
    constexpr double kHighestRate = 400000;
    if (!(rate > 0) || !std::isfinite(rate)) {
        return 0;
    }
    return static_cast<int32_t>(std::nearbyint(2.0 * std::min<double>(rate, kHighestRate)));
}

bool usableRate(float rate) {
    return rate > 0 && std::isfinite(rate);
}

} // namespace

int32_t jobSampleCount(int32_t durationMs, float rate) {
    const int32_t duration = std::clamp(durationMs, 250, 1999);
    const double samples = std::nearbyint(duration * static_cast<double>(rate) * 0.001);
    return static_cast<int32_t>(std::clamp(samples, 0.0, 2147483647.0));
}

TRecognThread::TRecognThread(ThreadContext context)
    : context_(std::move(context)), bufferLength_(twoSecondsAt(context_.setupRate)) {
    FResult.Channel = context_.channel;
}

TRecognThread::~TRecognThread() {
    stop();
}

bool TRecognThread::start(uint32_t timeoutMs) {
    handle_ =
        platform::createThread([this] { Execute(); }, {"Ondrel0 channel", /*suspended=*/true});
    if (handle_ == platform::kNullHandle) {
        failed_ = true;
        return false;
    }
    platform::setThreadPriority(handle_, platform::ThreadPriority::Highest);
    // Even channels on the first processor, odd ones on the second, where there is one.
    platform::setThreadAffinity(handle_, context_.channel % 2 == 0 ? 1 : 2);
    platform::resumeThread(handle_);
    platform::Waitable* started[] = {&startEvent_};
    return platform::waitForAny(started, timeoutMs) == platform::kWaitObject0;
}

void TRecognThread::stop() {
    if (handle_ == platform::kNullHandle) {
        return;
    }
    terminated_ = true;
    FEvStop.set();
    platform::waitForSingleObject(handle_, platform::kInfinite);
    platform::closeHandle(handle_);
    handle_ = platform::kNullHandle;
}

void TRecognThread::Execute() {
    try {
        run();
    } catch (...) {
        failed_ = true;
    }
    killWatchdog();
    FRawI = {};
    FRawQ = {};
    FPower = {};
    staged_ = {};
    // A set-up still waiting learns at once that this channel will take no jobs.
    startEvent_.set();
}

void TRecognThread::run() {
    const auto length = static_cast<size_t>(bufferLength_);
    FRawI.resize(length);
    FRawQ.resize(length);
    FPower.resize(length);
    staged_.reserve(length);
    platform::setThreadPriority(handle_, platform::ThreadPriority::Normal);
    startEvent_.set();
    platform::Waitable* const events[] = {&FEvNewJob, &FEvDataReady, &FEvStop};
    while (!terminated_) {
        switch (platform::waitForAny(events, platform::kInfinite)) {
        case platform::kWaitObject0:
            // Reset first: a start queued while this one is taken up sets it again.
            FEvNewJob.reset();
            takeUpQueuedJob();
            break;
        case platform::kWaitObject0 + 1:
            FEvDataReady.reset();
            analyse();
            break;
        default:
            FEvStop.reset();
            break;
        }
    }
}

void TRecognThread::startJob(const TRecognTask& task) {
    FTask = task;
    // A job's rate that is no positive number is taken as the set-up's, and a job never
    // needs more samples than the two-second buffers hold.
    jobRate_ = usableRate(task.SampleRate) ? task.SampleRate : context_.setupRate;
    FTask.Duration = std::clamp(task.Duration, 250, 1999);
    FTotalSamples = std::min(jobSampleCount(FTask.Duration, jobRate_), bufferLength_);
    FSamplePos = 0;
    FEnergy = 0;
    FPowerSum = 0;
    FBlockCount = 0;
    FLastPower = 0;
    watchdogJob_ = ++FJobCount;
    platform::setWindowTimer(context_.serviceWindow, static_cast<uintptr_t>(context_.channel),
                             kWatchdogMs);
}

int32_t TRecognThread::StartRecognition(const TRecognTask& task) {
    std::lock_guard lock(FLock);
    const int32_t state = FJobState;
    if (state == 2 || state == 3) {
        // A dropped analysis may still read the buffers: the thread starts this job when
        // it has ended. A start that replaces a queued one drops the samples staged.
        FQueuedTask = task;
        staged_.clear();
        stagedOffered_ = 0;
        FJobState = 3;
        FEvNewJob.set();
    } else {
        startJob(task);
        FJobState = 1;
    }
    return CR_OK;
}

void TRecognThread::takeUpQueuedJob() {
    std::lock_guard lock(FLock);
    const int32_t state = FJobState;
    if (state == 2) {
        // The queued job was reset before it was taken up, and no analysis is running:
        // the channel is idle again.
        FJobState = 0;
        return;
    }
    if (state != 3) {
        return;
    }
    // A data-ready of the dropped job must not start an analysis of this one.
    FEvDataReady.reset();
    startJob(FQueuedTask);
    const int32_t offered = static_cast<int32_t>(std::min<int64_t>(stagedOffered_, INT32_MAX));
    storeSamples(staged_.data(), static_cast<int32_t>(staged_.size()));
    FSamplePos = offered;
    staged_.clear();
    stagedOffered_ = 0;
    // Only now may the host's samples go to the job without the lock.
    FJobState = 1;
    if (FSamplePos >= FTotalSamples) {
        FEvDataReady.set();
    }
}

int32_t TRecognThread::stageSamples(const TChannelData& data) {
    const int32_t total =
        std::min(jobSampleCount(FQueuedTask.Duration, usableRate(FQueuedTask.SampleRate)
                                                          ? FQueuedTask.SampleRate
                                                          : context_.setupRate),
                 bufferLength_);
    const int64_t room = total - std::min<int64_t>(stagedOffered_, total);
    const int64_t n = std::min<int64_t>(data.Count, room);
    if (n > 0 && data.Samples != nullptr) {
        staged_.insert(staged_.end(), data.Samples, data.Samples + n);
        stagedOffered_ += data.Count;
    }
    return stagedOffered_ >= total ? CR_OK : CR_MORE_DATA;
}

void TRecognThread::storeSamples(const TIQ* samples, int32_t count) {
    if (count <= 0) {
        return;
    }
    const int32_t p = FSamplePos;
    float previous = FLastPower;
    float sum = 0;
    for (int32_t k = 0; k < count; ++k) {
        const auto j = static_cast<size_t>(p + k);
        FRawI[j] = samples[k].Re;
        FRawQ[j] = samples[k].Im;
        previous = 0.975f * previous + 0.025f * (FRawI[j] * FRawI[j] + FRawQ[j] * FRawQ[j]);
        FPower[j] = previous;
        FEnergy = std::max(FEnergy, previous);
        sum += previous;
    }
    FPowerSum += sum / static_cast<float>(count);
    FBlockCount += 1;
    FLastPower = previous;
}

int32_t TRecognThread::PutChannelData(const TChannelData& data) {
    if (context_.mode != 0) {
        return CR_OK;
    }
    if (FJobState == 3) {
        std::lock_guard lock(FLock);
        if (FJobState == 3) {
            return stageSamples(data);
        }
    }
    const int32_t total = FTotalSamples;
    const int32_t pos = FSamplePos;
    const int64_t n = std::min<int64_t>(data.Count, int64_t{total} - pos);
    if (FJobState != 1 || n <= 0 || data.Samples == nullptr) {
        return CR_OK;
    }
    storeSamples(data.Samples, static_cast<int32_t>(n));
    // The count offered, not the count stored, held to the 32-bit position.
    FSamplePos = static_cast<int32_t>(std::min<int64_t>(int64_t{pos} + data.Count, INT32_MAX));
    if (FSamplePos >= total) {
        FEvDataReady.set();
        return CR_OK;
    }
    return CR_MORE_DATA;
}

void TRecognThread::ResetTask() {
    int32_t running = 1;
    if (FJobState.compare_exchange_strong(running, 2)) {
        killWatchdog();
        return;
    }
    std::lock_guard lock(FLock);
    if (FJobState == 3) {
        FJobState = 2;
        staged_.clear();
        stagedOffered_ = 0;
    }
}

void TRecognThread::killWatchdog() {
    platform::killWindowTimer(context_.serviceWindow, static_cast<uintptr_t>(context_.channel));
}

std::string TRecognThread::watchdogText() {
    std::lock_guard lock(FLock);
    if (FJobState != 1 || watchdogJob_ != FJobCount) {
        return {};
    }
    // b= was the original's count of finished jobs, which nothing ever advanced.
    return channelTimeoutText(context_.channel, 0, FJobCount, FSamplePos);
}

void TRecognThread::analyse() {
    // A data-ready left from a job dropped and replaced meanwhile finds samples missing.
    if (FSamplePos < FTotalSamples) {
        return;
    }
    const int32_t total = FTotalSamples;
    const auto length = static_cast<size_t>(total);
    TRecognResult& result = FResult;
    result = TRecognResult{};
    result.Channel = context_.channel;
    result.Frequency = FTask.Frequency;
    result.ClassVP = kClassUndecided;
    result.ClassVM = ModulationCode::Undecided;
    result.Score = 99;
    if (context_.stages) {
        context_.stages(JobSamples{FTask, jobRate_, std::span(FRawI).first(length),
                                   std::span(FRawQ).first(length), std::span(FPower).first(length),
                                   FEnergy, FPowerSum, FBlockCount},
                        result);
    }
    killWatchdog();
    std::lock_guard lock(FLock);
    // A reset takes no lock: whichever of it and this step changes the state first wins.
    int32_t state = 1;
    if (FJobState.compare_exchange_strong(state, 0)) {
        result.Tag = FTask.Tag;
        if (result.ClassVP == kClassUndecided) {
            result.ClassVP = kNoClass;
        }
        platform::postMessage(context_.hostWnd, context_.hostMsg, 0,
                              reinterpret_cast<intptr_t>(&FResult));
    } else if (state == 2) {
        FJobState.compare_exchange_strong(state, 0);
    }
}

} // namespace recognition
