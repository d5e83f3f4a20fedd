#pragma once

#include "recognition/analysis_fields.h"
#include "recognition/reference_classes.h"

#include <array>
#include <cstdint>
#include <vector>

// The tests that judge a job as a whole: whether its signal is usable at all, whether a
// narrow spectral line is a plain carrier, Morse telegraphy or amplitude-modulated speech,
// and whether the job is single-sideband speech. They write the result record directly.
namespace recognition {

struct FormantRow {
    int32_t xLow, xHigh, vLow, vHigh;
};

extern const std::array<FormantRow, 11> FormantTable;

// The first row of FormantTable that holds (x, V) strictly inside, or −1.
int32_t formantRowOf(double x, double v);

// The starts of the four 14-bin bands of FormantAnalysis in `mode` around bin c.
std::array<int32_t, 4> formantBands(int32_t mode, int32_t c);

// True when the signal is usable.
bool Right_SNR(AnalysisFields& f);

// A carrier, Morse or AM line: true when recognised, with the result filled.
bool NON_MorseKey_AM(AnalysisFields& f, const ReferenceAlphabet& alphabet);

// Whether the line at the middle of the decimated spectrum is at most 5 bins wide.
bool NarrowCarrierTest(AnalysisFields& f);

// Single-sideband speech against the sideband references: true with the result filled.
bool Test_SSB_Tlph(AnalysisFields& f, const ReferenceAlphabet& alphabet);

// The speech test on four spectral bands around bin c; `row` takes the formant row
// matched in mode 1.
bool FormantAnalysis(AnalysisFields& f, int32_t mode, int32_t c, int32_t* row = nullptr);

} // namespace recognition
