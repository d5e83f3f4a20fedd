#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/receiver_codes.h"

// Data blocks come about eleven times a second per receiver, too many for a line
// each: the console counts them and reports each receiver's rate once a second.
namespace console {

class DataRateMeter {
public:
    struct Rate {
        int receiver;
        double blocksPerSecond;
        int32_t lastAttIF;
    };

    explicit DataRateMeter(uint64_t startMs) : lastMs_(startMs) {}

    void onBlock(int receiver, int32_t attIF);
    // The rates since the last call, for each receiver that had blocks then or in
    // the interval before, so that data that stops shows once as 0.
    std::vector<Rate> takeRates(uint64_t nowMs);

private:
    struct Counter {
        uint64_t blocks = 0;
        int32_t lastAttIF = 0;
        bool hadBlocksBefore = false;
    };

    std::array<Counter, plrm1::kRpuCount> counters_{};
    uint64_t lastMs_;
};

} // namespace console
