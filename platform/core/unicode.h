#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// UTF-8 and UTF-16LE conversions. Text inside the program is UTF-8; UTF-16LE is
// what files saved by the original platform's "Unicode" option hold.
namespace platform {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// Decodes the character that starts at `position` (below text.size()) and moves
// `position` past it. A malformed, overlong, truncated or surrogate sequence gives nullopt and
// moves one byte on, so a caller can always make progress; nothing past the end is read.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& position);

// Appends a code point; surrogates and values past U+10FFFF become U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

bool isValidUtf8(std::string_view text);

// UTF-16LE bytes (no byte-order mark) to UTF-8. A lone surrogate or an odd last
// byte becomes U+FFFD.
std::string utf16LeToUtf8(std::string_view bytes);

// UTF-8 to UTF-16LE bytes (no byte-order mark). A malformed byte becomes U+FFFD.
std::string utf8ToUtf16Le(std::string_view text);

} // namespace platform
