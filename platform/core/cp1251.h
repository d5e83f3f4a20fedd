#pragma once

#include <optional>
#include <string>
#include <string_view>

// Code page 1251, the 8-bit Cyrillic text of the original platform: the files of
// an existing post and the libraries' 8-bit strings are in it.
namespace platform {

// The character of one byte; nullopt for 0x98, the one byte the code page leaves
// undefined.
std::optional<char32_t> cp1251ToCodePoint(unsigned char byte);

// The byte of one character; nullopt when the code page has no such character.
std::optional<unsigned char> codePointToCp1251(char32_t codePoint);

// Decodes 8-bit text; the undefined byte 0x98 becomes U+FFFD.
std::string cp1251ToUtf8(std::string_view bytes);

// Encodes UTF-8 text; nullopt when a character has no CP1251 form or the text is
// not valid UTF-8, so the caller can choose another encoding instead of losing text.
std::optional<std::string> utf8ToCp1251(std::string_view text);

// Encodes with '?' for each character that has no CP1251 form and for each
// malformed byte: for logs and captions, where a mark beats losing the line.
std::string utf8ToCp1251Lossy(std::string_view text);

} // namespace platform
