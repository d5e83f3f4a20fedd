#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Text rules that the INI files and the registry share: blanks trimmed, names
// compared without case (the post's names are Russian), numbers stored as text.
namespace platform {

// Without leading and trailing blanks and control characters.
std::string_view trimBlanks(std::string_view text);

// Lower case for comparing names: ASCII letters and the Cyrillic letters of code
// page 1251 (Ё and the other non-Russian ones included). Other text is unchanged.
std::string foldCase(std::string_view utf8);

bool equalsIgnoringCase(std::string_view a, std::string_view b);

// A decimal integer: after trimming, an optional sign and digits only, within 32
// bits. Anything else ("0x1F", "12abc", "", "1e3", out of range) gives nullopt.
std::optional<int32_t> parseDecimalInt32(std::string_view text);

// A decimal number as a 32-bit float: after trimming, an optional sign, digits with at
// most one decimal comma or point, and an optional exponent ("1,25", "-0.5", "3e2").
// Files of the post were written under either separator. Anything else, and a value
// beyond the float range, gives nullopt.
std::optional<float> parseDecimalFloat(std::string_view text);

} // namespace platform
