/*
 * Parses a scene description into a Scene. Each line is converted from UTF-8 to code page 1251 and
 * split into words. A seed or noise line sets a scene-wide value at most once; any other line with
 * words is a station, given as a frequency, a level and a kind name, followed by key=value
 * parameters checked against that kind's required and optional keys and against fixed ranges.
 * Helpers report problems by throwing SceneError, which parseScene catches per line and turns into
 * a numbered message with no scene. loadSceneFile reads a whole file and hands it to parseScene.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver/band/band.h"
#include "driver/band/cp1251_text.h"
#include "driver/band/ita2_code.h"
#include "driver/band/morse_code.h"

namespace band {

namespace {

struct SceneError {
    std::string message;
};

// A closed interval that a parsed number must lie in, with the wording its error message gives.
struct Range {
    double low;
    double high;
    const char* text;
};

constexpr Range kFrequencyRange{1.0, 2147483647.0, "1 to 2147483647 Hz"};
constexpr Range kLevelRange{-29.0, 120.0, "-29 to 120 dB"};
constexpr Range kNoiseRange{-40.0, 100.0, "-40 to 100 dB"};
constexpr Range kFadingRange{0.0, 10.0, "0 to 10 Hz"};
constexpr Range kMorseSpeedRange{5.0, 60.0, "5 to 60 words a minute"};
constexpr Range kFskSpeedRange{10.0, 300.0, "10 to 300 Bd"};
constexpr Range kShiftRange{20.0, 2000.0, "20 to 2000 Hz"};
constexpr Range kPskSpeedRange{10.0, 2400.0, "10 to 2400 Bd"};
constexpr Range kOnOffSpeedRange{10.0, 1000.0, "10 to 1000 Bd"};
constexpr Range kMultiToneSpeedRange{10.0, 300.0, "10 to 300 Bd"};
constexpr Range kRolloffRange{0.1, 1.0, "0.1 to 1"};
constexpr Range kToneRange{-5000.0, 5000.0, "-5000 to 5000 Hz"};
constexpr size_t kMultiToneCount = 8;

// The name a station line uses for a kind, and the parameter keys it must and may take; any other
// key is refused.
struct KindSyntax {
    std::string_view name;
    StationKind kind;
    std::vector<std::string_view> required;
    std::vector<std::string_view> optional;
};

// The function-local static builds the table once, on first use.
const std::array<KindSyntax, 9>& kindSyntaxes() {
    static const std::array<KindSyntax, 9> syntaxes = {{
        {"carrier", StationKind::Carrier, {}, {"fading"}},
        {"morse", StationKind::Morse, {"speed", "text"}, {"fading"}},
        {"am", StationKind::Am, {}, {"fading"}},
        {"usb", StationKind::UsbVoice, {}, {"fading"}},
        {"lsb", StationKind::LsbVoice, {}, {"fading"}},
        {"fsk", StationKind::Fsk, {"speed", "shift", "text"}, {"fading"}},
        {"psk", StationKind::Psk, {"speed"}, {"order", "rolloff", "fading"}},
        {"ook", StationKind::OnOff, {"speed"}, {"fading"}},
        {"multitone", StationKind::MultiTone, {"speed", "tones"}, {"fading"}},
    }};
    return syntaxes;
}

// The value of a hex digit in either case, or -1 for any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Splits a line into words at blanks; '#' outside quotes starts a comment. A quoted
// part keeps its blanks and takes the escapes \" \\ and \xHH (any byte).
std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    size_t i = 0;
    // An unquoted '#' ends the line; one inside quotes is taken by the inner loop as text.
    while (i < line.size() && line[i] != '#') {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        std::string word;
        // A word runs to the next blank or '#' and may mix plain and quoted parts: a"b c" gives
        // the single word ab c.
        while (i < line.size() && !isBlank(line[i]) && line[i] != '#') {
            if (line[i] != '"') {
                word.push_back(line[i++]);
                continue;
            }
            for (++i;; ++i) {
                if (i >= line.size()) {
                    throw SceneError{"a quote is not closed"};
                }
                if (line[i] == '"') {
                    ++i;
                    break;
                }
                if (line[i] != '\\') {
                    word.push_back(line[i]);
                } else if (i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    word.push_back(line[++i]);
                } else if (i + 3 < line.size() && line[i + 1] == 'x' &&
                           hexDigit(line[i + 2]) >= 0 && hexDigit(line[i + 3]) >= 0) {
                    word.push_back(
                        static_cast<char>(hexDigit(line[i + 2]) * 16 + hexDigit(line[i + 3])));
                    i += 3;
                } else {
                    throw SceneError{"unknown escape in a quoted text (use \\\", \\\\ or \\xHH)"};
                }
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

// The whole word must parse as a finite decimal before the range check: trailing characters, inf
// and nan all count as not a number.
double number(const std::string& word, const char* what, const Range& range) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
        throw SceneError{std::string(what) + " '" + word + "' is not a number"};
    }
    if (value < range.low || value > range.high) {
        throw SceneError{std::string(what) + " '" + word + "' is outside " + range.text};
    }
    return value;
}

int32_t frequency(const std::string& word) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars already fails on values past int32_t, so only the lower bound needs checking,
    // which refuses 0 and negatives.
    if (error != std::errc() || end != word.data() + word.size() || value < kFrequencyRange.low) {
        throw SceneError{"frequency '" + word + "' is not a whole number of Hz from " +
                         kFrequencyRange.text};
    }
    return value;
}

// Accepts any unsigned 64-bit decimal; a sign or an overflow makes from_chars fail.
uint64_t seedValue(const std::string& word) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
        throw SceneError{"seed '" + word + "' is not a whole number from 0 to 2^64-1"};
    }
    return value;
}

// A linear search of the kind table by exact, case-sensitive name.
const KindSyntax& kindSyntax(const std::string& word) {
    for (const KindSyntax& syntax : kindSyntaxes()) {
        if (syntax.name == word) {
            return syntax;
        }
    }
    throw SceneError{"unknown kind '" + word +
                     "' (carrier, morse, am, usb, lsb, fsk, psk, ook or multitone)"};
}

// Eight offsets in Hz, separated by commas.
std::vector<double> tones(const std::string& word) {
    std::vector<double> offsets;
    std::istringstream list(word);
    std::string offset;
    // getline yields no empty piece after a final comma, so a list of eight offsets ending in ","
    // would still count eight; the check of the last character catches that. An empty word gives
    // no offsets and fails the count before back() is reached.
    while (std::getline(list, offset, ',')) {
        offsets.push_back(number(offset, "tone", kToneRange));
    }
    if (offsets.size() != kMultiToneCount || word.back() == ',') {
        throw SceneError{"tones '" + word + "' are not eight offsets separated by commas"};
    }
    return offsets;
}

// A text is accepted only if some non-space character has a code in the kind's scheme: Morse for
// morse, ITA2 otherwise. Space is skipped because ITA2 gives it a code.
bool keysSomething(const std::string& text, StationKind kind) {
    for (char c : text) {
        if (c != ' ' &&
            (kind == StationKind::Morse ? !morseCodeOf(c).empty() : ita2CodeOf(c).has_value())) {
            return true;
        }
    }
    return false;
}

std::map<std::string, std::string> parameters(const std::vector<std::string>& words,
                                              const KindSyntax& syntax) {
    std::map<std::string, std::string> values;
    // Words 0 to 2 are the frequency, level and kind. Every later word must be key=value, split at
    // its first '=' so the value may hold more.
    for (size_t w = 3; w < words.size(); ++w) {
        const size_t equals = words[w].find('=');
        if (equals == std::string::npos) {
            throw SceneError{"'" + words[w] + "' is not a key=value parameter"};
        }
        const std::string key = words[w].substr(0, equals);
        const auto known = [&](const std::vector<std::string_view>& keys) {
            return std::find(keys.begin(), keys.end(), key) != keys.end();
        };
        if (!known(syntax.required) && !known(syntax.optional)) {
            throw SceneError{std::string(syntax.name) + " takes no parameter '" + key + "'"};
        }
        // emplace leaves the map unchanged when the key already exists, which is how a repeated
        // key is detected.
        if (!values.emplace(key, words[w].substr(equals + 1)).second) {
            throw SceneError{"parameter '" + key + "' is given twice"};
        }
    }
    // Required keys are checked only after all the words are read, so parameters may come in any
    // order.
    for (std::string_view key : syntax.required) {
        if (!values.contains(std::string(key))) {
            throw SceneError{std::string(syntax.name) + " needs " + std::string(key) + "="};
        }
    }
    return values;
}

Station station(const std::vector<std::string>& words) {
    if (words.size() < 3) {
        throw SceneError{"a station needs a frequency, a level and a kind"};
    }
    Station station;
    station.frequencyHz = frequency(words[0]);
    station.levelDb = number(words[1], "level", kLevelRange);
    const KindSyntax& syntax = kindSyntax(words[2]);
    station.kind = syntax.kind;
    std::map<std::string, std::string> values = parameters(words, syntax);
    if (values.contains("fading")) {
        station.fadingHz = number(values["fading"], "fading", kFadingRange);
    }
    if (values.contains("speed")) {
        // The speed range depends on the kind; psk takes the last branch, being the only other
        // kind that allows speed.
        const Range& range = station.kind == StationKind::Morse       ? kMorseSpeedRange
                             : station.kind == StationKind::Fsk       ? kFskSpeedRange
                             : station.kind == StationKind::OnOff     ? kOnOffSpeedRange
                             : station.kind == StationKind::MultiTone ? kMultiToneSpeedRange
                                                                      : kPskSpeedRange;
        station.speed = number(values["speed"], "speed", range);
    }
    if (values.contains("shift")) {
        station.shiftHz = number(values["shift"], "shift", kShiftRange);
    }
    if (values.contains("order")) {
        // Only the exact words 2 and 4 are accepted, so 4.0 or 04 are refused.
        if (values["order"] != "2" && values["order"] != "4") {
            throw SceneError{"order '" + values["order"] + "' is neither 2 nor 4"};
        }
        station.pskOrder = values["order"] == "2" ? 2 : 4;
    }
    if (values.contains("rolloff")) {
        station.rolloff = number(values["rolloff"], "rolloff", kRolloffRange);
    }
    if (values.contains("tones")) {
        station.toneOffsetsHz = tones(values["tones"]);
    }
    if (values.contains("text")) {
        station.text = values["text"];
        // Both keyings drop characters without a code and key nothing for a text that has none, so
        // such a text is refused here.
        if (!keysSomething(station.text, station.kind)) {
            throw SceneError{"the text has nothing that " + std::string(syntax.name) + " can key"};
        }
    }
    return station;
}

} // namespace

std::optional<Scene> parseScene(std::string_view text, std::string& error) {
    Scene scene;
    bool seedSeen = false;
    bool noiseSeen = false;
    // A leading UTF-8 byte order mark is dropped before the first line.
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(byteOrderMark)) {
        text.remove_prefix(byteOrderMark.size());
    }
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const size_t end = text.find('\n');
        const std::string_view rawLine = text.substr(0, end);
        // A last line without a newline is still taken, and a text ending in a newline adds no
        // empty line after it.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        try {
            const std::optional<std::string> line = utf8ToCp1251(rawLine);
            if (!line) {
                throw SceneError{
                    "the line is not UTF-8, or holds a character that code page 1251 lacks"};
            }
            // '\r' counts as blank in splitWords, so CRLF line endings need no separate handling.
            const std::vector<std::string> words = splitWords(*line);
            if (words.empty()) {
                continue;
            }
            if (words[0] == "seed" || words[0] == "noise") {
                // seed and noise are scene-wide, each allowed once and with exactly one value.
                bool& seen = words[0] == "seed" ? seedSeen : noiseSeen;
                if (words.size() != 2) {
                    throw SceneError{words[0] + " takes one value"};
                }
                if (seen) {
                    throw SceneError{words[0] + " is given twice"};
                }
                seen = true;
                if (words[0] == "seed") {
                    scene.seed = seedValue(words[1]);
                } else {
                    scene.noiseFloorDb = number(words[1], "noise", kNoiseRange);
                }
                continue;
            }
            // Every other line with words is a station; its helpers throw SceneError, which is
            // caught below.
            scene.stations.push_back(station(words));
        } catch (const SceneError& failure) {
            // The first failing line ends parsing, with its 1-based number in the message.
            error = "line " + std::to_string(lineNumber) + ": " + failure.message;
            return std::nullopt;
        }
    }
    return scene;
}

std::optional<Scene> loadSceneFile(const std::string& path, std::string& error) {
    // Binary mode keeps the bytes as they are, leaving line endings and the byte order mark to
    // parseScene.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    std::optional<Scene> scene = parseScene(contents.str(), error);
    if (!scene) {
        // The path is put in front of the line-numbered message that parseScene wrote.
        error = path + ": " + error;
    }
    return scene;
}

} // namespace band
