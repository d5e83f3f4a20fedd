#pragma once

#include "recognition/recognition_records.h"

#include <cstdint>
#include <functional>
#include <span>

// What a job hands to the analysis stages: its task and the samples the host fed, with
// the running power figures gathered while they came. The stages fill the result.
namespace recognition {

struct JobSamples {
    const TRecognTask& task;
    float sampleRate;
    // The stages work on the samples in place, as the thread's own buffers.
    std::span<float> rawI;
    std::span<float> rawQ;
    std::span<float> power; // smoothed power per sample; the envelope once conditioned
    float energy;           // the largest smoothed power
    float powerSum;         // sum of the per-call mean powers
    int32_t blockCount;
};

using AnalysisStages = std::function<void(const JobSamples& job, TRecognResult& result)>;

} // namespace recognition
