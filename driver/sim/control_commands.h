#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/sim/receiver_station.h"
#include "driver/sim/sim_log.h"

// The simulator's fault commands, one text line each (see `plnsim --help`). The
// answer starts with "ok" or "error: ", a line each, then what the command reports.
namespace plnsim {

struct ControlContext {
    std::vector<std::unique_ptr<ReceiverStation>>& stations;
    SimTime now;
    SimLog& log;
};

std::string runControlCommand(std::string_view line, ControlContext& context);

// The command summary shown by `plnsim --help` and the `help` command.
std::string_view controlCommandHelp();

} // namespace plnsim
