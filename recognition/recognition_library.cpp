/*
 * Routes each host command given to MainCtrl. The set-up commands stop every channel thread and
 * make one TRecognThread per channel whose flag is zero. Recognition, data and reset commands go
 * to the thread that channel() returns, and channel() refuses channels that are out of range,
 * switched off, missing or failed. The constructor chooses the analysis stages: the caller's own,
 * or a lambda that runs AnalyseJob with the service window's FFT engines and the alphabet and
 * posts the part figures. Each watchdog timer of the service window comes back through
 * ChannelTimeoutProc, which shows the channel's box.
 */
#include "recognition/recognition_library.h"

#include "recognition/job_analysis.h"
#include "recognition/library_boxes.h"
#include "recognition/library_files.h"

#include "platform/core/window.h"

#include <cstring>

namespace recognition {

// service_ is built in the initializer list, so it already exists when the body takes its pointer
// for the default stages.
RecognitionLibrary::RecognitionLibrary(LibraryOptions options)
    : options_(std::move(options)),
      service_(std::make_unique<TFormServ>([this](int32_t c) { ChannelTimeoutProc(c); })) {
    if (!options_.stages) {
        TFormServ* service = service_.get();
        // The alphabet changes only while no analysis thread exists.
        const ReferenceAlphabet* alphabet = &alphabet_;
        PartFiguresBoard* figures = &figures_;
        // The lambda holds raw pointers into this object, and every channel thread gets a copy of
        // it. The destructor stops all threads before the members go, so no copy runs after that.
        stages_ = [service, alphabet, figures](const JobSamples& job, TRecognResult& result) {
            figures->post(
                result.Channel,
                AnalyseJob(job, result,
                           FftEngines{service->EJFFT256, service->EJFFT1024, service->EJFFT128},
                           *alphabet));
        };
    } else {
        stages_ = options_.stages;
    }
}

RecognitionLibrary::~RecognitionLibrary() {
    StopChannels();
}

std::filesystem::path RecognitionLibrary::positionFile() const {
    return libraryFile(options_.folder, "\\DBG_Pose.ini");
}

// Commands without a case here, such as CM_FREQ or CM_START_WATCH, return CR_NOT_SUPPORTED.
int32_t RecognitionLibrary::MainCtrl(uint32_t command, void* param) {
    switch (command) {
    case CM_UNINIT:
        StopChannels();
        diagnostic_.savePosition(positionFile());
        return CR_OK;
    case CM_INIT:
        diagnostic_.loadPosition(positionFile());
        // A second set-up without CM_UNINIT replaces the first, as CM_CONFIG does.
        StopChannels();
        return SetupChannels(static_cast<const uint8_t*>(param));
    case CM_CONFIG:
        StopChannels();
        return SetupChannels(static_cast<const uint8_t*>(param));
    case CM_RECOGNITION: {
        auto* task = static_cast<TRecognTask*>(param);
        TRecognThread* thread = task != nullptr ? channel(task->Channel) : nullptr;
        if (thread == nullptr) {
            return CR_BAD_CHANNEL;
        }
        // Only state 1 is refused. A channel whose job is being reset reaches StartRecognition,
        // which may queue the new job.
        if (thread->running()) {
            return CR_BUSY;
        }
        // The mask is narrowed to loaded classes and written back into the caller's task. For
        // example, mask 0b1011 with LoadedMask 0b0011 becomes 0b0011.
        task->ClassMask =
            static_cast<int32_t>(static_cast<uint32_t>(task->ClassMask) & alphabet_.LoadedMask);
        return thread->StartRecognition(*task);
    }
    case CM_DATA: {
        const auto* data = static_cast<const TChannelData*>(param);
        TRecognThread* thread = data != nullptr ? channel(data->Channel) : nullptr;
        return thread != nullptr ? thread->PutChannelData(*data) : CR_BAD_CHANNEL;
    }
    case CM_RESET_TASK: {
        // The channel number comes in the pointer's place.
        TRecognThread* thread = channel(static_cast<int32_t>(reinterpret_cast<intptr_t>(param)));
        if (thread == nullptr) {
            return CR_BAD_CHANNEL;
        }
        thread->ResetTask();
        return CR_OK;
    }
    case CM_DEBUG: {
        const auto* debug = static_cast<const TDebugParam*>(param);
        if (debug == nullptr || channel(debug->Channel) == nullptr) {
            return CR_BAD_CHANNEL;
        }
        diagnostic_.show(debug->Show != 0);
        return CR_OK;
    }
    default:
        return CR_NOT_SUPPORTED;
    }
}

TRecognThread* RecognitionLibrary::channel(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= threads_.size() ||
        channelOff_[static_cast<size_t>(index)] != 0) {
        return nullptr;
    }
    TRecognThread* thread = threads_[static_cast<size_t>(index)].get();
    return thread != nullptr && !thread->failed() ? thread : nullptr;
}

// The block is the 28-byte head, then one int32 flag per channel, then the name list pointer. With
// 2 channels the flags sit at 28 and 32 and the pointer at 36. Both are read with memcpy because
// they may be unaligned.
int32_t RecognitionLibrary::SetupChannels(const uint8_t* setup) {
    if (setup == nullptr) {
        return CR_BAD_CHANNEL;
    }
    std::memcpy(&setup_, setup, sizeof setup_);
    if (setup_.ChannelCount < 1) {
        return CR_BAD_CHANNEL;
    }
    const auto count = static_cast<size_t>(setup_.ChannelCount);
    channelOff_.resize(count);
    std::memcpy(channelOff_.data(), setup + setupChannelOffOffset(0), 4 * count);
    TClassNameList* names = nullptr;
    std::memcpy(&names, setup + setupClassNamesOffset(setup_.ChannelCount), sizeof names);
    for (const std::string& line : LoadTransmissionAlphabet(alphabet_, options_.folder, names)) {
        diagnostic_.note(line);
    }
    // Switched-off channels keep a null slot, which channel() rejects.
    threads_.resize(count);
    figures_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        if (channelOff_[i] != 0) {
            continue;
        }
        threads_[i] = std::make_unique<TRecognThread>(
            ThreadContext{static_cast<int32_t>(i), setup_.Mode, setup_.HostWnd, setup_.HostMsg,
                          setup_.SampleRate, service_->Handle(), stages_});
        // A thread that does not report in time does not hold up the other channels.
        threads_[i]->start(options_.threadStartTimeoutMs);
    }
    return CR_OK;
}

// Each thread is stopped, and so joined, before it is destroyed. Clearing channelOff_ makes
// channel() return null until the next set-up.
void RecognitionLibrary::StopChannels() {
    for (auto& thread : threads_) {
        if (thread != nullptr) {
            thread->stop();
            thread.reset();
        }
    }
    threads_.clear();
    channelOff_.clear();
}

// The timer id is the channel number. The timer is killed first so that one arming gives at most
// one box. Empty text means the job ended in time.
void RecognitionLibrary::ChannelTimeoutProc(int32_t c) {
    platform::killWindowTimer(service_->Handle(), static_cast<uintptr_t>(c));
    TRecognThread* thread = channel(c);
    if (thread == nullptr) {
        return;
    }
    const std::string text = thread->watchdogText();
    if (!text.empty()) {
        showChannelTimeout(setup_.HostWnd, text);
    }
}

} // namespace recognition
