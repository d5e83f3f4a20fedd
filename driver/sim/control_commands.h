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

// Why a line is no command at all (unknown, its receiver number missing, words too few
// or too many), or nothing when it has a command's shape. `plnsim ctl` checks this
// before it sends the line, the server again for any other client.
std::string controlLineProblem(std::string_view line);

// The command summary shown by `plnsim --help` and the `help` command.
std::string_view controlCommandHelp();

} // namespace plnsim
