#pragma once

#include <string>
#include <string_view>
#include <vector>

// The parameter file's lists: quoted numbers joined by commas, which the profile
// reader hands over with the outer pair of quotes removed.
namespace recognition {

// The value without one pair of enclosing double quotes, as the profile reader gives it.
std::string_view withoutOuterQuotes(std::string_view value);

// Splits comma text as the class library does: items end at a comma or a blank; a
// quoted item keeps its commas and blanks, a doubled quote inside it is one quote, and
// an unterminated quote runs to the end; a comma at the very end adds an empty item.
std::vector<std::string> splitCommaText(std::string_view text);

} // namespace recognition
