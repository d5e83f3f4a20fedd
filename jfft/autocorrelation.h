#pragma once

#include "common/receiver_records.h"

#include <cstdint>

// The autocorrelation picture of a run of samples: a `dimension` by `dimension` matrix of
// 32-bit values 0..kFullCorrelation, row after row, as the analyzer's autocorrelation view
// reads it.
//
// Row r is the r-th of `dimension` equal consecutive segments of the samples; column c is the
// lag `lag` + c samples. A cell is the normalised lag product of its segment,
//     rho = Re(sum x[n] * conj(x[n + lag + c])) / sqrt(sum |x[n]|^2 * sum |x[n + lag + c]|^2),
// written as round(kFullCorrelation / 2 * (1 + rho)): a steady tone draws stripes across the
// lags whose spacing is its period, a keyed signal changes them from row to row, noise stays
// near the middle. A cell with no energy is 0.
//
// The scale is the view's: it multiplies each value, after blending the matrices in, by its
// contrast (16 at the operator's first setting, with a tenth of the last picture blended in)
// to choose one of 256 colours, greys below 192. So noise lands in the middle of the greys
// and only a strong correlation reaches the yellow end; at 0..255 every cell would be yellow.
//
// Every sample read lies in samples[0 .. count): the segment length is
// (count - lag - dimension + 1) / dimension, so the longest lag of the last segment still ends
// inside. A negative lag counts as 0 and a negative count as none; when the samples are too
// few for one sample per segment the whole matrix is 0. A dimension outside 1..kMaxDimension
// or a null pointer writes nothing.
namespace jfft {

constexpr int kMaxDimension = 256;
constexpr int kFullCorrelation = 16;

void autocorrelationMatrix(int dimension, int count, int lag, const TIQ* samples, int32_t* out);

} // namespace jfft
