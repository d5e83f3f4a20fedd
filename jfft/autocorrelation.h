#pragma once

#include "common/receiver_records.h"

#include <cstdint>

// The autocorrelation picture of a run of samples: a `dimension` by `dimension` matrix of
// 32-bit values 0..255, row after row, as the analyzer's autocorrelation view reads it.
//
// Row r is the r-th of `dimension` equal consecutive segments of the samples; column c is the
// lag `lag` + c samples. A cell is the normalised lag product of its segment,
//     rho = Re(sum x[n] * conj(x[n + lag + c])) / sqrt(sum |x[n]|^2 * sum |x[n + lag + c]|^2),
// shown as round(127.5 * (1 + rho)): a steady tone draws stripes across the lags whose spacing
// is its period, a keyed signal changes them from row to row, noise stays near 128. A cell
// with no energy is 0.
//
// Every sample read lies in samples[0 .. count): the segment length is
// (count - lag - dimension + 1) / dimension, so the longest lag of the last segment still ends
// inside. A negative lag counts as 0 and a negative count as none; when the samples are too
// few for one sample per segment the whole matrix is 0. A dimension outside 1..kMaxDimension
// or a null pointer writes nothing.
namespace jfft {

constexpr int kMaxDimension = 256;

void autocorrelationMatrix(int dimension, int count, int lag, const TIQ* samples, int32_t* out);

} // namespace jfft
