/*
 * Maps a character to its ITA2 code: its upper-case form is looked up in the letters table and
 * then in the figures table, and the index where it is found is the five-bit code, tagged with the
 * shift it needs; space is the one code usable in either shift.
 */
#include "driver/band/ita2_code.h"

#include <string_view>

#include "driver/band/keyed_text.h"

namespace band {

namespace {

// Indexed by code; '\0' marks codes that are controls, shifts or national use.
constexpr std::string_view kLetters{"\0E\0A\0SIU\0DRJNFCKTZLWHYPQOBG\0MXV\0", 32};
constexpr char kFigureCodes[32] = {'\0', '3', '\0', '-', '\0', '\'', '8', '7', '\0', '\0', '4',
                                   '\0', ',', '\0', ':', '(',  '5',  '+', ')', '2',  '\0', '6',
                                   '0',  '1', '9',  '?', '\0', '\0', '.', '/', '=',  '\0'};
constexpr std::string_view kFigures{kFigureCodes, 32};

} // namespace

std::optional<Ita2Code> ita2CodeOf(char c) {
    if (c == ' ') {
        return Ita2Code{kIta2Space, Ita2Shift::Either};
    }
    // The tables mark unused codes with '\0', so a NUL would otherwise be found at code 0.
    if (c == '\0') {
        return std::nullopt;
    }
    const char upper = toUpperCp1251(c);
    if (const size_t code = kLetters.find(upper); code != std::string_view::npos) {
        return Ita2Code{static_cast<uint8_t>(code), Ita2Shift::Letters};
    }
    if (const size_t code = kFigures.find(upper); code != std::string_view::npos) {
        return Ita2Code{static_cast<uint8_t>(code), Ita2Shift::Figures};
    }
    return std::nullopt;
}

} // namespace band
