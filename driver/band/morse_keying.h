#pragma once

#include <string_view>
#include <vector>

#include "driver/band/keyed_text.h"

namespace band {

// The key of a Morse station sending a text over and over: PARIS timing (a dot of
// 1200 / wpm ms, dash 3 dots, 1 dot between elements, 3 between characters, 7 between
// words and between rounds). Characters without a code are neither keyed nor reported.
class MorseKeying {
public:
    MorseKeying(std::string_view text, double wordsPerMinute);

    // The key at band time t, 0 (up) to 1 (down). The edges are smoothed over a few
    // milliseconds, centred so that the key is half down exactly at the nominal
    // times: a hard key would splatter clicks across the band.
    double keyAt(double t) const;
    const KeyedText& keyedText() const { return keyedText_; }
    double edgeSeconds() const { return edgeSeconds_; }

private:
    struct Mark {
        double on;
        double off;
    };
    std::vector<Mark> marks_; // within one round, in seconds
    double roundSeconds_ = 0.0;
    double edgeSeconds_ = 0.0;
    KeyedText keyedText_;
};

} // namespace band
