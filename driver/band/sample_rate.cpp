#include "driver/band/band.h"

#include "common/sample_rates.h"

namespace band {

// The simulated receiver keeps to the table the workstation reads, as the real one does.
double sampleRateAt(int32_t tunedHz) {
    return plrm1::sampleRateAt(tunedHz);
}

} // namespace band
