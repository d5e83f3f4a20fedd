/*
 * Turns one typed console line into a ConsoleCommand. parseCommand splits the line into words and
 * matches the first word against small tables and named handlers. The result is one of three
 * things: a list of ControlCall records whose parameter blocks are the typed values packed as
 * consecutive 32-bit integers, an action for the console itself (select receiver, wait, help,
 * quit), or an Error that carries a usage line taken from kUsages. Optional trailing values are
 * filled from per-command default arrays by valuesWithDefaults. Nothing here calls the library;
 * the session carries the calls out in order.
 */
#include "tools/receiver_console/console_command.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>

#include "common/receiver_codes.h"
#include "common/receiver_records.h"
#include "tools/receiver_console/code_names.h"
#include "tools/receiver_console/command_values.h"

namespace console {

namespace {

using namespace RpuCommand;

// The receiver keeps 100 scan-list entries, and a frame carries an entry's index in
// two digits: entry 105 would be sent as 05.
constexpr int32_t kScanListEntries = 100;

// One help line: the command as typed, then what it does. helpText prints these entries, and
// usageError finds an entry by its leading words.
struct Usage {
    std::string_view words;
    std::string_view what;
};

// In the order of the help text.
constexpr Usage kUsages[] = {
    {"tune <Hz>", "tune the receiver (Frequency)"},
    {"mode <n>", "demodulation mode (RegimDemod)"},
    {"band <Hz>", "IF bandwidth (BandIF)"},
    {"att <dB>", "IF attenuation (AttIF)"},
    {"hf <dB>", "HF attenuation, multiples of 3 (AttHF)"},
    {"agc <n>", "AGC mode 0 to 6; 0 to 4 pass level reports on"},
    {"start [1|2|0]", "data run: 1 with level reports (default), 2 without, 0 stops"},
    {"stop", "stop the data run (Start 0)"},
    {"state", "ask for the receiver's state (GetStateRpu)"},
    {"selftest", "start the receiver's self-test (Cmd18)"},
    {"decod <7 digits>", "decoder: Regim SizeSign TypeWork Code Control InPC Alphabet"},
    {"chan <n> <Hz> [...]",
     "store scan-list entry n; then band attHF amplIF amplLF timeStop thrFind"},
    {"scan list <first> <last> [...]", "scan list entries first to last; then down find"},
    {"scan range <from> <to> <step>", "scan a range (Hz); then timeStop thrFind"},
    {"scan continue [0|1]", "let a stopped scan run on, up (0) or down (1)"},
    {"scanstop", "stop scanning (StopScanning)"},
    {"masks", "wanted, connected and open-failed receivers (GetMasks)"},
    {"cmd <code> [values...]", "any command with the 32-bit values of its parameter block"},
    {"rx <n>", "send the following commands to receiver n"},
    {"wait <seconds>", "show notifications for a while without reading commands"},
    {"help", "this text"},
    {"quit", "switch the receivers off and leave (also at the end of the input)"},
};

// Splits on runs of spaces, tabs and carriage returns, so the trailing \r of a CRLF line never
// ends up in the last word. A blank line gives no words. The views point into line, so line must
// outlive them.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string_view::npos) {
            return words;
        }
        // For the last word find_first_of returns npos, and the min clamps it to the line's end so
        // substr takes the rest.
        const size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
}

// The whole word must be a decimal int32. from_chars rejects an empty word, a leading '+' and
// values out of range, and the end check rejects trailing text such as "10k".
std::optional<int32_t> toInt(std::string_view word) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

// All or nothing: one bad word rejects the whole list. No words at all give an empty vector, not
// nullopt.
std::optional<std::vector<int32_t>> toInts(std::span<const std::string_view> words) {
    std::vector<int32_t> values;
    for (const std::string_view word : words) {
        const auto value = toInt(word);
        if (!value) {
            return std::nullopt;
        }
        values.push_back(*value);
    }
    return values;
}

// A command of the given kind, with every other field left at its default.
ConsoleCommand action(ConsoleCommand::Kind kind) {
    ConsoleCommand command;
    command.kind = kind;
    return command;
}

ConsoleCommand control(std::vector<ControlCall> calls) {
    ConsoleCommand command = action(ConsoleCommand::Kind::Control);
    command.calls = std::move(calls);
    return command;
}

ConsoleCommand error(std::string text) {
    ConsoleCommand command = action(ConsoleCommand::Kind::Error);
    command.error = std::move(text);
    return command;
}

// The name must be followed by a space or the end of the entry's words, so "scan" cannot pick
// "scanstop". Only the first match is used, and a name with no entry falls back to "usage: see
// help".
ConsoleCommand usageError(std::string_view name) {
    for (const Usage& usage : kUsages) {
        if (usage.words.starts_with(name) &&
            (usage.words.size() == name.size() || usage.words[name.size()] == ' ')) {
            return error("usage: " + std::string(usage.words) + "  (" + std::string(usage.what) +
                         ")");
        }
    }
    return error("usage: see help");
}

// Values given after the command's name, with defaults for those left out.
std::optional<std::vector<int32_t>> valuesWithDefaults(std::span<const std::string_view> words,
                                                       size_t required,
                                                       std::span<const int32_t> defaults) {
    // The count must lie between required and required plus the number of defaults. For chan, with
    // 2 required and 6 defaults, that is 2 to 8 words.
    if (words.size() < required || words.size() > required + defaults.size()) {
        return std::nullopt;
    }
    auto values = toInts(words);
    if (values) {
        // Appends only the defaults not typed, so the result always has required plus defaults
        // values. For example, "chan 5 14250000 2700 3" gives {5,14250000,2700,3} followed by the
        // last four defaults {0,20,1000,30}, eight values in all.
        values->insert(values->end(), defaults.begin() + (words.size() - required), defaults.end());
    }
    return values;
}

// A command of one 32-bit value.
ConsoleCommand oneValue(std::string_view name, int32_t command,
                        std::span<const std::string_view> args) {
    // Any count other than one, or a word that is not an integer, gives the usage line of name.
    const auto value = args.size() == 1 ? toInt(args[0]) : std::nullopt;
    if (!value) {
        return usageError(name);
    }
    // The span over the optional's value makes one int32, so the block is 4 bytes.
    return control({makeCall(command, std::span(&*value, 1))});
}

// Each of the seven digits becomes one 32-bit field, in the order of the decod usage line:
// "1234567" gives {1,2,3,4,5,6,7}. A length other than 7, or any non-digit, gives the usage line.
ConsoleCommand decoder(std::span<const std::string_view> args) {
    if (args.size() != 1 || args[0].size() != 7 ||
        args[0].find_first_not_of("0123456789") != std::string_view::npos) {
        return usageError("decod");
    }
    std::vector<int32_t> digits;
    for (const char digit : args[0]) {
        digits.push_back(digit - '0');
    }
    // Ties the seven digits to the record's size, so a change to TDecodParams stops the build
    // instead of sending a short block.
    static_assert(sizeof(TDecodParams) == 7 * sizeof(int32_t));
    return control({makeCall(DecodParams, digits)});
}

// Entries 0 to kScanListEntries - 1; a negative index is rejected as well as one that is too
// large.
bool isScanListEntry(int32_t index) {
    return index >= 0 && index < kScanListEntries;
}

ConsoleCommand outsideScanList() {
    return error("scan-list entries are 0 to " + std::to_string(kScanListEntries - 1));
}

// values[0] is the entry index and values[1] the frequency; the rest come from kDefaults when left
// out.
ConsoleCommand scanChannel(std::span<const std::string_view> args) {
    // Band, AttHF, AmplIF, AmplLF, TimeStop, ThrFind of an entry given only its
    // index and frequency: a voice channel that stops on a fair signal.
    constexpr int32_t kDefaults[] = {3100, 0, 0, 20, 1000, 30};
    const auto values = valuesWithDefaults(args, 2, kDefaults);
    if (!values) {
        return usageError("chan");
    }
    // Checked after parsing, so a malformed number reports the usage line rather than the range.
    if (!isScanListEntry((*values)[0])) {
        return outsideScanList();
    }
    static_assert(sizeof(TScanChannel) == 8 * sizeof(int32_t));
    return control({makeCall(AddScanChannel, *values)});
}

// The first word picks the variant and the rest goes to it. With no words, how is empty and falls
// through to the final error.
ConsoleCommand scan(std::span<const std::string_view> args) {
    const std::string_view how = args.empty() ? std::string_view() : args[0];
    const auto rest = args.empty() ? args : args.subspan(1);
    static_assert(sizeof(TScanStartParam) == 5 * sizeof(int32_t));
    if (how == "list") {
        constexpr int32_t kDownFind[] = {0, 1};
        const auto values = valuesWithDefaults(rest, 2, kDownFind);
        if (!values) {
            return usageError("scan list");
        }
        const auto& v = *values;
        if (!isScanListEntry(v[0]) || !isScanListEntry(v[1])) {
            return outsideScanList();
        }
        // The typed order puts first and last before down and find, while the block starts with
        // By, Down and Find. The values are reordered: "scan list 10 20" sends {0,0,1,10,20}. By
        // is 0 here and 1 in the range variant.
        const int32_t start[] = {0, v[2], v[3], v[0], v[1]}; // By, Down, Find, ChanB, ChanE
        return control({makeCall(StartScanning, start)});
    }
    if (how == "range") {
        constexpr int32_t kTimeStopThrFind[] = {200, 30};
        const auto values = valuesWithDefaults(rest, 3, kTimeStopThrFind);
        if (!values) {
            return usageError("scan range");
        }
        static_assert(sizeof(TScan_Range) == 5 * sizeof(int32_t));
        // AddScanRange is placed before StartScanning, and the calls run in this order. "scan
        // range 100 200 5" stores {100,200,5,200,30} and then starts.
        const int32_t start[] = {1, 0, 1, 0, 0}; // the range, upwards, stopping on signals
        return control({makeCall(AddScanRange, *values), makeCall(StartScanning, start)});
    }
    if (how == "continue") {
        // With no value, "scan continue" sends 0.
        constexpr int32_t kUp[] = {0};
        const auto values = valuesWithDefaults(rest, 0, kUp);
        if (!values) {
            return usageError("scan continue");
        }
        return control({makeCall(ContinueScanning, *values)});
    }
    return error("usage: scan list ..., scan range ... or scan continue ...");
}

// "cmd 35 (DecodParams) takes 7 values: Regim SizeSign ...".
ConsoleCommand wrongValueCount(int32_t code, const std::vector<std::string_view>& fields) {
    // commandName supplies the text in the parentheses, as in the example above.
    std::string text = "cmd " + std::to_string(code) + " (" + commandName(code) + ") takes ";
    if (fields.empty()) {
        return error(text + "no values");
    }
    text += std::to_string(fields.size()) + (fields.size() == 1 ? " value:" : " values:");
    for (const std::string_view field : fields) {
        text += " " + std::string(field);
    }
    return error(text);
}

// The first value is the command code and the rest are its block. No words, or any word that is
// not an integer, gives the usage line.
ConsoleCommand anyCommand(std::span<const std::string_view> args) {
    const auto values = args.empty() ? std::nullopt : toInts(args);
    if (!values) {
        return usageError("cmd");
    }
    const int32_t code = (*values)[0];
    const std::span<const int32_t> given = std::span(*values).subspan(1);
    const auto fields = parameterFields(code);
    // Only codes that parameterFields knows are checked for count. For any other code, the values
    // are sent exactly as typed.
    if (fields && fields->size() != given.size()) {
        return wrongValueCount(code, *fields);
    }
    // GetMasks gets a zeroed block of TRpuMasks's size whatever values were typed; the count check
    // above has already run.
    if (code == GetMasks) {
        // The library writes the three masks into the block.
        return control({ControlCall{GetMasks, std::vector<uint8_t>(sizeof(TRpuMasks))}});
    }
    return control({makeCall(code, given)});
}

// Accepts decimal seconds from 0 to 3600. The !(seconds >= 0) test also rejects NaN, which
// from_chars can parse, and the upper bound rejects infinity.
std::optional<uint32_t> toWaitMs(std::string_view word) {
    double seconds = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), seconds);
    if (error != std::errc() || end != word.data() + word.size() || !(seconds >= 0) ||
        seconds > 3600) {
        return std::nullopt;
    }
    // Rounds to the nearest millisecond: 1.5 gives 1500 and 0.0004 gives 0. The largest value,
    // 3600000, fits a uint32.
    return static_cast<uint32_t>(std::lround(seconds * 1000));
}

} // namespace

// Copies the values' bytes into the block in native order. With no values the block stays empty,
// and callLibrary then passes a null pointer. The check avoids calling memcpy with the data() of
// an empty span.
ControlCall makeCall(int32_t command, std::span<const int32_t> values) {
    ControlCall made{command, std::vector<uint8_t>(values.size_bytes())};
    if (!values.empty()) {
        std::memcpy(made.param.data(), values.data(), values.size_bytes());
    }
    return made;
}

ConsoleCommand parseCommand(std::string_view line) {
    const std::vector<std::string_view> words = splitWords(line);
    // Only a first word starting with '#' makes a comment, so "tune 5 # x" is parsed as tune and
    // rejected for its extra words.
    if (words.empty() || words[0].starts_with('#')) {
        return {};
    }
    const std::string_view name = words[0];
    const std::span<const std::string_view> args = std::span(words).subspan(1);
    struct Simple {
        std::string_view name;
        int32_t command;
    };
    // Each of these commands takes exactly one integer, sent as a one-value block.
    constexpr Simple kOneValue[] = {
        {"tune", Frequency}, {"mode", RegimDemod}, {"band", BandIF},
        {"att", AttIF},      {"hf", AttHF},        {"agc", AGC},
    };
    for (const Simple& simple : kOneValue) {
        if (name == simple.name) {
            return oneValue(name, simple.command, args);
        }
    }
    // These commands take no values and are sent with an empty block, that is, a null parameter.
    constexpr Simple kNoValue[] = {
        {"state", GetStateRpu}, {"selftest", Cmd18}, {"scanstop", StopScanning}};
    for (const Simple& simple : kNoValue) {
        if (name == simple.name) {
            return args.empty() ? control({makeCall(simple.command)}) : usageError(name);
        }
    }
    // Bare "start" sends 1. Otherwise any single integer is sent as Start's value.
    if (name == "start") {
        return args.empty() ? control({makeCall(Start, std::array{int32_t{1}})})
                            : oneValue(name, Start, args);
    }
    // "stop" is Start with the value 0.
    if (name == "stop") {
        return args.empty() ? control({makeCall(Start, std::array{int32_t{0}})}) : usageError(name);
    }
    if (name == "decod") {
        return decoder(args);
    }
    if (name == "chan") {
        return scanChannel(args);
    }
    if (name == "scan") {
        return scan(args);
    }
    if (name == "masks") {
        // "masks" goes through anyCommand as code 138, with that function's count check and block
        // handling.
        return args.empty() ? anyCommand(std::array{std::string_view("138")}) : usageError(name);
    }
    if (name == "cmd") {
        return anyCommand(args);
    }
    if (name == "rx") {
        const auto receiver = args.size() == 1 ? toInt(args[0]) : std::nullopt;
        // The bound comes from plrm1::kRpuCount, while the message text is fixed.
        if (!receiver || *receiver < 0 || *receiver >= plrm1::kRpuCount) {
            return error("usage: rx <n>, n from 0 to 8");
        }
        ConsoleCommand command = action(ConsoleCommand::Kind::SelectReceiver);
        command.receiver = *receiver;
        return command;
    }
    if (name == "wait") {
        const auto ms = args.size() == 1 ? toWaitMs(args[0]) : std::nullopt;
        if (!ms) {
            return error("usage: wait <seconds>, up to 3600");
        }
        ConsoleCommand command = action(ConsoleCommand::Kind::Wait);
        command.waitMs = *ms;
        return command;
    }
    // "?" works as help and "exit" as quit; extra words give the usage line.
    if (name == "help" || name == "?") {
        return args.empty() ? action(ConsoleCommand::Kind::Help) : usageError("help");
    }
    if (name == "quit" || name == "exit") {
        return args.empty() ? action(ConsoleCommand::Kind::Quit) : usageError("quit");
    }
    return error("unknown command '" + std::string(name) + "' (help lists them)");
}

// Pads each words column to the longest entry plus two spaces, so the descriptions line up.
std::string helpText() {
    size_t width = 0;
    for (const Usage& usage : kUsages) {
        width = std::max(width, usage.words.size());
    }
    std::string text;
    for (const Usage& usage : kUsages) {
        text += "  " + std::string(usage.words) + std::string(width - usage.words.size() + 2, ' ') +
                std::string(usage.what) + "\n";
    }
    return text;
}

} // namespace console
