#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The console's typed commands: a line such as "tune 14250000" or "cmd 13 40"
// becomes the entry-point calls it stands for, or an action of the console itself.
namespace console {

// One call of Rpu8NControl for the current receiver.
struct ControlCall {
    int32_t command = 0;
    // The parameter block: the values as consecutive 32-bit integers, as every
    // record of the entry point is laid out; empty for a null parameter.
    std::vector<uint8_t> param;

    bool operator==(const ControlCall&) const = default;
};

// A call whose parameter block holds these values.
ControlCall makeCall(int32_t command, std::span<const int32_t> values = {});

struct ConsoleCommand {
    enum class Kind {
        Nothing, // a blank line or a comment
        Control,
        SelectReceiver,
        Wait,
        Help,
        Quit,
        Error,
    };

    Kind kind = Kind::Nothing;
    std::vector<ControlCall> calls; // Control, in order
    int receiver = 0;               // SelectReceiver
    uint32_t waitMs = 0;            // Wait
    std::string error;              // Error: what was wrong and how it is written
};

ConsoleCommand parseCommand(std::string_view line);

// The commands, one per line in aligned columns.
std::string helpText();

} // namespace console
