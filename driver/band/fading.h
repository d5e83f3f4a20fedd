#pragma once

#include <complex>
#include <cstdint>
#include <vector>

namespace band {

// Slow fading of a sky-wave path: a sum of a few equal-strength rays whose Doppler
// offsets spread up to the fading rate, so the gain's magnitude wanders like a
// Rayleigh variable (mean power 1, occasional deep fades) and its phase drifts with it.
// A function of band time alone.
class Fading {
public:
    // A rate of 0 is a steady path.
    Fading(double rateHz, uint64_t seed);

    std::complex<double> gainAt(double t) const;

private:
    struct Ray {
        double hz;
        double phase;
    };
    std::vector<Ray> rays_;
};

} // namespace band
