#pragma once

#include <optional>
#include <string>
#include <string_view>

// How an INI file's text lies on disk. Files of the original platform are code
// page 1251 without a byte-order mark; a file keeps the encoding it was read in.
namespace platform {

enum class IniEncoding {
    Cp1251, // no byte-order mark: the files of the original platform, and new files
    Utf8,   // no byte-order mark: a file edited on Linux
    Utf8WithBom,
    Utf16LeWithBom,
};

// The file's text as UTF-8, and the encoding it was found in.
std::string decodeIniFile(std::string_view bytes, IniEncoding& encoding);

// The file's bytes, byte-order mark included; nullopt when the encoding is code
// page 1251 and the text has a character without a code page 1251 form.
std::optional<std::string> encodeIniFile(const std::string& text, IniEncoding encoding);

} // namespace platform
