/*
 * Turns plnsim's arguments into a CommandLine and builds its help text. parseCommandLine matches
 * flags without a value by name, and looks up options that take a value in kValueOptions, whose
 * entries parse the value into the line and may explain a refusal in why. Once `ctl` is seen,
 * every later word except an option starting with --dir is gathered into the control line, which
 * controlLineProblem checks at the end. helpText joins fixed usage text, the control command help
 * and one line for each station of the given scene, formatted by stationLine.
 */
#include "driver/sim/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "driver/sim/control_commands.h"
#include "driver/sim/device_folder.h"

namespace plnsim {

namespace {

// True only when the whole text is a number of the target type; an empty text, a trailing
// character as in "12a", a leading '+' or a value too large for Number all give false.
template <typename Number>
bool numberOf(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Reads a comma-separated list of receiver numbers, each from 0 to 8 and each named once. A
// malformed or out-of-range item leaves why empty, so the error names only the option and its
// value. An empty text, or an empty item between two commas, gives false.
bool receiversOf(std::string_view text, std::vector<int>& receivers, std::string& why) {
    receivers.clear();
    while (!text.empty()) {
        const size_t comma = text.find(',');
        int index = -1;
        if (!numberOf(text.substr(0, comma), index) || index < 0 || index > 8) {
            return false;
        }
        // A second station for one receiver could not take its socket.
        if (std::find(receivers.begin(), receivers.end(), index) != receivers.end()) {
            why = "receiver " + std::to_string(index) + " is named twice";
            return false;
        }
        receivers.push_back(index);
        // With no comma left, the rest becomes empty and the loop ends: "0,1" gives {0, 1}, and
        // "0," stops after 0 with {0}.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return !receivers.empty();
}

// An option followed by its value: false when the value does not fit, with the reason
// in `why` where the option's name and value alone do not tell it.
struct ValueOption {
    std::string_view name;
    // Captureless lambdas convert to this function pointer, which lets the table below be
    // constexpr.
    bool (*take)(std::string_view value, CommandLine& line, std::string& why);
};

constexpr std::array kValueOptions{
    ValueOption{"--dir",
                [](std::string_view v, CommandLine& line, std::string&) {
                    line.server.folder = std::string(v);
                    return true;
                }},
    ValueOption{"--receivers",
                [](std::string_view v, CommandLine& line, std::string& why) {
                    return receiversOf(v, line.server.receivers, why);
                }},
    ValueOption{"--scene",
                [](std::string_view v, CommandLine& line, std::string& why) {
                    // A folder opens as a stream that reads as an empty scene.
                    if (std::filesystem::is_directory(v)) {
                        why = "a folder, not a scene file";
                        return false;
                    }
                    line.sceneFile = std::string(v);
                    return true;
                }},
    ValueOption{"--seed",
                [](std::string_view v, CommandLine& line, std::string&) {
                    // seed is written even when the text is not a number, but parseCommandLine
                    // then returns nothing, so the line is discarded.
                    uint64_t seed = 0;
                    const bool valid = numberOf(v, seed);
                    line.seed = seed;
                    return valid;
                }},
    ValueOption{"--speed",
                [](std::string_view v, CommandLine& line, std::string&) {
                    // Zero and negative speeds are refused, as well as text that is not a number.
                    return numberOf(v, line.server.speed) && line.server.speed > 0;
                }},
    ValueOption{"--identity", [](std::string_view v, CommandLine& line,
                                 std::string&) { return numberOf(v, line.server.identity); }},
    ValueOption{"--level-every",
                [](std::string_view v, CommandLine& line, std::string&) {
                    return numberOf(v, line.server.model.levelEveryBlocks);
                }},
    ValueOption{"--reply-delay-ms",
                [](std::string_view v, CommandLine& line, std::string&) {
                    // A negative delay is refused; as with --seed, the value is stored before the
                    // result is returned.
                    int ms = 0;
                    const bool valid = numberOf(v, ms) && ms >= 0;
                    line.server.model.replyDelay = std::chrono::milliseconds(ms);
                    return valid;
                }},
};

// Names shown in the help's station list; "?" is returned only for a value outside the listed
// kinds.
std::string_view kindName(band::StationKind kind) {
    switch (kind) {
    case band::StationKind::Carrier:
        return "carrier";
    case band::StationKind::Morse:
        return "Morse";
    case band::StationKind::Am:
        return "AM voice";
    case band::StationKind::UsbVoice:
        return "USB voice";
    case band::StationKind::LsbVoice:
        return "LSB voice";
    case band::StationKind::Fsk:
        return "teletype";
    case band::StationKind::Psk:
        return "PSK";
    case band::StationKind::OnOff:
        return "on-off";
    case band::StationKind::MultiTone:
        return "multi-tone";
    }
    return "?";
}

// Keyed texts are code page 1251; the terminal reads UTF-8.
std::string utf8Of(std::string_view cp1251) {
    std::string out;
    for (const char c : cp1251) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0xC0 up map onto a run of code points starting at 0x0410, two single bytes
        // map to code points of their own, ASCII passes through, and any other byte becomes '?'.
        const char32_t code = byte >= 0xC0   ? 0x0410 + (byte - 0xC0)
                              : byte == 0xA8 ? 0x0401
                              : byte == 0xB8 ? 0x0451
                              : byte < 0x80  ? byte
                                             : U'?';
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else {
            // Every mapped code is below 0x800, so two UTF-8 bytes hold it: byte 0xC1 gives
            // 0x0411, written as 0xD0 then 0x91.
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

// Fixed columns keep the stations aligned: a 7.1 MHz station prints its frequency as "  7.100000",
// then the level with no decimals, then the kind padded to nine characters. Kinds with a rate
// append the rate, teletype also appends its shift, and any keyed text follows in quotes.
std::string stationLine(const band::Station& station) {
    char line[160];
    std::snprintf(line, sizeof line, "    %10.6f MHz  %3.0f dB  %-9s", station.frequencyHz / 1e6,
                  station.levelDb, std::string(kindName(station.kind)).c_str());
    std::string text = line;
    if (station.kind == band::StationKind::Morse) {
        text += " " + std::to_string(static_cast<int>(station.speed)) + " wpm";
    } else if (station.kind == band::StationKind::Fsk || station.kind == band::StationKind::Psk ||
               station.kind == band::StationKind::OnOff ||
               station.kind == band::StationKind::MultiTone) {
        char rate[48];
        std::snprintf(rate, sizeof rate, " %g Bd", station.speed);
        text += rate;
        if (station.kind == band::StationKind::Fsk) {
            text += " " + std::to_string(static_cast<int>(station.shiftHz)) + " Hz shift";
        }
    }
    if (!station.text.empty()) {
        text += " \"" + utf8Of(station.text) + "\"";
    }
    // Drops the padding that %-9s leaves when no rate or text follows the kind.
    text.erase(text.find_last_not_of(' ') + 1);
    return text + "\n";
}

} // namespace

std::optional<CommandLine> parseCommandLine(std::span<char* const> args, std::string& error) {
    // The default folder is set first, so a --dir anywhere on the line replaces it.
    CommandLine line;
    line.server.folder = deviceFolder();
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // After ctl, every word, options included, belongs to the control line, joined by single
        // spaces. Only --dir still reaches the option table below, where it takes the next word as
        // its value.
        if (line.action == CommandLine::Action::Control && !arg.starts_with("--dir")) {
            line.controlLine += (line.controlLine.empty() ? "" : " ") + std::string(arg);
            continue;
        }
        // Action words do not stop the parse: a later ctl overrides -h, while a -h after ctl is
        // just another control word.
        if (arg == "-h" || arg == "--help") {
            line.action = CommandLine::Action::Help;
            continue;
        }
        if (arg == "ctl") {
            line.action = CommandLine::Action::Control;
            continue;
        }
        if (arg == "-v" || arg == "--verbose") {
            line.verbose = true;
            continue;
        }
        if (arg == "--flood") {
            line.server.flood = true;
            continue;
        }
        if (arg == "--stamp") {
            line.server.model.stamp = true;
            continue;
        }
        // Anything not matched above must name a value option; otherwise the parse ends with that
        // argument in the error.
        const auto option = std::find_if(kValueOptions.begin(), kValueOptions.end(),
                                         [&](const ValueOption& o) { return o.name == arg; });
        if (option == kValueOptions.end()) {
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = std::string(arg) + " needs a value";
            return std::nullopt;
        }
        // The pre-increment consumes the value, so the loop does not read it as an option.
        const std::string_view value = args[++i];
        std::string why;
        if (!option->take(value, line, why)) {
            // For example, "--receivers 0,0" yields "bad value for --receivers: 0,0 (receiver 0 is
            // named twice)", and "--speed 0" gives the same form without the parentheses.
            error = "bad value for " + std::string(arg) + ": " + std::string(value) +
                    (why.empty() ? "" : " (" + why + ")");
            return std::nullopt;
        }
    }
    if (line.action == CommandLine::Action::Control) {
        if (line.controlLine.empty()) {
            error = "ctl needs a command (plnsim ctl help)";
            return std::nullopt;
        }
        // An empty answer from controlLineProblem means the control line is accepted; anything
        // else becomes the error.
        error = controlLineProblem(line.controlLine);
        if (!error.empty()) {
            return std::nullopt;
        }
    }
    return line;
}

std::string helpText(const band::Scene& defaultScene) {
    std::string text = R"(plnsim: the simulated short-wave receivers of the listening post.

Usage:
  plnsim [options]              serve the receivers until Ctrl-C
  plnsim ctl [--dir D] COMMAND  send a fault command to a running plnsim

Each receiver listens on the socket PlnDev<n> in the device folder, where the
driver stand-in finds it; the control socket PlnCtl lies beside them. Start the
simulator first, then the workstation or the receiver console. The data run
sends 1024 samples per block at the sub-band's rate (about 10.8 blocks a
second) on a drift-free schedule.

Options:
  --receivers 0,1       receivers to serve, 0 to 8 (default 0)
  --dir PATH            device folder (default $PLNDEV_DIR, else
                        $XDG_RUNTIME_DIR/plndev, else /tmp/plndev-<uid>)
  --scene FILE          play this scene file instead of the built-in one
  --seed N              seed of the band's noise (default: the scene's)
  --speed X             run the receivers' time X times as fast (default 1)
  --flood               send a block for each data read, as fast as they come
  --stamp               stamp each block with its sequence number (tests)
  --identity N          identity told at each open (default 804; 803 is the
                        older receiver type)
  --level-every N       a level reply after every N-th block of a Start 1 run
                        (default 1, 0 = none)
  --reply-delay-ms N    how long a receiver takes to answer (default 10)
  -v, --verbose         log every frame, not only connections and faults
  -h, --help            this text

Fault commands (plnsim ctl COMMAND, N = receiver number):
)";
    text += controlCommandHelp();
    text += R"(
Examples:
  plnsim --receivers 0,1 -v
  plnsim ctl unplug 0; plnsim ctl plug 0
  plnsim ctl bad 0 S SquelchTime 0     (a state reply the workstation rejects)
  plnsim ctl raw 0 02 46 31 34 32 35 30 30 30 30 03
                                       (an F reply one character short)

The built-in scene (seed )";
    // The scene's noise floor is cast to int, so its decimals are cut off.
    text += std::to_string(defaultScene.seed) + ", noise floor " +
            std::to_string(static_cast<int>(defaultScene.noiseFloorDb)) + " dB in 1 kHz):\n";
    // One line for each station, in the scene's order.
    for (const auto& station : defaultScene.stations) {
        text += stationLine(station);
    }
    text += "A receiver starts tuned to 10 MHz with a 3100 Hz IF band and automatic gain.\n";
    return text;
}

} // namespace plnsim
