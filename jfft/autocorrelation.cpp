/*
 * Fills the dimension-by-dimension autocorrelation matrix row after row, one normalised lag
 * product per cell, from double sums over consecutive equal segments of the samples.
 */
#include "jfft/autocorrelation.h"

#include <algorithm>
#include <cmath>

namespace jfft {

void autocorrelationMatrix(int dimension, int count, int lag, const TIQ* samples, int32_t* out) {
    if (dimension < 1 || dimension > kMaxDimension || samples == nullptr || out == nullptr) {
        return;
    }
    const int64_t firstLag = std::max(lag, 0);
    const int64_t available = std::max(count, 0);
    // 64 bits: a lag near INT32_MAX must not wrap into a small segment.
    const int64_t segment = (available - firstLag - (dimension - 1)) / dimension;
    const size_t cells = static_cast<size_t>(dimension) * static_cast<size_t>(dimension);
    if (segment < 1) {
        std::fill(out, out + cells, 0);
        return;
    }
    for (int row = 0; row < dimension; ++row) {
        const TIQ* x = samples + row * segment;
        for (int column = 0; column < dimension; ++column) {
            // Column c reads its segment shifted by lag + c, and the segment length keeps the last
            // of these reads inside the samples.
            const TIQ* y = x + firstLag + column;
            double product = 0.0;
            double energyX = 0.0;
            double energyY = 0.0;
            for (int64_t n = 0; n < segment; ++n) {
                const double xr = x[n].Re, xi = x[n].Im, yr = y[n].Re, yi = y[n].Im;
                product += xr * yr + xi * yi;
                energyX += xr * xr + xi * xi;
                energyY += yr * yr + yi * yi;
            }
            const double energy = std::sqrt(energyX * energyY);
            // Maps rho in -1..1 onto 0..16: a full correlation gives 16, none gives 8 and an
            // opposed one gives 0.
            out[row * dimension + column] =
                energy > 0.0 ? static_cast<int32_t>(
                                   std::lround(kFullCorrelation / 2.0 * (1.0 + product / energy)))
                             : 0;
        }
    }
}

} // namespace jfft
