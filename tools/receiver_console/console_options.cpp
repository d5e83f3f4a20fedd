/*
 * Reads the console's command line into ConsoleOptions. parseOptions walks the arguments from
 * index 1. For --receivers, --script and --start it takes the next argument as the value. It stops
 * at the first argument it cannot use and puts the reason in error. Options not given keep the
 * struct's defaults: receiver 0, no script and no start value.
 */
#include "tools/receiver_console/console_options.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "common/receiver_codes.h"

namespace console {

namespace {

// The whole text must be a decimal int; an empty text, trailing characters or a value out of range
// give nullopt.
std::optional<int> toInt(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// "0,1,4": each receiver once, 0 to 8.
std::optional<std::vector<int>> parseReceivers(std::string_view list) {
    std::vector<int> receivers;
    while (true) {
        const size_t comma = list.find(',');
        // For the last item comma is npos, and substr takes the rest of the list. An empty item,
        // as in "0,,1" or a trailing comma, fails toInt and rejects the whole list. A receiver out
        // of range, or a duplicate, rejects it too.
        const auto receiver = toInt(list.substr(0, comma));
        if (!receiver || *receiver < 0 || *receiver >= plrm1::kRpuCount ||
            std::find(receivers.begin(), receivers.end(), *receiver) != receivers.end()) {
            return std::nullopt;
        }
        receivers.push_back(*receiver);
        if (comma == std::string_view::npos) {
            return receivers;
        }
        // Drops the parsed item and its comma; "0,1,4" gives {0,1,4}.
        list.remove_prefix(comma + 1);
    }
}

} // namespace

std::optional<ConsoleOptions> parseOptions(std::span<char* const> args, std::string& error) {
    ConsoleOptions options;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A value option given as the last argument has no value, so it falls to the "unknown or
        // incomplete" error.
        const bool hasValue = i + 1 < args.size();
        if (arg == "-h" || arg == "--help") {
            // Parsing goes on after -h, so a later bad option still fails. A repeated option keeps
            // its last value.
            options.help = true;
        } else if (arg == "--receivers" && hasValue) {
            const auto receivers = parseReceivers(args[++i]);
            if (!receivers) {
                error = "--receivers takes a list such as 0,1 of receivers 0 to 8";
                return std::nullopt;
            }
            options.receivers = *receivers;
        } else if (arg == "--script" && hasValue) {
            options.script = args[++i];
        } else if (arg == "--start" && hasValue) {
            const auto start = toInt(args[++i]);
            // 0 is accepted and leaves startOnConnect at 0, which the session treats as sending
            // nothing.
            if (!start || *start < 0 || *start > 2) {
                error = "--start takes 1, 2 or 0";
                return std::nullopt;
            }
            options.startOnConnect = *start;
        } else {
            error = "unknown or incomplete option '" + std::string(arg) + "'";
            return std::nullopt;
        }
    }
    return options;
}

std::string usageText() {
    return "usage: receiver_console [--receivers 0,1] [--start 1|2] [--script FILE]\n"
           "\n"
           "Loads the receiver link library, starts it for the receivers given (default 0),\n"
           "prints every notification and takes commands from standard input or the script.\n"
           "  --receivers LIST  receivers to open, 0 to 8\n"
           "  --start N         send Start N to each receiver whenever it connects\n"
           "  --script FILE     read the commands from FILE instead of standard input\n"
           "The commands (\"help\" shows them too):\n";
}

} // namespace console
