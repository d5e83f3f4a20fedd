#include "driver/band/band.h"

#include "common/sample_rates.h"

namespace band {

// The simulated receiver clocks its samples by the same table that the workstation reads
// their rate from.
double sampleRateAt(int32_t tunedHz) {
    return plrm1::sampleRateAt(tunedHz);
}

} // namespace band
