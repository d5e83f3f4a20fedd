#include "workstation/channel/instance_km1.h"

#include "display/histo.h"
#include "display/j_spectrum.h"
#include "workstation/analyzer/analyzer_form.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The road of a sample block: gathered into the transform's window, decimated by the
// sub-band, transformed, and shown as the spectrum, the level, the marker levels and
// the autocorrelation picture.
namespace workstation {

namespace {

constexpr int32_t kFreeOfAttenuation = 71;

} // namespace

void TInstanceKM1::SetChunkStep(int32_t ASubBand) {
    TChunkDispatcher& d = FChunkDispatcher;
    d.Step = 1 << ASubBand;
    d.SizeChunk = plrm1::kIqPerBlock / d.Step;
    d.MaxNChunk = std::max(plrm1::kIqPerBlock / d.SizeChunk, 1);
    d.Count = 0;
    d.cChunk = 0;
}

bool TInstanceKM1::CollectIQChunk(const TPlrM1Data& ABlock) {
    TChunkDispatcher& d = FChunkDispatcher;
    TIQ* window = FDataChunk.Data;
    FDataChunk.AttIF = ABlock.AttIF;
    if (d.Step == 1) {
        std::memcpy(window, ABlock.Data, sizeof(TPlrM1DataIQ));
        d.SizeIQ = d.SizeChunk;
        return true;
    }
    const bool filling = d.cChunk < d.MaxNChunk;
    if (filling) {
        ++d.cChunk;
    } else {
        // The oldest chunk drops out.
        std::memmove(window, window + d.SizeChunk,
                     sizeof(TIQ) * static_cast<size_t>((d.cChunk - 1) * d.SizeChunk));
    }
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

void TInstanceKM1::ProcessSpectrum() {
    // A library without all its procedures is not called, and the views stay as they are.
    if (!FFFTBound || ScanHoldsSpectrum(FScanning)) {
        return;
    }
    int32_t AMax = 0;
    int32_t APos = 0;
    funcProcessFFT(FSizeFFT, FSizeSpectr, FDataChunk.Data, FBufSpectr.data(), &AMax, &APos);
    const int32_t maxPos = CheckedMaxPosition(FBufSpectr, APos);

    const SpectrumScale scale{FIsLogarithm, FExtendedSpectr, FShiftSpectr};
    ConvertSpectrum(FBufSpectr, FarrSpectr.data(), maxPos, scale);
    FAnlzrForm->CRT().SetBuffer(&FarrSpectr);

    FCurrentLevelF = LevelOfMaximum(AMax, SpectrumShift(scale), FNormLevelRpu);
    FAnlzrForm->SetLevel(FCurrentLevelF);
    FCurrentLevel = static_cast<int32_t>(std::nearbyint(FCurrentLevelF));

    if (FExtendedSpectr) {
        const float level1 = MarkerLevel(FBufSpectr, FCursorsPos1, FNormLevelRpu);
        const float level2 = MarkerLevel(FBufSpectr, FCursorsPos2, FNormLevelRpu);
        if (FIsSpectrAverage) {
            FAverages.Add(level1, level2);
        } else {
            FAverages.Ampl1 = level1;
            FAverages.Ampl2 = level2;
        }
        UpdateLevelsByMarkers();
    }

    if (FIsAGC) {
        SetAttIFAGC(FDataChunk.AttIF);
    }
    // The level at the antenna: the operator's attenuations added back.
    FCurrentLevel += FAttHF;
    if (FAttIF < kFreeOfAttenuation) {
        FCurrentLevel += kFreeOfAttenuation - FAttIF;
    }
    if (FIsRecord && FCurrentLevel > FRecords.Level) {
        FRecords.Level = FCurrentLevel;
    }
    FAnlzrForm->SetMaxPosition(maxPos);

    if (FIsHisto) {
        const TIQ* newest = FDataChunk.Data + (plrm1::kIqPerBlock - FChunkDispatcher.SizeIQ);
        funcProcessACF(kSizeACF, FChunkDispatcher.SizeIQ, FACFTau, newest, FarrACF.data());
        FAnlzrForm->ACF().SetBufferI(FarrACF.data());
    }
}

} // namespace workstation
