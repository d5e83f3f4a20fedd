#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "driver/band/band.h"
#include "driver/sim/sim_server.h"

// plnsim's command line: serve receivers, send a fault command, or show the help.
namespace plnsim {

struct CommandLine {
    enum class Action { Serve, Control, Help };

    Action action = Action::Serve;
    ServerOptions server;
    std::optional<std::string> sceneFile;
    std::optional<uint64_t> seed;
    bool verbose = false;
    std::string controlLine; // the words after `ctl`
};

// Nothing, with the reason, for a command line that makes no sense.
std::optional<CommandLine> parseCommandLine(std::span<char* const> args, std::string& error);

// How to start the simulator, what the scene holds, how to inject faults.
std::string helpText(const band::Scene& defaultScene);

} // namespace plnsim
