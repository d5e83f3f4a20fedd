/*
 * Drives the recognition library on one channel the way a host does. The constructor first makes a
 * platform window whose callback copies every posted kResultMessage record into results_, then
 * initialises the library with a set-up block naming that window and message. run starts one task,
 * feeds its samples through CM_DATA, then pumps messages until the callback has stored a result.
 * The destructor uninitialises the library before destroying the window it was given.
 */
#include "tools/reference_builder/library_runner.h"

#include "tools/reference_builder/class_alphabet.h"
#include "tools/reference_builder/transmissions.h"

#include "platform/core/message_loop.h"
#include "platform/core/window.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace reference_builder {

namespace {

// The message number the library is told to post results with; the window callback keeps only
// messages carrying it.
constexpr uint32_t kResultMessage = 0x0400 + 1;
constexpr int32_t kBlock = 1024;

} // namespace

LibraryRunner::LibraryRunner(const std::filesystem::path& referenceFolder,
                             recognition::AnalysisStages stages)
    : window_(platform::createWindow(
          [this](uint32_t, uint32_t message, uintptr_t, intptr_t lParam) -> intptr_t {
              if (message == kResultMessage) {
                  // lParam points at a record owned by the library, so the record is copied out
                  // while the callback runs.
                  results_.push_back(*reinterpret_cast<const recognition::TRecognResult*>(lParam));
              }
              return 0;
          })),
      library_(recognition::LibraryOptions{referenceFolder, std::move(stages), 5000}) {
    // Room for the head, one class-name entry and one pointer; the vector zero-fills every byte
    // that the head does not overwrite.
    std::vector<uint8_t> setup(recognition::setupClassNamesOffset(1) +
                               sizeof(recognition::TClassNameList*));
    const recognition::TChannelSetupHead head{0, 0, 0, window_, kResultMessage, jobSampleRate(), 1};
    std::memcpy(setup.data(), &head, sizeof head);
    // A throwing constructor never reaches the destructor, so the window is destroyed here.
    if (library_.MainCtrl(recognition::CM_INIT, setup.data()) != recognition::CR_OK) {
        platform::destroyWindow(window_);
        throw std::runtime_error("the recognition library refused its set-up");
    }
}

LibraryRunner::~LibraryRunner() {
    library_.MainCtrl(recognition::CM_UNINIT, nullptr);
    platform::destroyWindow(window_);
}

std::optional<recognition::TRecognResult>
LibraryRunner::run(const std::vector<recognition::TIQ>& samples, int32_t classMask,
                   int32_t options) {
    recognition::TRecognTask task{};
    task.Channel = 0;
    // Pre-incremented, so the first job's tag is 1 and each later job gets a new one.
    task.Tag = ++tag_;
    task.Frequency = kTunedHz;
    task.MinLevel = 10;
    task.ClassMask = classMask;
    task.Options = options;
    task.Band = kJobBandHz;
    task.Duration = kJobDurationMs;
    task.SampleRate = jobSampleRate();
    // Cleared before the task starts, so a result left over from an earlier job cannot be
    // returned.
    results_.clear();
    library_.MainCtrl(recognition::CM_RECOGNITION, &task);
    int32_t answer = recognition::CR_MORE_DATA;
    // Feeding stops as soon as the library answers anything but CR_MORE_DATA, even with samples
    // left; for example, 2500 samples go as 1024, 1024 and 452.
    for (size_t at = 0; at < samples.size() && answer == recognition::CR_MORE_DATA; at += kBlock) {
        const auto count = static_cast<int32_t>(std::min<size_t>(kBlock, samples.size() - at));
        recognition::TChannelData data{0, count, samples.data() + at};
        answer = library_.MainCtrl(recognition::CM_DATA, &data);
    }
    if (!platform::runUntil([&] { return !results_.empty(); }, 10000)) {
        // Without a result, the task is reset so that the next run starts from a clean channel.
        library_.MainCtrl(recognition::CM_RESET_TASK, nullptr);
        return std::nullopt;
    }
    // Only the first posted result is used.
    return results_.front();
}

} // namespace reference_builder
