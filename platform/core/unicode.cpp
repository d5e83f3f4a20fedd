/*
 * Converts between UTF-8 and UTF-16LE one code point at a time. decodeUtf8 reads UTF-8 for
 * isValidUtf8 and utf8ToUtf16Le, and appendUtf8 writes it for utf16LeToUtf8. Bad input never stops
 * a conversion: decodeUtf8 steps one byte past it and callers put U+FFFD in its place. Surrogate
 * halves are paired, or replaced the same way.
 */
#include "platform/core/unicode.h"

namespace platform {

namespace {

constexpr bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

constexpr bool isSurrogate(char32_t codePoint) {
    return codePoint >= 0xD800 && codePoint <= 0xDFFF;
}

void appendUtf16Le(std::string& out, char16_t unit) {
    // Low byte first, as little-endian requires.
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
}

} // namespace

std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& position) {
    // The lead byte's high bits give the length and its low bits the first payload. smallest is
    // the least code point needing that length, which rejects overlong forms such as C0 80.
    const auto lead = static_cast<unsigned char>(text[position]);
    std::size_t length = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        ++position;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
        smallest = 0x10000;
    } else {
        ++position;
        return std::nullopt;
    }
    // position is below text.size(), so this cannot wrap, and no byte past the end is read.
    if (text.size() - position < length) {
        ++position;
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[position + i]);
        if (!isContinuation(byte)) {
            // Only the lead is skipped, so the breaking byte is read again as a new start: E2 41
            // gives nullopt, then 'A'.
            ++position;
            return std::nullopt;
        }
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    // Example: F4 90 80 80 decodes to 0x110000 and is refused.
    if (codePoint < smallest || codePoint > 0x10FFFF || isSurrogate(codePoint)) {
        ++position;
        return std::nullopt;
    }
    position += length;
    return codePoint;
}

void appendUtf8(std::string& out, char32_t codePoint) {
    if (isSurrogate(codePoint) || codePoint > 0x10FFFF) {
        codePoint = kReplacementCharacter;
    }
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        // Example: U+0416 becomes D0 96.
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

bool isValidUtf8(std::string_view text) {
    std::size_t position = 0;
    while (position < text.size()) {
        if (!decodeUtf8(text, position)) {
            return false;
        }
    }
    return true;
}

std::string utf16LeToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const std::size_t unitCount = bytes.size() / 2;
    auto unitAt = [&](std::size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    };
    for (std::size_t i = 0; i < unitCount; ++i) {
        const char16_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < unitCount) {
            const char16_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
                appendUtf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // An unpaired high surrogate or a lone low surrogate is replaced, and the unit after an
        // unpaired high surrogate is read on its own.
        appendUtf8(out, isSurrogate(unit) ? kReplacementCharacter : char32_t{unit});
    }
    if (bytes.size() % 2 != 0) {
        appendUtf8(out, kReplacementCharacter);
    }
    return out;
}

std::string utf8ToUtf16Le(std::string_view text) {
    std::string out;
    // No UTF-8 byte yields more than two output bytes, so this reservation is never exceeded.
    out.reserve(text.size() * 2);
    std::size_t position = 0;
    while (position < text.size()) {
        const char32_t codePoint = decodeUtf8(text, position).value_or(kReplacementCharacter);
        if (codePoint >= 0x10000) {
            // U+1F600 splits into D83D and DE00, the reverse of the pairing in utf16LeToUtf8.
            appendUtf16Le(out, static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)));
            appendUtf16Le(out, static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)));
        } else {
            appendUtf16Le(out, static_cast<char16_t>(codePoint));
        }
    }
    return out;
}

} // namespace platform
