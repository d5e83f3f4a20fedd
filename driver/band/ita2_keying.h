#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "driver/band/keyed_text.h"

namespace band {

// The keying of a teletype station sending a text over and over in ITA2: each
// character a start bit (space), five code bits, one and a half stop bits (mark).
// Every round opens with a letters shift and ends with a space, so each round stands
// on its own; characters that ITA2 cannot send are neither keyed nor reported.
class Ita2Keying {
public:
    Ita2Keying(std::string_view text, double baud);

    // Mark (true) or space at band time t; a station with nothing to send idles on mark.
    bool markAt(double t) const;
    const KeyedText& keyedText() const { return keyedText_; }

private:
    std::vector<uint8_t> codes_; // one frame each, within one round
    double halfBitsPerSecond_;
    KeyedText keyedText_;
};

} // namespace band
