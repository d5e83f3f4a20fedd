#pragma once

#include "recognition/analysis_stages.h"
#include "recognition/login_window.h"
#include "recognition/part_figures.h"
#include "recognition/recogn_thread.h"
#include "recognition/recognition_records.h"
#include "recognition/reference_classes.h"
#include "recognition/self_wnd.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

// The whole state of Ondrel0: the set-up, the channels and their threads, the reference
// classes and the two windows. The shared object holds one, made when it is loaded;
// tests make their own. Made, used and destroyed on the host's thread.
namespace recognition {

struct LibraryOptions {
    // Where the reference files and "DBG_Pose.ini" are; empty: the current directory at
    // the time of each call.
    std::filesystem::path folder;
    // The analysis of a job once it has its samples; empty: the library's own stages.
    AnalysisStages stages;
    uint32_t threadStartTimeoutMs = 5000;
};

class RecognitionLibrary {
public:
    explicit RecognitionLibrary(LibraryOptions options = {});
    // Threads still running are stopped first.
    ~RecognitionLibrary();
    RecognitionLibrary(const RecognitionLibrary&) = delete;
    RecognitionLibrary& operator=(const RecognitionLibrary&) = delete;

    int32_t MainCtrl(uint32_t command, void* param);

    const ReferenceAlphabet& alphabet() const { return alphabet_; }
    // The library's own figures of the part that gave the channel's latest result, once
    // that result has come; nothing with analysis stages of the caller's own.
    PartFigures partFigures(int32_t channel) const { return figures_.latest(channel); }
    DiagnosticWindow& diagnosticWindow() { return diagnostic_; }
    const TFormServ& serviceWindow() const { return *service_; }

private:
    int32_t SetupChannels(const uint8_t* setup);
    void StopChannels();
    // The thread of a channel that can take commands, or null.
    TRecognThread* channel(int32_t index);
    void ChannelTimeoutProc(int32_t channel);
    std::filesystem::path positionFile() const;

    const LibraryOptions options_;
    std::unique_ptr<TFormServ> service_;
    AnalysisStages stages_;
    DiagnosticWindow diagnostic_;
    TChannelSetupHead setup_{};
    std::vector<int32_t> channelOff_;
    std::vector<std::unique_ptr<TRecognThread>> threads_;
    ReferenceAlphabet alphabet_;
    PartFiguresBoard figures_;
};

} // namespace recognition
