/*
 * Models slow fading as the sum of eight seeded rays, divided by sqrt(8) so that mean power stays
 * one. Each ray is a unit phasor turning at rateHz times the cosine of its arrival angle. A rate
 * of zero or less leaves no rays and a steady gain of 1.
 */
#include "driver/band/fading.h"

#include <cmath>
#include <numbers>

#include "driver/band/seeded_random.h"

namespace band {

namespace {

constexpr int kRays = 8;

} // namespace

Fading::Fading(double rateHz, uint64_t seed) {
    if (rateHz <= 0.0) {
        return;
    }
    constexpr double twoPi = 2.0 * std::numbers::pi;
    for (int ray = 0; ray < kRays; ++ray) {
        // Ray k's arrival falls in the k-th eighth of the circle; even indices seed the arrivals
        // and odd indices the phases.
        const double arrival =
            twoPi * (ray + unitInterval(bitsAt(seed, RandomPurpose::Fading, 2 * ray))) / kRays;
        const double phase = twoPi * unitInterval(bitsAt(seed, RandomPurpose::Fading, 2 * ray + 1));
        rays_.push_back({rateHz * std::cos(arrival), phase});
    }
}

std::complex<double> Fading::gainAt(double t) const {
    if (rays_.empty()) {
        return 1.0;
    }
    std::complex<double> sum = 0.0;
    for (const Ray& ray : rays_) {
        sum += std::polar(1.0, 2.0 * std::numbers::pi * ray.hz * t + ray.phase);
    }
    return sum / std::sqrt(static_cast<double>(rays_.size()));
}

} // namespace band
