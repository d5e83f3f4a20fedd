#pragma once

#include <cstdint>
#include <span>
#include <string>

// A frame of the receiver link as readable text, for logs and failed comparisons.
namespace plrm1 {

// Printable bytes as they are, every other byte and '<' itself as <XX>, so that the
// text reads back to the bytes without doubt.
inline std::string frameAsText(std::span<const uint8_t> frame) {
    constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const uint8_t c : frame) {
        if (c >= 0x20 && c < 0x7F && c != '<') {
            text.push_back(static_cast<char>(c));
        } else {
            text += {'<', kHexDigits[c >> 4], kHexDigits[c & 0xF], '>'};
        }
    }
    return text;
}

} // namespace plrm1
