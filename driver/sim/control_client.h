#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plnsim {

// Sends one fault command line to the simulator that serves the folder and returns
// its whole answer; nothing, with the reason, when no simulator answers there.
std::optional<std::string> sendControlCommand(const std::string& folder, std::string_view line,
                                              std::string& error);

} // namespace plnsim
