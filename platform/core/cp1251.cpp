/*
 * Converts between code page 1251 bytes and Unicode. Bytes below 0x80 map to themselves, 0xC0 to
 * 0xFF map by a fixed offset onto a contiguous letter range, and 0x80 to 0xBF go through a
 * 64-entry table. Encoding inverts that table with a sorted copy searched by binary search. The
 * string functions build on the two single-character conversions and differ only in how they treat
 * input that does not convert.
 */
#include "platform/core/cp1251.h"

#include "platform/core/unicode.h"

#include <algorithm>
#include <array>
#include <utility>

namespace platform {

namespace {

// Bytes 0x80 to 0xBF: the non-Russian Cyrillic letters, typographic quotes and
// dashes, symbols. 0 marks 0x98, which the code page does not define.
constexpr std::array<char32_t, 64> kUpperPunctuationBlock = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // 0xB8
};

// Bytes 0xC0 to 0xFF are А to я in alphabetical order.
constexpr unsigned char kFirstRussianByte = 0xC0;
constexpr char32_t kFirstRussianLetter = 0x0410;
constexpr char32_t kLastRussianLetter = 0x044F;

using ReverseEntry = std::pair<char32_t, unsigned char>;

// The punctuation block sorted by character, for a binary search when encoding.
constexpr auto kReversePunctuationBlock = [] {
    // 63 slots because the table's single 0 entry is skipped; sorting the pairs orders them first
    // by character, the key lower_bound searches on.
    std::array<ReverseEntry, 63> entries{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < kUpperPunctuationBlock.size(); ++i) {
        if (kUpperPunctuationBlock[i] != 0) {
            entries[count++] = {kUpperPunctuationBlock[i], static_cast<unsigned char>(0x80 + i)};
        }
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}();

} // namespace

std::optional<char32_t> cp1251ToCodePoint(unsigned char byte) {
    if (byte < 0x80) {
        return byte;
    }
    if (byte >= kFirstRussianByte) {
        // Byte 0xC0 gives U+0410, and 0xFF gives 0x0410 + 0x3F = U+044F, which is
        // kLastRussianLetter, the bound codePointToCp1251 checks.
        return kFirstRussianLetter + (byte - kFirstRussianByte);
    }
    const char32_t codePoint = kUpperPunctuationBlock[byte - 0x80];
    if (codePoint == 0) {
        return std::nullopt;
    }
    return codePoint;
}

std::optional<unsigned char> codePointToCp1251(char32_t codePoint) {
    if (codePoint < 0x80) {
        return static_cast<unsigned char>(codePoint);
    }
    if (codePoint >= kFirstRussianLetter && codePoint <= kLastRussianLetter) {
        return static_cast<unsigned char>(kFirstRussianByte + (codePoint - kFirstRussianLetter));
    }
    // Finds the first entry whose character is not below the wanted one; it counts only if equal,
    // otherwise the code page has no byte for it.
    const auto found = std::lower_bound(
        kReversePunctuationBlock.begin(), kReversePunctuationBlock.end(), codePoint,
        [](const ReverseEntry& entry, char32_t wanted) { return entry.first < wanted; });
    if (found == kReversePunctuationBlock.end() || found->first != codePoint) {
        return std::nullopt;
    }
    return found->second;
}

std::string cp1251ToUtf8(std::string_view bytes) {
    std::string out;
    // Only a capacity hint: a character above U+07FF takes three UTF-8 bytes, so the string may
    // still grow.
    out.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        appendUtf8(
            out,
            cp1251ToCodePoint(static_cast<unsigned char>(byte)).value_or(kReplacementCharacter));
    }
    return out;
}

std::optional<std::string> utf8ToCp1251(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t position = 0;
    // Relies on decodeUtf8 moving position past what it read; the first undecodable sequence or
    // unmappable character discards the whole result.
    while (position < text.size()) {
        const auto codePoint = decodeUtf8(text, position);
        if (!codePoint) {
            return std::nullopt;
        }
        const auto byte = codePointToCp1251(*codePoint);
        if (!byte) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

std::string utf8ToCp1251Lossy(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size()) {
        const auto codePoint = decodeUtf8(text, position);
        // A failed decode and an unmappable character both become '?', one output byte per decode
        // step.
        const auto byte = codePoint ? codePointToCp1251(*codePoint) : std::nullopt;
        out.push_back(byte ? static_cast<char>(*byte) : '?');
    }
    return out;
}

} // namespace platform
