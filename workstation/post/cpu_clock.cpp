#include "workstation/post/cpu_clock.h"

#include "platform/core/clock.h"
#include "platform/core/raised_priority.h"
#include "platform/core/thread.h"

#include <cstdint>

namespace workstation {

double GetCpuClockMHz() {
    uint64_t first = 0;
    uint64_t last = 0;
    {
        const platform::RaisedPriority raised;
        platform::sleepMs(10);
        first = platform::readTimeStampCounter();
        platform::sleepMs(500);
        last = platform::readTimeStampCounter();
    }
    // The whole 64-bit difference: its low 32 bits alone wrap above about 8.6 GHz.
    return static_cast<double>(last - first) / 500000.0;
}

} // namespace workstation
