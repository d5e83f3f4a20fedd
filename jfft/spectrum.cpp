#include "jfft/spectrum.h"

#include "jfft/fft_plans.h"

#include <cmath>

namespace jfft {

void magnitudeSpectrum(int size, int bins, const TIQ* samples, int32_t* out, int32_t* maximum,
                       int32_t* maximumBin) {
    const Transform* transform = findTransform(size);
    if (transform == nullptr || bins < 1 || bins > size || samples == nullptr || out == nullptr ||
        maximum == nullptr || maximumBin == nullptr) {
        return;
    }
    const TransformArrays arrays = threadArrays(size);
    for (int n = 0; n < size; ++n) {
        const float weight = transform->window[n];
        arrays.in[n][0] = weight * samples[n].Re;
        arrays.in[n][1] = weight * samples[n].Im;
    }
    fftwf_execute_dft(transform->plan, arrays.in, arrays.out);

    // The shift that puts frequency 0 at the centre bin: negative offsets are the top of the
    // transform.
    const int centre = bins / 2;
    int32_t best = 0;
    int32_t bestBin = 0;
    for (int k = 0; k < bins; ++k) {
        const int shifted = k - centre;
        const fftwf_complex& bin = arrays.out[shifted < 0 ? shifted + size : shifted];
        // At most size * 32768 * sqrt(2) / 2 for any input (1.5e9 at the largest size), so
        // the rounded magnitude always fits.
        const float magnitude = std::sqrt(bin[0] * bin[0] + bin[1] * bin[1]);
        const auto value = static_cast<int32_t>(magnitude + 0.5f);
        out[k] = value;
        if (value > best) {
            best = value;
            bestBin = k;
        }
    }
    *maximum = best;
    *maximumBin = bestBin;
}

} // namespace jfft
