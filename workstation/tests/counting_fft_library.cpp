// An FFT library for the channel's tests that counts how often a transform is set up;
// its spectrum is all zeros and its autocorrelation writes nothing.
#include "common/jfft_interface.h"

#include <cstdint>

#define COUNTING_FFT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int32_t initCalls = 0;
}

COUNTING_FFT_EXPORT void InitFFT(int32_t) {
    ++initCalls;
}

COUNTING_FFT_EXPORT void ProcessFFT(int32_t, int32_t bins, const TIQ*, int32_t* out, int32_t* max,
                                    int32_t* pos) {
    for (int32_t i = 0; i < bins; ++i) {
        out[i] = 0;
    }
    *max = 0;
    *pos = 0;
}

COUNTING_FFT_EXPORT void ProcessACF(int32_t, int32_t, int32_t, const TIQ*, void*) {}

COUNTING_FFT_EXPORT int32_t InitFFTCalls() {
    return initCalls;
}
