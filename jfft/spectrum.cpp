#include "jfft/spectrum.h"

#include "jfft/fft_plans.h"

#include <cmath>
#include <complex>
#include <vector>

namespace jfft {

void magnitudeSpectrum(int size, int bins, const TIQ* samples, int32_t* out, int32_t* maximum,
                       int32_t* maximumBin) {
    const Transform* transform = findTransform(size);
    if (transform == nullptr || bins < 1 || bins > size || samples == nullptr || out == nullptr ||
        maximum == nullptr || maximumBin == nullptr) {
        return;
    }
    // Per thread, so that channels on other threads never share them; grown once per size.
    thread_local std::vector<std::complex<float>> windowed;
    thread_local std::vector<std::complex<float>> transformed;
    windowed.resize(static_cast<size_t>(size));
    transformed.resize(static_cast<size_t>(size));
    for (int n = 0; n < size; ++n) {
        const float weight = transform->window[n];
        windowed[static_cast<size_t>(n)] = {weight * samples[n].Re, weight * samples[n].Im};
    }
    fftwf_execute_dft(transform->plan, reinterpret_cast<fftwf_complex*>(windowed.data()),
                      reinterpret_cast<fftwf_complex*>(transformed.data()));

    // The shift that puts frequency 0 at the centre bin: negative offsets are the top of the
    // transform.
    const int centre = bins / 2;
    int32_t best = 0;
    int32_t bestBin = 0;
    for (int k = 0; k < bins; ++k) {
        const int index = (k - centre + size) % size;
        const float magnitude = std::abs(transformed[static_cast<size_t>(index)]);
        // Bounded by size * 32768 * sqrt(2) / 2 for any input, yet clamped against the odd
        // rounding of a size near the top of the range.
        const int32_t value =
            magnitude >= 2147483520.0f ? INT32_MAX : static_cast<int32_t>(std::lround(magnitude));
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
