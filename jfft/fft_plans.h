#pragma once

#include <fftw3.h>

// Forward transforms and their Hann windows, one per size, made once and kept for the life of
// the library. FFTW's planner is not thread-safe, so making a plan takes a lock; a plan once
// made is only executed (with the new-array interface), which FFTW allows from any thread.
namespace jfft {

// Sizes a plan is made for: larger ones are refused as absurd for a spectrum of one window.
constexpr int kMaxTransformSize = 1 << 16;

struct Transform {
    int size;
    // Forward, out of place, for arrays from fftwf_malloc (see TransformArrays).
    fftwf_plan plan;
    const float* window;
};

// The calling thread's input and output arrays, from fftwf_malloc, of at least `size` values;
// kept for the thread's life and grown when a larger size comes.
struct TransformArrays {
    fftwf_complex* in;
    fftwf_complex* out;
};
TransformArrays threadArrays(int size);

// Makes the transform of `size` unless it exists; false for a size out of 1..kMaxTransformSize.
bool prepareTransform(int size);

// The transform of `size`, or null while prepareTransform has not made it.
const Transform* findTransform(int size);

} // namespace jfft
