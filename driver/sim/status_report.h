#pragma once

#include <string>

#include "driver/sim/receiver_station.h"

namespace plnsim {

// What an operator asks `plnsim ctl status` for: one receiver's sockets, faults,
// run, settings, scan and counters, a few lines of text.
std::string statusReport(const ReceiverStation& station);

} // namespace plnsim
