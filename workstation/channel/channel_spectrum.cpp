/*
 * Turns receiver IQ blocks into spectra. SetChunkStep sets how the sample window is decimated, and
 * CollectIQChunk fills that window block by block. ProcessSpectrum then runs the bound FFT
 * procedures over it to produce pixel heights, an attenuation-corrected level, the marker levels
 * and, when shown, the autocorrelation. Display setters clamp or round the values they are given,
 * and those that change what the markers measure restart the averaging.
 */
#include "workstation/channel/channel_spectrum.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace workstation {

namespace {

// The IF attenuation the receiver's level is measured against.
constexpr int32_t kFreeOfAttenuation = 71;
constexpr int32_t kCoeffStep = 6;
constexpr int32_t kCoeffMax = 60;
// The view's setting divides this span into the lag.
constexpr int32_t kACFSpan = 400;

} // namespace

void ChannelSpectrum::BindFFT(const TFFTProcedures& AProcedures) {
    funcInitFFT = AProcedures.InitFFT;
    funcProcessFFT = AProcedures.ProcessFFT;
    funcProcessACF = AProcedures.ProcessACF;
    // A partial binding leaves FFFTBound false, so InitTransform and ProcessSpectrum call nothing.
    FFFTBound = funcInitFFT != nullptr && funcProcessFFT != nullptr && funcProcessACF != nullptr;
}

void ChannelSpectrum::InitTransform() {
    if (FFFTBound) {
        funcInitFFT(FSizeFFT);
    }
}

void ChannelSpectrum::SetUpExtended() {
    FExtendedSpectr = true;
    FSizeFFT = kSizeFFT;
    FSizeSpectr = kSizeSpectr;
    InitTransform();
}

// Example: sub-band 2 gives Step 4, so each chunk holds a quarter of a block and the window holds
// 4 chunks. The max guards MaxNChunk against falling below 1. Resetting cChunk empties the window.
void ChannelSpectrum::SetChunkStep(int32_t ASubBand) {
    TChunkDispatcher& d = FChunkDispatcher;
    d.Step = 1 << ASubBand;
    d.SizeChunk = plrm1::kIqPerBlock / d.Step;
    d.MaxNChunk = std::max(plrm1::kIqPerBlock / d.SizeChunk, 1);
    d.Count = 0;
    d.cChunk = 0;
}

bool ChannelSpectrum::CollectIQChunk(const TPlrM1Data& ABlock) {
    TChunkDispatcher& d = FChunkDispatcher;
    TIQ* window = FDataChunk.Data;
    FDataChunk.AttIF = ABlock.AttIF;
    // Without decimation every block is a full window and is ready at once.
    if (d.Step == 1) {
        std::memcpy(window, ABlock.Data, sizeof(TPlrM1DataIQ));
        d.SizeIQ = d.SizeChunk;
        return true;
    }
    // With Step 4, blocks one to three only fill the window and return false. From the fourth
    // block on, every block slides the window by one chunk and returns true.
    const bool filling = d.cChunk < d.MaxNChunk;
    if (filling) {
        ++d.cChunk;
    } else {
        // The oldest chunk drops out.
        std::memmove(window, window + d.SizeChunk,
                     sizeof(TIQ) * static_cast<size_t>((d.cChunk - 1) * d.SizeChunk));
    }
    // The newest chunk always goes into the last occupied slot.
    TIQ* chunk = window + (d.cChunk - 1) * d.SizeChunk;
    for (int32_t i = 0; i < d.SizeChunk; ++i) {
        chunk[i] = ABlock.Data[i * d.Step];
    }
    if (d.cChunk < d.MaxNChunk) {
        return false;
    }
    d.SizeIQ = d.SizeChunk;
    return true;
}

bool ChannelSpectrum::ProcessSpectrum(int32_t AAttHF, int32_t AAttIF) {
    if (!FFFTBound) {
        return false;
    }
    int32_t AMax = 0;
    int32_t APos = 0;
    funcProcessFFT(FSizeFFT, FSizeSpectr, FDataChunk.Data, FBufSpectr.data(), &AMax, &APos);
    FMaxPosition = CheckedMaxPosition(FBufSpectr, APos);

    const SpectrumScale scale{FIsLogarithm, FExtendedSpectr, FShiftSpectr};
    ConvertSpectrum(FBufSpectr, FarrSpectr.data(), FMaxPosition, scale);

    FCurrentLevelF = LevelOfMaximum(AMax, SpectrumShift(scale), FNormLevelRpu);
    FCurrentLevel = static_cast<int32_t>(std::nearbyint(FCurrentLevelF));
    // The level at the antenna: the operator's attenuations added back.
    FCurrentLevel += AAttHF;
    // Only attenuation below the reference is added back; for example an AttIF of 65 adds 6 dB,
    // while 71 or more adds nothing.
    if (AAttIF < kFreeOfAttenuation) {
        FCurrentLevel += kFreeOfAttenuation - AAttIF;
    }

    if (FExtendedSpectr) {
        takeMarkerLevels();
    }
    if (FIsHisto) {
        // The newest chunk only: at a narrow sub-band the window spans many blocks.
        const TIQ* newest = FDataChunk.Data + (plrm1::kIqPerBlock - FChunkDispatcher.SizeIQ);
        funcProcessACF(kSizeACF, FChunkDispatcher.SizeIQ, FACFTau, newest, FarrACF.data());
    }
    return true;
}

void ChannelSpectrum::takeMarkerLevels() {
    // The bins as the conversion left them: shifted on the logarithmic scale.
    const float level1 = MarkerLevel(FBufSpectr, FCursorsPos1, FNormLevelRpu);
    const float level2 = MarkerLevel(FBufSpectr, FCursorsPos2, FNormLevelRpu);
    // When averaging, the levels enter the ring. Otherwise they replace the shown amplitudes
    // directly.
    if (FIsSpectrAverage) {
        FAverages.Add(level1, level2);
    } else {
        FAverages.Ampl1 = level1;
        FAverages.Ampl2 = level2;
    }
}

void ChannelSpectrum::SetCoeffSpectr(int32_t AValue) {
    // Limited before rounding up, so that no value near the top of the range overflows.
    const int32_t limited = std::clamp(AValue, 0, kCoeffMax);
    // Example: 25 is rounded up to 30, giving a shift of 5. A value of 70 is clamped to 60, giving
    // a shift of 10. A negative value becomes 0.
    FCoeffSpectr = (limited + kCoeffStep - 1) / kCoeffStep * kCoeffStep;
    FShiftSpectr = FCoeffSpectr / kCoeffStep;
}

void ChannelSpectrum::SetACFTau(int32_t AValue) {
    // Example: a setting of 8 gives a lag of 50. A setting of 0 or less is treated as 1, giving
    // 400.
    FACFTau = kACFSpan / std::max(AValue, 1);
}

void ChannelSpectrum::SetCursorsPos(int32_t AValue) {
    // Two unsigned 16-bit bins; one outside the spectrum shows no level.
    const auto packed = static_cast<uint32_t>(AValue);
    // Example: 0x00C80064 gives marker 1 at bin 100 and marker 2 at bin 200. A negative value puts
    // marker 2 at bin 32768 or above.
    FCursorsPos1 = static_cast<int32_t>(packed & 0xFFFFu);
    FCursorsPos2 = static_cast<int32_t>(packed >> 16);
    ResetAverages();
}

void ChannelSpectrum::SetSpectrAverage(int32_t AValue) {
    FSpectrAverage = std::clamp(AValue, TAveragers::kMinBlocks, TAveragers::kMaxBlocks);
    // The ring's length follows the clamped count, and the ring is emptied so that no mean mixes
    // lengths.
    FAverages.Max = FSpectrAverage;
    ResetAverages();
}

void ChannelSpectrum::SetIsSpectrAverage(bool AValue) {
    FIsSpectrAverage = AValue;
    ResetAverages();
}

void ChannelSpectrum::TakeMarkerMeans(bool ARunOn) {
    // Outside a run, or without averaging, the shown levels stay as they were last set.
    if (FIsSpectrAverage && ARunOn) {
        FAverages.TakeMeans();
    }
}

} // namespace workstation
