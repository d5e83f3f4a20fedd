/*
 * Looks up the Morse code of a character after upper-casing it in code page 1251. Latin letters,
 * digits and Cyrillic letters index their tables by their distance from the first character of
 * their range, Ё borrows the Е entry, and punctuation is found by a linear search of pairs. Any
 * other byte gives an empty view.
 */
#include "driver/band/morse_code.h"

#include <array>
#include <utility>

#include "driver/band/keyed_text.h"

namespace band {

namespace {

// Indexed by letter - 'A'.
constexpr std::array<std::string_view, 26> kLatin = {
    ".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",  "....", "..",
    ".---", "-.-",  ".-..", "--",   "-.",  "---",  ".--.", "--.-", ".-.",
    "...",  "-",    "..-",  "...-", ".--", "-..-", "-.--", "--.."};

// Indexed by digit - '0'.
constexpr std::array<std::string_view, 10> kDigits = {"-----", ".----", "..---", "...--", "....-",
                                                      ".....", "-....", "--...", "---..", "----."};

// А to Я, 0xC0 to 0xDF in code page 1251.
constexpr std::array<std::string_view, 32> kCyrillic = {
    ".-",   "-...", ".--",  "--.",  "-..",   ".",    "...-", "--..",  "..",   ".---", "-.-",
    ".-..", "--",   "-.",   "---",  ".--.",  ".-.",  "...",  "-",     "..-",  "..-.", "....",
    "-.-.", "---.", "----", "--.-", "--.--", "-.--", "-..-", "..-..", "..--", ".-.-"};

// Searched in order by character; a byte that is found nowhere here has no code.
constexpr std::array<std::pair<char, std::string_view>, 17> kPunctuation = {{
    {'.', ".-.-.-"},
    {',', "--..--"},
    {'?', "..--.."},
    {'/', "-..-."},
    {'=', "-...-"},
    {'+', ".-.-."},
    {'-', "-....-"},
    {'\'', ".----."},
    {'(', "-.--."},
    {')', "-.--.-"},
    {':', "---..."},
    {';', "-.-.-."},
    {'"', ".-..-."},
    {'@', ".--.-."},
    {'!', "-.-.--"},
    {'&', ".-..."},
    {'_', "..--.-"},
}};

} // namespace

std::string_view morseCodeOf(char c) {
    // Upper-casing first lets lower-case Latin and Cyrillic letters share the upper-case tables.
    const auto upper = static_cast<unsigned char>(toUpperCp1251(c));
    if (upper >= 'A' && upper <= 'Z') {
        return kLatin[upper - 'A'];
    }
    if (upper >= '0' && upper <= '9') {
        return kDigits[upper - '0'];
    }
    if (upper >= 0xC0 && upper <= 0xDF) {
        return kCyrillic[upper - 0xC0];
    }
    if (upper == 0xA8) { // Ё is keyed as Е
        return kCyrillic[0xC5 - 0xC0];
    }
    for (const auto& [character, code] : kPunctuation) {
        if (static_cast<unsigned char>(character) == upper) {
            return code;
        }
    }
    return {};
}

} // namespace band
