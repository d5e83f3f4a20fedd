#include "jfft/spectrum.h"

#include "jfft/fft_plans.h"

#include <algorithm>
#include <cmath>

namespace jfft {
namespace {

// The loops below run once per window of every channel: each is written over plain
// contiguous arrays that cannot overlap, so that the compiler turns it into vector code.

void applyWindow(int size, const float* __restrict window, const TIQ* __restrict samples,
                 float* __restrict interleaved) {
    for (int n = 0; n < size; ++n) {
        interleaved[2 * n] = window[n] * samples[n].Re;
        interleaved[2 * n + 1] = window[n] * samples[n].Im;
    }
}

void writeMagnitudes(int count, const float* __restrict interleaved, int32_t* __restrict out) {
    for (int k = 0; k < count; ++k) {
        const float re = interleaved[2 * k];
        const float im = interleaved[2 * k + 1];
        // At most size * 32768 * sqrt(2) / 2 for any input (1.5e9 at the largest size), so
        // the rounded magnitude always fits.
        out[k] = static_cast<int32_t>(std::sqrt(re * re + im * im) + 0.5f);
    }
}

} // namespace

void magnitudeSpectrum(int size, int bins, const TIQ* samples, int32_t* out, int32_t* maximum,
                       int32_t* maximumBin) {
    const Transform* transform = findTransform(size);
    if (transform == nullptr || bins < 1 || bins > size || samples == nullptr || out == nullptr ||
        maximum == nullptr || maximumBin == nullptr) {
        return;
    }
    const TransformArrays arrays = threadArrays(size);
    applyWindow(size, transform->window, samples, arrays.in[0]);
    fftwf_execute_dft(transform->plan, arrays.in, arrays.out);

    // The shift that puts frequency 0 at the centre bin: the bins below it are the top of the
    // transform, those from it on its start.
    const int centre = bins / 2;
    const float* transformed = arrays.out[0];
    writeMagnitudes(centre, transformed + 2 * (size - centre), out);
    writeMagnitudes(bins - centre, transformed, out + centre);

    // The first of equal largest bins.
    const int32_t* largest = std::max_element(out, out + bins);
    *maximum = *largest;
    *maximumBin = static_cast<int32_t>(largest - out);
}

} // namespace jfft
