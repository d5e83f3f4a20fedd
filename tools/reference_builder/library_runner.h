#pragma once

#include "recognition/analysis_stages.h"
#include "recognition/recognition_library.h"
#include "recognition/recognition_records.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

// The recognition library on one channel, driven through MainCtrl as a host drives it:
// set up with the reference set of a folder, a job at a time, its samples in blocks of
// 1024, the result taken from the message the library posts.
namespace reference_builder {

class LibraryRunner {
public:
    // `stages` empty: the library's own analysis.
    explicit LibraryRunner(const std::filesystem::path& referenceFolder,
                           recognition::AnalysisStages stages = {});
    ~LibraryRunner();
    LibraryRunner(const LibraryRunner&) = delete;
    LibraryRunner& operator=(const LibraryRunner&) = delete;

    // The job's result, or nothing when none came within ten seconds.
    std::optional<recognition::TRecognResult> run(const std::vector<recognition::TIQ>& samples,
                                                  int32_t classMask = -1, int32_t options = 0);

    const recognition::ReferenceAlphabet& alphabet() const { return library_.alphabet(); }
    // The library's own figures of the part that gave the latest result: the spacing a
    // class's keying test measured, which the result's shift gives as the class's number.
    recognition::PartFigures lastFigures() const { return library_.partFigures(0); }

private:
    uint32_t window_ = 0;
    std::vector<recognition::TRecognResult> results_;
    recognition::RecognitionLibrary library_;
    int32_t tag_ = 0;
};

} // namespace reference_builder
