#pragma once

#include "recognition/analysis_stages.h"
#include "recognition/ejfft.h"
#include "recognition/indexing.h"
#include "recognition/modulation_codes.h"
#include "recognition/part_figures.h"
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
    // The spacing of two tones the keying measurement found, Hz. Shift carries it into
    // the result, except where a class's keying test posts the class's number instead.
    int32_t MeasuredSpacing = 0;
};

// How well a class's spectrum model fits the current part: the match figure (cos B) and
// the frequency offset of the best model position, Hz. Kept per analysis, so that two
// channels matching at once never see each other's figures.
struct ClassMatch {
    float MatchCosB = 0;
    float MatchOffset = 0;
};

using AcfPicture = std::array<std::array<int32_t, 32>, 32>;

// The features of the lag-product pictures, in the order the modulation tests read them.
struct AcfFeatures {
    int32_t AcfMeanRe = 0;
    int32_t AcfMeanIm = 0;
    int32_t AcfVarRe = 0;
    int32_t AcfVarIm = 0;
    int32_t AcfLeft = 0;
    int32_t AcfCentre = 0;
    int32_t AcfPhaseOuter = 0;
    int32_t AcfSmall = 0;
    int32_t AcfRight = 0;
    int32_t AcfPeak3 = 0;
    int32_t AcfPeakRow = 0;
    int32_t AcfPeakCol = 0;
    int32_t AcfPeak1 = 0;
    int32_t AcfPeak2 = 0;
};

struct AcfWork {
    std::array<std::array<int32_t, 16>, 16> coarse{}; // [real bin ÷ 2][imaginary bin ÷ 2]
    std::array<int32_t, 16> rowSums{};
    std::array<int32_t, 16> columnSums{};
    std::array<int32_t, 32> powerHistogram{};
    AcfFeatures features;
};

// The FFT engines of the service window, used at their own sizes only.
struct FftEngines {
    TEJFFT& EJFFT256;
    TEJFFT& EJFFT1024;
    TEJFFT& EJFFT128;
};

struct AnalysisFields {
    AnalysisFields(const JobSamples& job, TRecognResult& result, FftEngines engines);

    // The job as the thread hands it over: its task, its samples and the power figures
    // gathered while they came. The filters shorten FTotalSamples; the spectra make FEnergy
    // the energy of the normalised spectrum, and the fading detection makes FPowerSum the
    // mean power.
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

    // The spectra: the block rows, their average and its normalised form and spread, and
    // the transforms' work space.
    std::vector<SpectrumRow> FSpecRows; // one row per 256 samples
    SpectrumRow FAvgSpec{};
    SpectrumRow FNormSpec{};
    float FSpecSpread = 0;
    std::array<float, 1024> FFftRe{};
    std::array<float, 1024> FFftIm{};

    // The fading detection: the mean power, the signal parts and the band window.
    float FMeanPower = 0;
    int32_t FPartCount = 0;
    std::array<int32_t, kMaxParts> FPartStart{};
    std::array<int32_t, kMaxParts> FPartEnd{};
    int32_t FBandLo = 0;
    int32_t FBandHi = kSpectrumBins - 1;

    // The job's analysis: the part the per-part stages work on, what each part found, and
    // what the library keeps of the part that gave the result.
    int32_t FPart = 0;
    std::array<TPartResult, kMaxParts> FParts{};
    PartFigures FFigures;

    // Set by the whole-job, class and modulation stages for the tools they call: the shift
    // the equalisers remove, the lag of the lag-product picture, and the length (and
    // band) a trial keeps to restore.
    float FFreqShift = 0;
    int32_t FLag = 0;
    int32_t FSavedLen = 0;
    float FSavedBand = 0;

    // The class stage: how each class's model fits the current part.
    std::array<ClassMatch, kMaxClasses> FMatches{};

    // The modulation stage: the line search's spectrum rows of 50 bins per 128 samples,
    // apart from FSpecRows.
    std::vector<std::array<float, 50>> FLineRows;

    // The lag products of a part.
    AcfPicture FAcfPolar{}; // [phase bin][magnitude bin]
    AcfWork FAcfWork;

    // The keying-speed measurement (and the class stage's lagged-product test): work space
    // sized on first use (eight times the job at most) and reused by every part of the job.
    std::vector<float> FWorkA;
    std::vector<float> FWorkB;
    std::vector<float> FWorkP; // power per interpolated sample
    std::vector<int32_t> FWorkC;
    std::vector<int32_t> FWorkD;
    std::array<int32_t, 32> FLevelHist{};
    std::array<int32_t, 23> SymbolLengths{};
};

} // namespace recognition
