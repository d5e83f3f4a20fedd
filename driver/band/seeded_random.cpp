/*
 * Derives reproducible random values in two ways. bitsAt hashes a (seed, purpose, index) triple
 * through three chained rounds of a mix-and-scramble step. SeededRandom runs a four-word generator
 * whose state is filled from that same hash at index -1. After construction, the generator's state
 * changes only through next, so symmetric and gaussianPair depend only on the seed, the purpose
 * and how many values were drawn before.
 */
#include "driver/band/seeded_random.h"

#include <cmath>

namespace band {

namespace {

// Adds a fixed odd step to counter, then scrambles the new value with shifts and multiplies.
// Repeated calls on one counter give a sequence, which the constructor uses to fill the state.
uint64_t splitMix(uint64_t& counter) {
    uint64_t z = (counter += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must lie in 1..63, since a k of 0 would make the right shift 64 bits.
uint64_t rotateLeft(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

} // namespace

uint64_t bitsAt(uint64_t seed, RandomPurpose purpose, int64_t index) {
    uint64_t counter = seed;
    // The purpose is folded in after one mixing round and the index after a second, so a change in
    // either reaches every output bit.
    uint64_t mixed = splitMix(counter) ^ static_cast<uint64_t>(purpose);
    mixed = splitMix(mixed) ^ static_cast<uint64_t>(index);
    return splitMix(mixed);
}

double unitInterval(uint64_t bits) {
    // Keeps the top 53 bits, the width of a double's significand, so each value is exact and 1 is
    // never reached; the largest is 1 - 2^-53.
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

SeededRandom::SeededRandom(uint64_t seed, RandomPurpose purpose) {
    // An all-zero state would stay zero under next, so the four words come from successive
    // splitMix steps rather than from the seed directly.
    uint64_t counter = bitsAt(seed, purpose, -1);
    for (uint64_t& word : state_) {
        word = splitMix(counter);
    }
}

uint64_t SeededRandom::next() {
    // The output is taken from the second word before the state moves on.
    const uint64_t result = rotateLeft(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotateLeft(state_[3], 45);
    return result;
}

std::complex<double> SeededRandom::gaussianPair() {
    for (;;) {
        const double u = symmetric();
        const double v = symmetric();
        const double s = u * u + v * v;
        // An s of 0 would divide by zero, and an s of 1 or more lies outside the unit disc, so
        // such pairs are redrawn; on average the loop runs about 1.27 times.
        if (s > 0.0 && s < 1.0) {
            const double scale = std::sqrt(-2.0 * std::log(s) / s);
            return {u * scale, v * scale};
        }
    }
}

} // namespace band
