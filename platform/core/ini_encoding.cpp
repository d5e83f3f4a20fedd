#include "platform/core/ini_encoding.h"

#include "platform/core/cp1251.h"
#include "platform/core/unicode.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

bool isUtf16(IniEncoding encoding) {
    return encoding == IniEncoding::Utf16LeWithBom || encoding == IniEncoding::Utf16Le ||
           encoding == IniEncoding::Utf16BeWithBom || encoding == IniEncoding::Utf16Be;
}

bool isBigEndian(IniEncoding encoding) {
    return encoding == IniEncoding::Utf16BeWithBom || encoding == IniEncoding::Utf16Be;
}

bool hasNonAscii(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// A file that claims UTF-8 may still hold stray bytes; they become U+FFFD so that
// the text in memory is always valid UTF-8.
std::string replaceMalformedUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t position = 0;
    while (position < bytes.size()) {
        appendUtf8(out, decodeUtf8(bytes, position).value_or(kReplacementCharacter));
    }
    return out;
}

// UTF-16BE is UTF-16LE with each pair of bytes the other way round.
std::string swapBytePairs(std::string_view bytes) {
    std::string out(bytes);
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
        std::swap(out[i], out[i + 1]);
    }
    return out;
}

// The code unit at `position`: one byte, or two in UTF-16.
char32_t unitAt(std::string_view bytes, std::size_t position, IniEncoding encoding) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (!isUtf16(encoding)) {
        return byte(position);
    }
    return isBigEndian(encoding) ? (byte(position) << 8) | byte(position + 1)
                                 : byte(position) | (byte(position + 1) << 8);
}

bool isLineEnd(char32_t unit) {
    return unit == U'\r' || unit == U'\n';
}

// Without a mark, UTF-16 shows itself by zero bytes, which 8-bit text never holds:
// the high bytes of its ASCII characters. They all fall on one half of the code
// units, and its line ends are whole code units; 8-bit text with a stray zero byte
// fails one or the other.
std::optional<IniEncoding> detectUtf16WithoutMark(std::string_view bytes) {
    if (bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    std::size_t zerosFirst = 0;
    std::size_t zerosSecond = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        zerosFirst += bytes[i] == '\0';
        zerosSecond += bytes[i + 1] == '\0';
    }
    if ((zerosFirst == 0) == (zerosSecond == 0)) {
        return std::nullopt;
    }
    const IniEncoding encoding = zerosFirst == 0 ? IniEncoding::Utf16Le : IniEncoding::Utf16Be;
    const bool hasLineEndByte = std::any_of(bytes.begin(), bytes.end(), [](char c) {
        return isLineEnd(static_cast<unsigned char>(c));
    });
    bool hasLineEndUnit = false;
    for (std::size_t i = 0; i < bytes.size() && !hasLineEndUnit; i += 2) {
        hasLineEndUnit = isLineEnd(unitAt(bytes, i, encoding));
    }
    if (hasLineEndByte && !hasLineEndUnit) {
        return std::nullopt;
    }
    return encoding;
}

} // namespace

// Without a byte-order mark, text that is valid UTF-8 and not plain ASCII was
// written on Linux; 8-bit Cyrillic is almost never valid UTF-8 by chance ("Номер"
// is CD EE EC E5 F0), so everything else is the original platform's code page.
std::optional<IniEncoding> detectIniEncoding(std::string_view bytes) {
    if (bytes.starts_with(kUtf16LeBom)) {
        return IniEncoding::Utf16LeWithBom;
    }
    if (bytes.starts_with(kUtf16BeBom)) {
        return IniEncoding::Utf16BeWithBom;
    }
    if (bytes.starts_with(kUtf8Bom)) {
        return IniEncoding::Utf8WithBom;
    }
    if (bytes.find('\0') != std::string_view::npos) {
        return detectUtf16WithoutMark(bytes);
    }
    if (hasNonAscii(bytes) && isValidUtf8(bytes)) {
        return IniEncoding::Utf8;
    }
    return IniEncoding::Cp1251;
}

std::string_view byteOrderMark(IniEncoding encoding) {
    switch (encoding) {
    case IniEncoding::Utf8WithBom:
        return kUtf8Bom;
    case IniEncoding::Utf16LeWithBom:
        return kUtf16LeBom;
    case IniEncoding::Utf16BeWithBom:
        return kUtf16BeBom;
    case IniEncoding::Cp1251:
    case IniEncoding::Utf8:
    case IniEncoding::Utf16Le:
    case IniEncoding::Utf16Be:
        break;
    }
    return {};
}

// CR LF, CR alone and LF alone each end a line. An odd byte at the end of UTF-16
// stays in the last line's text.
std::vector<IniRawLine> splitIniLines(std::string_view bytes, IniEncoding encoding) {
    const std::size_t width = isUtf16(encoding) ? 2 : 1;
    std::vector<IniRawLine> lines;
    std::size_t start = 0;
    std::size_t position = 0;
    while (position + width <= bytes.size()) {
        const char32_t unit = unitAt(bytes, position, encoding);
        if (!isLineEnd(unit)) {
            position += width;
            continue;
        }
        std::size_t endLength = width;
        if (unit == U'\r' && position + 2 * width <= bytes.size() &&
            unitAt(bytes, position + width, encoding) == U'\n') {
            endLength += width;
        }
        lines.push_back({bytes.substr(start, position - start), bytes.substr(position, endLength)});
        position += endLength;
        start = position;
    }
    if (start < bytes.size()) {
        lines.push_back({bytes.substr(start), {}});
    }
    return lines;
}

std::string decodeIniText(std::string_view bytes, IniEncoding encoding) {
    switch (encoding) {
    case IniEncoding::Cp1251:
        return cp1251ToUtf8(bytes);
    case IniEncoding::Utf8:
    case IniEncoding::Utf8WithBom:
        return replaceMalformedUtf8(bytes);
    case IniEncoding::Utf16LeWithBom:
    case IniEncoding::Utf16Le:
        return utf16LeToUtf8(bytes);
    case IniEncoding::Utf16BeWithBom:
    case IniEncoding::Utf16Be:
        return utf16LeToUtf8(swapBytePairs(bytes));
    }
    return std::string(bytes);
}

std::optional<std::string> encodeIniText(std::string_view text, IniEncoding encoding) {
    switch (encoding) {
    case IniEncoding::Cp1251:
        return utf8ToCp1251(text);
    case IniEncoding::Utf8:
    case IniEncoding::Utf8WithBom:
        return std::string(text);
    case IniEncoding::Utf16LeWithBom:
    case IniEncoding::Utf16Le:
        return utf8ToUtf16Le(text);
    case IniEncoding::Utf16BeWithBom:
    case IniEncoding::Utf16Be:
        return swapBytePairs(utf8ToUtf16Le(text));
    }
    return std::string(text);
}

std::optional<std::string> transcodeIniText(std::string_view bytes, IniEncoding from,
                                            IniEncoding to) {
    if (from == to) {
        return std::string(bytes);
    }
    const std::string text = decodeIniText(bytes, from);
    if (encodeIniText(text, from) != bytes) {
        return std::nullopt;
    }
    return encodeIniText(text, to);
}

} // namespace platform
