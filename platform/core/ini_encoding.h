#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How an INI file's text lies on disk. Files of the original platform are code
// page 1251 without a byte-order mark; a file keeps the encoding it was read in,
// and a line that was not changed keeps its bytes, line end included.
namespace platform {

enum class IniEncoding {
    Cp1251, // no byte-order mark: the files of the original platform, and new files
    Utf8,   // no byte-order mark: a file edited on Linux
    Utf8WithBom,
    Utf16LeWithBom,
    Utf16Le,
    Utf16BeWithBom,
    Utf16Be,
};

// The encoding the bytes are in; nullopt when they are text of no encoding known
// here (zero bytes that fit no UTF-16).
std::optional<IniEncoding> detectIniEncoding(std::string_view bytes);

// The byte-order mark that files of this encoding begin with; empty for none.
std::string_view byteOrderMark(IniEncoding encoding);

// One line of a file as it lies on disk: its text and the line end after it, which
// is CR, LF or CR LF, or empty for a last line without one.
struct IniRawLine {
    std::string_view text;
    std::string_view end;
};

// Splits the bytes after the byte-order mark into lines.
std::vector<IniRawLine> splitIniLines(std::string_view bytes, IniEncoding encoding);

// The text as UTF-8; what does not decode becomes U+FFFD.
std::string decodeIniText(std::string_view bytes, IniEncoding encoding);

// The text's bytes without a mark; nullopt when the encoding is code page 1251 and
// the text has a character without a code page 1251 form.
std::optional<std::string> encodeIniText(std::string_view text, IniEncoding encoding);

// The same text in another encoding (in the same one, the bytes as they are);
// nullopt when some byte or character has no exact form in the other, so that the
// move changes nothing.
std::optional<std::string> transcodeIniText(std::string_view bytes, IniEncoding from,
                                            IniEncoding to);

} // namespace platform
