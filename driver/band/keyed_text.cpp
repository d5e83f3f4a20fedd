#include "driver/band/keyed_text.h"

#include <algorithm>
#include <cmath>

namespace band {

KeyedText::KeyedText(std::vector<KeyedCharacter> characters, double roundSeconds)
    : characters_(std::move(characters)), roundSeconds_(roundSeconds) {}

std::string KeyedText::completedBetween(double after, double upTo, double heardFrom) const {
    std::string text;
    if (characters_.empty() || roundSeconds_ <= 0.0 || upTo <= after) {
        return text;
    }
    // A character ends by the end of the round after its own, so the round before the
    // one holding `after` is the earliest that can still finish after it.
    double round = std::max(0.0, std::floor(after / roundSeconds_) - 1.0);
    for (; round * roundSeconds_ <= upTo; round += 1.0) {
        const double roundStart = round * roundSeconds_;
        for (const KeyedCharacter& keyed : characters_) {
            const double end = roundStart + keyed.end;
            if (end > after && end <= upTo && roundStart + keyed.start >= heardFrom) {
                text.push_back(keyed.character);
            }
        }
    }
    return text;
}

char toUpperCp1251(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || byte >= 0xE0) {
        return static_cast<char>(byte - 0x20);
    }
    if (byte == 0xB8) { // ё
        return static_cast<char>(0xA8);
    }
    return c;
}

} // namespace band
