#include "platform/core/ini_encoding.h"

#include "platform/core/cp1251.h"
#include "platform/core/unicode.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";

bool hasNonAscii(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// A file that claims UTF-8 by its byte-order mark may still hold stray bytes; they
// become U+FFFD so that the text in memory is always valid UTF-8.
std::string replaceMalformedUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t position = 0;
    while (position < bytes.size()) {
        appendUtf8(out, decodeUtf8(bytes, position).value_or(kReplacementCharacter));
    }
    return out;
}

} // namespace

// Without a byte-order mark, text that is valid UTF-8 and not plain ASCII was
// written on Linux; 8-bit Cyrillic is almost never valid UTF-8 by chance ("Номер"
// is CD EE EC E5 F0), so everything else is the original platform's code page.
std::string decodeIniFile(std::string_view bytes, IniEncoding& encoding) {
    if (bytes.starts_with(kUtf16LeBom)) {
        encoding = IniEncoding::Utf16LeWithBom;
        return utf16LeToUtf8(bytes.substr(kUtf16LeBom.size()));
    }
    if (bytes.starts_with(kUtf8Bom)) {
        encoding = IniEncoding::Utf8WithBom;
        return replaceMalformedUtf8(bytes.substr(kUtf8Bom.size()));
    }
    if (hasNonAscii(bytes) && isValidUtf8(bytes)) {
        encoding = IniEncoding::Utf8;
        return std::string(bytes);
    }
    encoding = IniEncoding::Cp1251;
    return cp1251ToUtf8(bytes);
}

std::optional<std::string> encodeIniFile(const std::string& text, IniEncoding encoding) {
    switch (encoding) {
    case IniEncoding::Cp1251:
        return utf8ToCp1251(text);
    case IniEncoding::Utf8:
        return text;
    case IniEncoding::Utf8WithBom:
        return std::string(kUtf8Bom) + text;
    case IniEncoding::Utf16LeWithBom:
        return std::string(kUtf16LeBom) + utf8ToUtf16Le(text);
    }
    return text;
}

} // namespace platform
