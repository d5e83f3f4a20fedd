#pragma once

#include "recognition/analysis_fields.h"

#include <array>
#include <cstdint>
#include <vector>

// PartTLGSpeed: the keying speed of one signal part in baud and, for two-tone keying, the
// spacing of its tones in hertz. The part's samples are interpolated by 4 or 8, turned
// into a sequence of keying states (levels, lag products or phase signs, by the part's
// modulation code), cut into run durations and matched against the nominal symbol
// lengths; a comb over the element boundaries says whether they keep a period, which is
// then taken from the runs' own lengths (levels) or from the comb (pairs of runs).
namespace recognition {

constexpr int32_t kSymbolLengthCount = 23;
constexpr int32_t kMaxDurations = 64;

extern const std::array<int32_t, kSymbolLengthCount> kNominalBaud;
extern const std::array<float, 15> HalfBandTaps;

using SymbolLengthTable = std::array<int32_t, kSymbolLengthCount>;
using Durations = std::vector<int32_t>;

// One symbol of each nominal speed in samples at k times the rate.
void FillSymbolLengths(SymbolLengthTable& table, int32_t k, float rate);

// Interpolates the n samples of `in` by `factor` (2, 4 or 8) into `out`, which must hold
// factor × n values; answers the count made (2n − 15 per doubling).
int32_t Interpolate(const float* in, int32_t n, float* out, int32_t factor);

// The run extractors: each finds the first settled change of state, then cuts the states
// that follow into runs, taking glitches of one or two samples into the current run.
// Levels against threshold t, one duration per run.
void LevelRuns(const int32_t* v, int32_t count, int32_t t, Durations& out);
// Signs of the real parts, one duration per negative run and the positive run after it.
void PhaseRuns(const int32_t* re, int32_t count, Durations& out);
// Whether a product lies in the window around the coarse picture's peak, one duration per
// outside run and the inside run after it.
void WindowRuns(const int32_t* re, const int32_t* im, int32_t count, int32_t peakRow,
                int32_t peakCol, Durations& out);

struct SpeedEstimate {
    int32_t speed = 0;              // baud, 0 when none could be measured
    bool mostInBothWindows = false; // over 92 % of the durations fit two neighbouring speeds
};

// What one duration is: a single run (LevelRuns), whose length is a whole or half number of
// symbols, or a pair of runs (PhaseRuns, WindowRuns), whose ends move with the symbols
// around them and only keep the symbol grid over many of them.
enum class DurationKind { Runs, RunPairs };

// The speed that the durations (in samples at rate kR) keep, against `table`.
SpeedEstimate SpeedFromDurations(const Durations& measured, const SymbolLengthTable& table,
                                 double kR, DurationKind kind);

// The spacing of two tones from the phase steps of the n samples A + jB at rate x;
// `shift` is left as it was when no tone is found.
void MeasureSpacing(const float* a, const float* b, int32_t n, double x,
                    std::vector<int32_t>& steps, int32_t& shift);

// The current part's Speed (and Shift for code 3) from `length` samples from `start` of
// the raw (source 0) or filtered (source 1) samples.
void PartTLGSpeed(AnalysisFields& f, int32_t source, int32_t start, int32_t length);

} // namespace recognition
