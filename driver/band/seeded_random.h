#pragma once

#include <complex>
#include <cstdint>

namespace band {

// What a value drawn by index is for; the same index gives independent values per purpose.
enum class RandomPurpose : uint64_t {
    NoiseFloor = 1,
    Excitation,
    Symbols,
    Syllables,
    Fading,
    Station,
};

// A well-mixed 64-bit value fixed by (seed, purpose, index). Choices that depend on time
// only (a phase symbol, a syllable) are drawn this way, so a station that was out of
// sight for a while is still where its time says it is.
uint64_t bitsAt(uint64_t seed, RandomPurpose purpose, int64_t index);
// The top 53 bits of `bits` as a number in [0, 1).
double unitInterval(uint64_t bits);

// A fixed-algorithm generator (xoshiro256**), so that a seed gives the same stream on
// every build; the standard library's engines are fixed too, but its distributions are not.
class SeededRandom {
public:
    SeededRandom(uint64_t seed, RandomPurpose purpose);

    uint64_t next();
    // Uniform in [-1, 1).
    double symmetric() { return 2.0 * unitInterval(next()) - 1.0; }
    // Two independent standard normal values as one complex number (Marsaglia's polar
    // method: no trigonometry, and fully determined by the stream).
    std::complex<double> gaussianPair();

private:
    uint64_t state_[4];
};

} // namespace band
