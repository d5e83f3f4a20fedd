#pragma once

#include <cstdint>

namespace band {

// On-off keying of random data: symbol k of stream s is on or off by a value drawn
// from the seed by (k, s), so the key depends on band time alone. Each change is
// smoothed by a raised cosine over a fifth of a symbol, centred on the symbol edge: a
// hard key would splatter across the band.
class RandomKeying {
public:
    RandomKeying(double baud, uint64_t seed, int64_t streams = 1);

    // The key of stream `stream` at band time t, 0 (off) to 1 (on).
    double keyAt(double t, int64_t stream = 0) const;
    // How long one smoothed change lasts.
    double edgeSeconds() const;

private:
    double symbolOn(int64_t symbol, int64_t stream) const;

    double baud_;
    uint64_t seed_;
    int64_t streams_;
};

} // namespace band
