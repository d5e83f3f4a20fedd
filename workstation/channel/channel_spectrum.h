#pragma once

#include "common/jfft_interface.h"
#include "common/receiver_records.h"
#include "display/mem_buffer.h"
#include "workstation/channel/marker_averages.h"
#include "workstation/channel/spectrum_conversion.h"

#include <array>
#include <cstdint>

// A channel's spectrum on sample blocks alone: the sample window decimated by the
// sub-band, the transform through the FFT library's procedures it is handed, the pixel
// heights, the signal level, the two marker levels with their averaging, and the
// autocorrelation matrix. It knows no window and no receiver: the channel hands each
// result on to its analyzer, so the whole road can be driven and measured here.
namespace workstation {

// The procedures as bound by name; null where the library lacks one.
struct TFFTProcedures {
    TInitFFT InitFFT = nullptr;
    TProcessFFT ProcessFFT = nullptr;
    TProcessACF ProcessACF = nullptr;
};

// The sample window of the transform: every Step-th sample of each block is kept, and the
// window holds the newest MaxNChunk chunks of SizeChunk samples.
struct TChunkDispatcher {
    int32_t Count = 0;
    int32_t cChunk = 0;    // chunks in the window
    int32_t MaxNChunk = 1; // chunks that fill it
    int32_t SizeChunk = plrm1::kIqPerBlock;
    int32_t Step = 1;
    int32_t SizeIQ = 0; // newest samples handed to the autocorrelation
};

class ChannelSpectrum {
public:
    static constexpr int32_t kSizeFFT = 1024;
    static constexpr int32_t kSizeSpectr = kSpectrumBins;
    static constexpr int32_t kSizeACF = 64;
    using TACFMatrix = std::array<int32_t, kSizeACF * kSizeACF>;

    // Bound only with all three procedures: with any missing none is called.
    void BindFFT(const TFFTProcedures& AProcedures);
    bool FFTBound() const { return FFFTBound; }
    // Prepares the library for transforms of the set-up size.
    void InitTransform();
    // The extended display and its transform set-up: the only layout the channel uses.
    void SetUpExtended();

    // Empties the window and sets its decimation for the sub-band (0..4).
    void SetChunkStep(int32_t ASubBand);
    // Puts a block into the window; true when the window is ready for a transform.
    bool CollectIQChunk(const TPlrM1Data& ABlock);
    // Transforms the window: pixel heights, the level (corrected for the operator's
    // attenuations), the marker levels on the extended display, and the autocorrelation
    // while it is shown. False, with nothing changed, while the library is not bound.
    bool ProcessSpectrum(int32_t AAttHF, int32_t AAttIF);

    // Display settings.
    int32_t NormLevelRpu() const { return FNormLevelRpu; }
    void SetNormLevelRpu(int32_t AValue) { FNormLevelRpu = AValue; }
    int32_t CoeffSpectr() const { return FCoeffSpectr; }
    int32_t ShiftSpectr() const { return FShiftSpectr; }
    // The reduction in dB, in steps of 6 up to 60; rounded up to a whole step.
    void SetCoeffSpectr(int32_t AValue);
    bool IsLogarithm() const { return FIsLogarithm; }
    void SetIsLogarithm(bool AValue) { FIsLogarithm = AValue; }
    bool IsHisto() const { return FIsHisto; }
    void SetIsHisto(bool AValue) { FIsHisto = AValue; }
    bool ExtendedSpectr() const { return FExtendedSpectr; }
    int32_t ACFTau() const { return FACFTau; }
    // The autocorrelation's lag from the view's setting.
    void SetACFTau(int32_t AValue);
    int32_t SizeFFT() const { return FSizeFFT; }
    int32_t SizeSpectr() const { return FSizeSpectr; }

    // What the last transform made.
    const TPlrM1Data& DataChunk() const { return FDataChunk; }
    const TChunkDispatcher& ChunkDispatcher() const { return FChunkDispatcher; }
    const TBufSpectrI& BufSpectr() const { return FBufSpectr; }
    const display::TMemBuffer& ArrSpectr() const { return FarrSpectr; }
    const TACFMatrix& ArrACF() const { return FarrACF; }
    float CurrentLevelF() const { return FCurrentLevelF; }
    int32_t CurrentLevel() const { return FCurrentLevel; }
    // The strongest bin of the last transform.
    int32_t MaxPosition() const { return FMaxPosition; }

    // Marker levels; each setting starts the averaging anew.
    int32_t CursorsPos1() const { return FCursorsPos1; }
    int32_t CursorsPos2() const { return FCursorsPos2; }
    // Marker 1's bin in the low 16 bits, marker 2's in the high 16 bits.
    void SetCursorsPos(int32_t AValue);
    int32_t SpectrAverage() const { return FSpectrAverage; }
    void SetSpectrAverage(int32_t AValue);
    bool IsSpectrAverage() const { return FIsSpectrAverage; }
    void SetIsSpectrAverage(bool AValue);
    const TAveragers& Averages() const { return FAverages; }
    void ResetAverages() { FAverages.Reset(); }
    // The levels to show: while averaging during a reception run, the means of the ring.
    void TakeMarkerMeans(bool ARunOn);

private:
    void takeMarkerLevels();

    TInitFFT funcInitFFT = nullptr;
    TProcessFFT funcProcessFFT = nullptr;
    TProcessACF funcProcessACF = nullptr;
    bool FFFTBound = false;
    // Set up from the start, so that a channel whose settings cannot be read still has a
    // working transform.
    int32_t FSizeFFT = kSizeFFT;
    int32_t FSizeSpectr = kSizeSpectr;

    int32_t FNormLevelRpu = 66;
    int32_t FCoeffSpectr = 24;
    int32_t FShiftSpectr = 0;
    bool FIsLogarithm = true;
    bool FExtendedSpectr = false;
    bool FIsHisto = false;
    int32_t FACFTau = 0;
    float FCurrentLevelF = 0.0f;
    int32_t FCurrentLevel = 0;
    int32_t FMaxPosition = 0;
    int32_t FCursorsPos1 = 0;
    int32_t FCursorsPos2 = 0;
    int32_t FSpectrAverage = TAveragers::kMinBlocks;
    bool FIsSpectrAverage = false;
    TAveragers FAverages;

    // Transform buffers: fields, so that a block needs no memory of its own.
    TPlrM1Data FDataChunk{};
    TChunkDispatcher FChunkDispatcher;
    TBufSpectrI FBufSpectr{};
    display::TMemBuffer FarrSpectr{};
    TACFMatrix FarrACF{};
};

} // namespace workstation
