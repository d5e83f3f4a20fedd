/*
 * Counts data blocks per receiver between calls of takeRates, then turns each count into blocks
 * per second over the milliseconds elapsed since the previous call. Receivers outside the counter
 * array are ignored.
 */
#include "tools/receiver_console/data_rate.h"

#include <algorithm>

namespace console {

void DataRateMeter::onBlock(int receiver, int32_t attIF) {
    if (receiver < 0 || receiver >= plrm1::kRpuCount) {
        return;
    }
    Counter& counter = counters_[static_cast<size_t>(receiver)];
    ++counter.blocks;
    counter.lastAttIF = attIF;
}

std::vector<DataRateMeter::Rate> DataRateMeter::takeRates(uint64_t nowMs) {
    // The elapsed time is at least 1 ms, so two calls on the same tick do not divide by zero. For
    // example, 11 blocks over 1000 ms give 11.0.
    const double seconds = static_cast<double>(std::max<uint64_t>(nowMs - lastMs_, 1)) / 1000.0;
    lastMs_ = nowMs;
    std::vector<Rate> rates;
    for (size_t receiver = 0; receiver < counters_.size(); ++receiver) {
        Counter& counter = counters_[receiver];
        if (counter.blocks > 0 || counter.hadBlocksBefore) {
            rates.push_back({static_cast<int>(receiver),
                             static_cast<double>(counter.blocks) / seconds, counter.lastAttIF});
        }
        // A receiver with blocks in this interval is reported once more in the next, as 0 if
        // nothing came, and then drops out.
        counter.hadBlocksBefore = counter.blocks > 0;
        counter.blocks = 0;
    }
    return rates;
}

} // namespace console
