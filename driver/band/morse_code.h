#pragma once

#include <string_view>

namespace band {

// The dots and dashes of a character (code page 1251, either case): Latin letters,
// digits, the usual punctuation, and the Cyrillic letters by the Russian Morse code.
// Empty when the character has no code.
std::string_view morseCodeOf(char c);

} // namespace band
