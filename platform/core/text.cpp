/*
 * Trims, case-folds and parses short text values. Trimming drops bytes up to 0x20 at both ends,
 * and folding walks the UTF-8 with decodeUtf8 and lowers each code point. Both parsers trim, strip
 * one leading plus themselves, and accept a std::from_chars result only when it used every
 * remaining byte.
 */
#include "platform/core/text.h"

#include "platform/core/unicode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace platform {

namespace {

// Every byte of a multibyte UTF-8 sequence is 0x80 or above, so trimming never cuts into a
// non-ASCII character.
bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

// Each mapping stays within two-byte UTF-8, so folded text keeps its input's byte length; for
// example U+0410 becomes U+0430.
char32_t lowerCase(char32_t c) {
    if (c >= U'A' && c <= U'Z') {
        return c + (U'a' - U'A');
    }
    if (c >= 0x0410 && c <= 0x042F) { // А to Я
        return c + 0x20;
    }
    if (c >= 0x0400 && c <= 0x040F) { // Ѐ to Џ, Ё among them
        return c + 0x50;
    }
    if (c == 0x0490) { // Ґ
        return 0x0491;
    }
    return c;
}

} // namespace

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string foldCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t position = 0;
    while (position < utf8.size()) {
        const std::size_t start = position;
        // A malformed byte moves position on by one, and that byte is copied unchanged.
        if (const auto codePoint = decodeUtf8(utf8, position)) {
            appendUtf8(out, lowerCase(*codePoint));
        } else {
            out.append(utf8.substr(start, position - start));
        }
    }
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return foldCase(a) == foldCase(b);
}

std::optional<int32_t> parseDecimalInt32(std::string_view text) {
    text = trimBlanks(text);
    // std::from_chars takes a minus but not a plus, so the plus is stripped here; "+-5" must then
    // be refused, or from_chars would read it as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // "12abc" stops before end and an out-of-range value gives result_out_of_range, so both give
    // nullopt.
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<float> parseDecimalFloat(std::string_view text) {
    text = trimBlanks(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
            return std::nullopt;
        }
    }
    // from_chars would also take "inf" and "nan", which no file of the post holds.
    const bool onlyNumberCharacters =
        !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == ',' ||
                   c == 'e' || c == 'E';
        });
    if (!onlyNumberCharacters) {
        return std::nullopt;
    }
    std::string pointed(text);
    // With every comma turned into a point, "1,25" parses as 1.25, while "1,2.5" stops early and
    // fails the stop check.
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    float value = 0;
    const char* end = pointed.data() + pointed.size();
    const auto [stop, error] = std::from_chars(pointed.data(), end, value);
    if (error != std::errc{} || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace platform
