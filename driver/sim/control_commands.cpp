/*
 * Parses the simulator's one-line fault commands and carries them out against its receiver
 * stations. A line is split into words, and controlLineProblem checks the first word and the word
 * count against kCommandShapes. runControlCommand repeats that check, finds the receiver by its
 * number and hands the words to the status report, identity, badReply, rawReply or switchFault.
 * Every answer starts with "ok\n" or with the "error: " line that failed builds. Commands that
 * change a station, except plug, also write an event to the context's log.
 */
#include "driver/sim/control_commands.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

#include "common/receiver_ranges.h"
#include "driver/sim/reply_writer.h"
#include "driver/sim/status_report.h"

namespace plnsim {

namespace {

// Returned by the help command and by controlCommandHelp. A command listed here also needs an
// entry in kCommandShapes, or controlLineProblem rejects it as unknown.
constexpr std::string_view kHelp =
    "  status [N]                    settings, run, scan, counters (malformed frames too)\n"
    "  unplug N | plug N             remove or recreate receiver N's socket\n"
    "  hang N | unhang N             stop answering and sending data, or resume\n"
    "  stall N | unstall N           replies go on, data announcements and blocks stop\n"
    "  flood N on|off                a block for each data read instead of the sample clock\n"
    "  identity N VALUE              the identity told at the next open (804, 803, ...)\n"
    "  bad N C|F|L|T|D VALUE         one reply with that value (C: the next announcement)\n"
    "  bad N S|A FIELD VALUE         one state or stop-scan reply with a field changed\n"
    "                                (FIELD: its number or name, e.g. SquelchTime)\n"
    "  raw N HEX...                  one reply frame of these bytes (up to 64, zero-padded)\n";

// The words a command takes, its own name counted.
struct CommandShape {
    std::string_view name;
    // Inclusive bounds on the word count. kAnyNumber as maxWords lets raw take any number of hex
    // words.
    size_t minWords;
    size_t maxWords;
    // Returned as the whole error when a line has too few words, and quoted when it has too many.
    std::string_view usage;
};

constexpr size_t kAnyNumber = SIZE_MAX;

// Once a line passes these counts, runControlCommand and the helpers index words[1] and words[2]
// without checking the size again. For example, flood always reaches switchFault with exactly
// three words.
constexpr std::array kCommandShapes{
    CommandShape{"help", 1, 1, "help"},
    CommandShape{"status", 1, 2, "status [N]"},
    CommandShape{"unplug", 2, 2, "unplug N"},
    CommandShape{"plug", 2, 2, "plug N"},
    CommandShape{"hang", 2, 2, "hang N"},
    CommandShape{"unhang", 2, 2, "unhang N"},
    CommandShape{"stall", 2, 2, "stall N"},
    CommandShape{"unstall", 2, 2, "unstall N"},
    CommandShape{"flood", 3, 3, "flood N on|off"},
    CommandShape{"identity", 3, 3, "identity N VALUE"},
    CommandShape{"bad", 4, 5, "bad N LETTER [FIELD] VALUE"},
    CommandShape{"raw", 3, kAnyNumber, "raw N HEX..."},
};

// Splits on spaces, tabs, CR and LF and drops empty words, so "  hang\t2\r\n" gives "hang" and
// "2". The views point into line, so line must outlive them.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        const size_t start = line.find_first_not_of(" \t\r\n", i);
        if (start == std::string_view::npos) {
            break;
        }
        // find_first_of returns npos for the last word, and min turns that into the end of the
        // line.
        const size_t end = std::min(line.find_first_of(" \t\r\n", start), line.size());
        words.push_back(line.substr(start, end - start));
        i = end;
    }
    return words;
}

// Rebuilds a line with single spaces for log entries.
std::string joined(const std::vector<std::string_view>& words) {
    std::string text;
    for (const auto word : words) {
        text += (text.empty() ? "" : " ") + std::string(word);
    }
    return text;
}

// Accepts only a whole decimal word with an optional leading minus. "12" gives 12, while "12x",
// "+12", an empty word or a value beyond int64_t give nothing.
std::optional<int64_t> integerOf(std::string_view word) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

std::string failed(std::string_view why) {
    return "error: " + std::string(why) + "\n";
}

// Takes either the field's index, such as "3" when N is above 3, or its exact name. A number
// outside 0 to N-1 is then tried as a name.
template <typename Record, size_t N>
std::optional<size_t> fieldOf(std::string_view word,
                              const std::array<plrm1::FieldRange<Record>, N>& fields) {
    if (const auto number = integerOf(word); number && *number >= 0 && *number < int64_t{N}) {
        return static_cast<size_t>(*number);
    }
    for (size_t i = 0; i < N; ++i) {
        if (fields[i].name == word) {
            return i;
        }
    }
    return std::nullopt;
}

// A record reply with one field changed; the value must fit the field's digits.
template <typename Record, size_t N>
std::string recordWithField(Record record, const std::vector<std::string_view>& words,
                            const std::array<plrm1::FieldRange<Record>, N>& fields,
                            const std::array<ReplyField, N>& layout,
                            ReplyFrame (*reply)(const Record&), ReplyFrame& frame) {
    // badReply lets S and A through with any word count, so the five words are checked here.
    if (words.size() != 5) {
        return "bad N S|A FIELD VALUE";
    }
    const auto field = fieldOf(words[3], fields);
    const auto value = integerOf(words[4]);
    if (!field) {
        return "no such field: " + std::string(words[3]);
    }
    if (!value || !layout[*field].holds(*value)) {
        return "the value does not fit field " + std::string(fields[*field].name);
    }
    // record is this function's own copy, so the station's settings keep their values and only the
    // injected frame carries the change.
    record.*fields[*field].member = static_cast<int32_t>(*value);
    frame = reply(record);
    return {};
}

// One value reply: the letter's field must hold it.
std::string singleValueReply(char letter, int64_t value, ReplyFrame& frame) {
    // An empty string means frame was set. A value out of the letter's field range breaks out to
    // the "does not fit" message. For example, "bad 2 D 3" builds a decoded-text reply with count
    // 3 and text "ABC".
    switch (letter) {
    case 'F':
        if (kFrequencyReplyField.holds(value)) {
            frame = frequencyReply(static_cast<int32_t>(value));
            return {};
        }
        break;
    case 'L':
        if (kLevelReplyField.holds(value)) {
            frame = levelReply(static_cast<int32_t>(value));
            return {};
        }
        break;
    case 'T':
        if (kDistortionReplyField.holds(value)) {
            frame = distortionReply(static_cast<int32_t>(value));
            return {};
        }
        break;
    case 'D':
        if (kDecodCountField.holds(value)) {
            const std::string_view chars = "ABCDEFGH";
            frame = decodedTextReply(static_cast<int32_t>(value),
                                     chars.substr(0, static_cast<size_t>(value)));
            return {};
        }
        break;
    default:
        return "bad takes C, F, L, T, D, S or A";
    }
    return "the value does not fit the " + std::string(1, letter) + " reply";
}

// words[2] must be a single letter. S and A change one field of the station's current state or
// stop-scan record. C replaces the next data announcement instead of queuing a frame. F, L, T and
// D each build a reply from one value. Any frame that is built is queued on the model at now.
std::string badReply(ReceiverStation& station, const std::vector<std::string_view>& words,
                     SimTime now) {
    if (words[2].size() != 1) {
        return failed("bad N LETTER [FIELD] VALUE");
    }
    const char letter = words[2][0];
    ReplyFrame frame{};
    std::string problem;
    if (letter == 'S') {
        problem = recordWithField(station.model().settings().state, words, plrm1::kStateFields,
                                  kStateReplyFields, &stateReply, frame);
    } else if (letter == 'A') {
        problem = recordWithField(station.model().stopScanRecord(), words, plrm1::kStopScanFields,
                                  kStopScanReplyFields, &stopScanReply, frame);
    } else {
        // With S and A handled above, exactly four words are expected here, so a five-word line
        // gets the usage text.
        const auto value = words.size() == 4 ? integerOf(words[3]) : std::nullopt;
        if (!value) {
            return failed("bad N C|F|L|T|D VALUE");
        }
        if (letter == 'C') {
            if (!kAnnouncementReplyField.holds(*value)) {
                return failed("the value does not fit the C reply");
            }
            station.model().overrideNextAnnouncement(static_cast<int32_t>(*value));
            return "ok\nthe next data announcement carries " + std::to_string(*value) + "\n";
        }
        problem = singleValueReply(letter, *value, frame);
    }
    if (!problem.empty()) {
        return failed(problem);
    }
    station.model().injectReply(frame, now);
    return "ok\n";
}

std::optional<int> hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return std::nullopt;
}

// All words after the receiver number are joined first, so "raw 1 0a ff" and "raw 1 0aff" give the
// same frame. The digits must come in pairs, with at most 2 * kFrameSize of them. The frame starts
// zeroed, so bytes beyond those given stay zero.
std::string rawReply(ReceiverStation& station, const std::vector<std::string_view>& words,
                     SimTime now) {
    std::string digits;
    for (size_t i = 2; i < words.size(); ++i) {
        digits += words[i];
    }
    if (digits.empty() || digits.size() % 2 != 0 || digits.size() > 2 * plndev::kFrameSize) {
        return failed("raw N HEX: 1 to 64 bytes as pairs of hex digits");
    }
    ReplyFrame frame{};
    for (size_t i = 0; i < digits.size(); i += 2) {
        const auto high = hexDigit(digits[i]);
        const auto low = hexDigit(digits[i + 1]);
        if (!high || !low) {
            return failed("not a hex digit in " + digits.substr(i, 2));
        }
        // The first digit of a pair goes in the upper nibble: "3f" gives 3 << 4 | 15.
        frame[i / 2] = static_cast<uint8_t>(*high << 4 | *low);
    }
    station.model().injectReply(frame, now);
    return "ok\n";
}

// Handles plug, unplug, hang, unhang, stall, unstall and flood, which are the commands left over
// by runControlCommand. plug answers directly from station.plug and writes no log entry. The
// others log the whole line under the name rxN.
std::string switchFault(ReceiverStation& station, std::string_view command,
                        const std::vector<std::string_view>& words, ControlContext& context) {
    const std::string name = "rx" + std::to_string(station.index());
    ReceiverModel& model = station.model();
    if (command == "plug") {
        std::string error;
        return station.plug(error) ? "ok\n" : failed(error);
    }
    if (command == "unplug") {
        station.unplug(context.now);
    } else if (command == "hang" || command == "unhang") {
        model.setHung(command == "hang");
    } else if (command == "stall" || command == "unstall") {
        model.setStalled(command == "stall");
    } else { // flood: the last switch that kCommandShapes lets through
        // Only the exact words "on" and "off" are taken.
        if (words[2] != "on" && words[2] != "off") {
            return failed("flood N on|off");
        }
        model.setFlood(words[2] == "on", context.now);
    }
    context.log.event(name + ": " + joined(words));
    return "ok\n";
}

} // namespace

std::string_view controlCommandHelp() {
    return kHelp;
}

// An empty or blank line is no problem; runControlCommand answers it with the help text. For
// example, "flood 3" has 2 words against minWords 3 and gets "flood N on|off". "plug" alone gets
// "plug needs a receiver number". "status 1 2" exceeds maxWords 2 and quotes "2" as the first
// extra word.
std::string controlLineProblem(std::string_view line) {
    const auto words = wordsOf(line);
    if (words.empty()) {
        return {};
    }
    const auto shape = std::find_if(kCommandShapes.begin(), kCommandShapes.end(),
                                    [&](const CommandShape& s) { return s.name == words[0]; });
    if (shape == kCommandShapes.end()) {
        return "unknown command " + std::string(words[0]) + " (try help)";
    }
    // Only commands that need N reach this message, because help and status have minWords 1.
    if (words.size() < 2 && shape->minWords >= 2) {
        return std::string(words[0]) + " needs a receiver number";
    }
    if (words.size() < shape->minWords) {
        return std::string(shape->usage);
    }
    if (words.size() > shape->maxWords) {
        return "too many words for " + std::string(shape->usage) + ", from \"" +
               std::string(words[shape->maxWords]) + "\" on";
    }
    return {};
}

// The check is repeated here because the line may come from any client, not only from a client
// that checked it before sending.
std::string runControlCommand(std::string_view line, ControlContext& context) {
    if (const std::string problem = controlLineProblem(line); !problem.empty()) {
        return failed(problem);
    }
    const auto words = wordsOf(line);
    if (words.empty() || words[0] == "help") {
        return "ok\n" + std::string(kHelp);
    }
    const std::string_view command = words[0];
    if (command == "status" && words.size() == 1) {
        std::string report = "ok\n";
        for (const auto& station : context.stations) {
            report += statusReport(*station);
        }
        return report;
    }
    // A word that is not a number gives no index, so no station matches and the answer quotes that
    // word as no receiver.
    const auto index = integerOf(words[1]);
    const auto found =
        std::find_if(context.stations.begin(), context.stations.end(),
                     [&](const auto& station) { return index && station->index() == *index; });
    if (found == context.stations.end()) {
        return failed("no receiver " + std::string(words[1]) + " in this simulator");
    }
    ReceiverStation& station = **found;
    if (command == "status") {
        return "ok\n" + statusReport(station);
    }
    if (command == "identity") {
        const auto value = integerOf(words[2]);
        // These bounds keep the cast to uint32_t lossless.
        if (!value || *value < 0 || *value > UINT32_MAX) {
            return failed("identity N VALUE");
        }
        station.setIdentity(static_cast<uint32_t>(*value));
        context.log.event("rx" + std::to_string(station.index()) + ": identity " +
                          std::to_string(*value) + " from the next open");
        return "ok\n";
    }
    // The log also records refused attempts, with " refused" appended when the answer does not
    // start with "ok".
    if (command == "bad" || command == "raw") {
        const std::string answer = command == "bad" ? badReply(station, words, context.now)
                                                    : rawReply(station, words, context.now);
        context.log.event("rx" + std::to_string(station.index()) + ": " + joined(words) +
                          (answer.starts_with("ok") ? "" : " refused"));
        return answer;
    }
    // Only plug, unplug, hang, unhang, stall, unstall and flood reach this point.
    return switchFault(station, command, words, context);
}

} // namespace plnsim
