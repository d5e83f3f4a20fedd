#pragma once

#include "common/receiver_records.h"

#include <cstdint>

// The magnitude spectrum of one window of samples.
//
// Bin k of `bins` output bins stands for the tuned frequency + (k - bins / 2) * rate / size:
// the centre bin (400 of 801) is the tuned frequency, lower bins lie below it. The samples are
// Hann-windowed; a bin holds the rounded magnitude of its transform value, unscaled, so that a
// full-scale tone (about 2.4e7 at size 1024) stays far inside int32 and a tone of one step
// still gives hundreds. Bins are never negative.
namespace jfft {

// Writes the bins and the largest of them with its bin index (the first on a tie). Writes
// nothing at all when `size` has no transform (see prepareTransform), when `bins` is outside
// 1..size, or when a pointer is null.
void magnitudeSpectrum(int size, int bins, const TIQ* samples, int32_t* out, int32_t* maximum,
                       int32_t* maximumBin);

} // namespace jfft
