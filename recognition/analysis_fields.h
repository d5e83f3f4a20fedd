#pragma once

#include "recognition/analysis_stages.h"
#include "recognition/ejfft.h"
#include "recognition/recognition_records.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The working fields of one analysis: what the stages read and write between them, made
// afresh for each job on the channel's own thread, so two channels never share them.
namespace recognition {

constexpr int32_t kSpectrumBins = 100;
constexpr int32_t kMaxParts = 12;

using SpectrumRow = std::array<float, kSpectrumBins>;

// What a stage found for one signal part; the first nine fields go into the result.
struct TPartResult {
    int32_t Frequency = 0;
    int32_t ClassVP = 0;
    int32_t ClassVM = 0;
    int32_t Speed = 0;
    int32_t Shift = 0;
    int32_t PhaseStep = 0;
    int32_t Positions = 0;
    int32_t Score = 0;
    float Bandwidth = 0;
    int32_t AnalysedLength = 0;
};

// The FFT engines of the service window, used at their own sizes only.
struct FftEngines {
    TEJFFT& EJFFT256;
    TEJFFT& EJFFT1024;
};

struct AnalysisFields {
    AnalysisFields(const JobSamples& job, TRecognResult& result, FftEngines engines);

    const TRecognTask& FTask;
    const float sampleRate; // R
    TRecognResult& FResult;
    FftEngines fft;

    std::span<float> FRawI;
    std::span<float> FRawQ;
    std::span<float> FPower;
    std::vector<float> FFiltI;
    std::vector<float> FFiltQ;
    int32_t FTotalSamples;

    float FEnergy;
    float FPowerSum;
    int32_t FBlockCount;
    float FMeanPower = 0;
    float FSpecSpread = 0;
    float FFreqShift = 0;

    std::vector<SpectrumRow> FSpecRows; // one row per 256 samples
    SpectrumRow FAvgSpec{};
    SpectrumRow FNormSpec{};
    std::array<float, 1024> FFftRe{};
    std::array<float, 1024> FFftIm{};

    int32_t FPartCount = 0;
    std::array<int32_t, kMaxParts> FPartStart{};
    std::array<int32_t, kMaxParts> FPartEnd{};
    int32_t FPart = 0;
    std::array<TPartResult, kMaxParts> FParts{};

    int32_t FBandLo = 0;
    int32_t FBandHi = kSpectrumBins - 1;
};

} // namespace recognition
