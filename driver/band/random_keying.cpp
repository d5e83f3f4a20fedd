/*
 * Each symbol's on or off comes from bit 0 of a seeded draw. keyAt blends it with the neighbouring
 * symbol only within a tenth of a symbol of either boundary, and elsewhere returns it unchanged.
 */
#include "driver/band/random_keying.h"

#include <cmath>
#include <numbers>

#include "driver/band/seeded_random.h"

namespace band {

namespace {

constexpr double kHalfEdgeSymbols = 0.1;

} // namespace

RandomKeying::RandomKeying(double baud, uint64_t seed, int64_t streams)
    : baud_(baud), seed_(seed), streams_(streams) {}

double RandomKeying::symbolOn(int64_t symbol, int64_t stream) const {
    // Interleaving by streams gives each (symbol, stream) pair its own draw index while stream is
    // below streams.
    return (bitsAt(seed_, RandomPurpose::Symbols, symbol * streams_ + stream) & 1u) != 0 ? 1.0
                                                                                         : 0.0;
}

double RandomKeying::keyAt(double t, int64_t stream) const {
    const double position = t * baud_;
    const auto symbol = static_cast<int64_t>(std::floor(position));
    const double within = position - static_cast<double>(symbol);
    const double current = symbolOn(symbol, stream);
    double neighbour = current;
    double distance = 0.0; // from the nearer edge, in symbols
    if (within < kHalfEdgeSymbols) {
        neighbour = symbolOn(symbol - 1, stream);
        distance = within;
    } else if (within > 1.0 - kHalfEdgeSymbols) {
        neighbour = symbolOn(symbol + 1, stream);
        distance = 1.0 - within;
    } else {
        return current;
    }
    // Half-way at the edge itself, all the current symbol's at kHalfEdgeSymbols from it.
    const double weight =
        0.5 - 0.5 * std::cos(std::numbers::pi * (0.5 + distance / (2.0 * kHalfEdgeSymbols)));
    return neighbour + (current - neighbour) * weight;
}

double RandomKeying::edgeSeconds() const {
    // For example, 100 Bd gives 2 ms.
    return 2.0 * kHalfEdgeSymbols / baud_;
}

} // namespace band
