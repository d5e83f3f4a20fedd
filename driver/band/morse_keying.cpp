/*
 * The constructor lays the text out in dot units, recording each dot or dash as an on-off interval
 * in seconds and each character, word gap and closing gap as keyed text. keyAt then folds band
 * time into one round and shapes the edges of the mark around it.
 */
#include "driver/band/morse_keying.h"

#include <algorithm>
#include <cmath>

#include "driver/band/morse_code.h"

namespace band {

namespace {

constexpr double kCharacterGapDots = 3.0;
constexpr double kWordGapDots = 7.0;
constexpr double kLongestEdgeSeconds = 0.005;

double smoothStep(double x) {
    return x * x * (3.0 - 2.0 * x);
}

} // namespace

MorseKeying::MorseKeying(std::string_view text, double wordsPerMinute) {
    // For example, 20 wpm gives a dot of 0.06 s.
    const double dot = 1.2 / wordsPerMinute;
    // The edge never exceeds a quarter dot, so even a single dot's rise and fall cannot overlap.
    edgeSeconds_ = std::min(kLongestEdgeSeconds, dot / 4.0);
    std::vector<KeyedCharacter> characters;
    // A round opens with half its word gap and closes with the other half, so band
    // time 0 falls in silence and the first key-down has a whole soft edge.
    double position = kWordGapDots / 2.0; // in dots
    bool wordGapPending = false;
    for (char c : text) {
        if (c == ' ') {
            wordGapPending = !characters.empty();
            continue;
        }
        const std::string_view code = morseCodeOf(c);
        if (code.empty()) {
            continue;
        }
        if (!characters.empty()) {
            const double gapStart = characters.back().end;
            position += wordGapPending ? kWordGapDots : kCharacterGapDots;
            if (wordGapPending) {
                characters.push_back({gapStart, position * dot, ' '});
            }
        }
        wordGapPending = false;
        const double start = position * dot;
        for (char element : code) {
            const double length = element == '-' ? 3.0 : 1.0;
            marks_.push_back({position * dot, (position + length) * dot});
            position += length + 1.0;
        }
        position -= 1.0;
        characters.push_back({start, position * dot, toUpperCp1251(c)});
    }
    if (characters.empty()) {
        return;
    }
    // The closing half word gap makes 7 dots between rounds. For text "E": the mark spans dots 3.5
    // to 4.5, the round is 8 dots, and the closing space runs from 4.5 to 11.5.
    roundSeconds_ = (position + kWordGapDots / 2.0) * dot;
    characters.push_back({characters.back().end, (position + kWordGapDots) * dot, ' '});
    keyedText_ = KeyedText(std::move(characters), roundSeconds_);
}

double MorseKeying::keyAt(double t) const {
    if (marks_.empty()) {
        return 0.0;
    }
    const double u = std::fmod(t, roundSeconds_);
    const double half = edgeSeconds_ / 2.0;
    auto after =
        std::upper_bound(marks_.begin(), marks_.end(), u,
                         [half](double value, const Mark& mark) { return value < mark.on - half; });
    if (after == marks_.begin()) {
        return 0.0;
    }
    const Mark& mark = *(after - 1);
    if (u < mark.on + half) {
        // smoothStep rises from 0 to 1 and is exactly 0.5 at x = 0.5, which is at mark.on.
        return smoothStep((u - mark.on + half) / edgeSeconds_);
    }
    if (u < mark.off - half) {
        return 1.0;
    }
    if (u < mark.off + half) {
        return 1.0 - smoothStep((u - mark.off + half) / edgeSeconds_);
    }
    return 0.0;
}

} // namespace band
