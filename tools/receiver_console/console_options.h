#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

// The console's command line.
namespace console {

struct ConsoleOptions {
    std::vector<int> receivers{0};
    std::optional<std::string> script;
    int startOnConnect = 0;
    bool help = false;
};

// Nothing, with the reason, for a command line that makes no sense.
std::optional<ConsoleOptions> parseOptions(std::span<char* const> args, std::string& error);

std::string usageText();

} // namespace console
