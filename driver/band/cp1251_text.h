#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace band {

// UTF-8 text as code page 1251 bytes; nothing when the text is not UTF-8 or holds a
// character that the code page lacks.
std::optional<std::string> utf8ToCp1251(std::string_view utf8);

} // namespace band
