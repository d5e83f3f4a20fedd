#pragma once

// The processor's clock, measured once at start for the log and the channels.
namespace workstation {

// Time-stamp counter ticks over half a second, at the highest priority the system
// allows (put back afterwards), in MHz. Takes a little over 510 ms.
double GetCpuClockMHz();

} // namespace workstation
