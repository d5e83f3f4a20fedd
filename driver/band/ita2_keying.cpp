/*
 * The constructor turns the text into one round of five-bit frames, inserting a shift code only
 * where the needed set changes and timing each printed character by its frame index. markAt then
 * reads the keying straight from band time by cycling through those frames, keeping no state
 * between calls.
 */
#include "driver/band/ita2_keying.h"

#include <cmath>
#include <optional>

#include "driver/band/ita2_code.h"

namespace band {

namespace {

// A frame in half bits: start bit 2, five code bits 10, one and a half stop bits 3.
constexpr int kHalfBitsPerFrame = 15;

} // namespace

Ita2Keying::Ita2Keying(std::string_view text, double baud) : halfBitsPerSecond_(2.0 * baud) {
    // For example, at 50 Bd a frame lasts 15 / 100 = 0.15 s.
    const double frameSeconds = kHalfBitsPerFrame / halfBitsPerSecond_;
    std::vector<KeyedCharacter> characters;
    auto send = [&](uint8_t bits, std::optional<char> printed) {
        if (printed) {
            // The frame's index is the number of codes sent before it, so the character starts
            // where its frame does; shift codes take frames but report no character.
            const double start = static_cast<double>(codes_.size()) * frameSeconds;
            characters.push_back({start, start + frameSeconds, *printed});
        }
        codes_.push_back(bits);
    };
    Ita2Shift shift = Ita2Shift::Letters;
    send(kIta2Letters, std::nullopt);
    bool spacePending = false;
    for (char c : text) {
        if (c == ' ') {
            // Spaces are held back: leading ones are dropped, a run becomes one space, and a
            // trailing one gives way to the space that closes the round.
            spacePending = !characters.empty();
            continue;
        }
        const std::optional<Ita2Code> code = ita2CodeOf(c);
        if (!code) {
            continue;
        }
        if (spacePending) {
            send(kIta2Space, ' ');
            spacePending = false;
        }
        if (code->shift != Ita2Shift::Either && code->shift != shift) {
            shift = code->shift;
            send(shift == Ita2Shift::Letters ? kIta2Letters : kIta2Figures, std::nullopt);
        }
        send(code->bits, toUpperCp1251(c));
    }
    if (characters.empty()) {
        codes_.clear();
        return;
    }
    send(kIta2Space, ' ');
    keyedText_ =
        KeyedText(std::move(characters), static_cast<double>(codes_.size()) * frameSeconds);
}

bool Ita2Keying::markAt(double t) const {
    if (codes_.empty()) {
        return true;
    }
    const auto halfBit = static_cast<int64_t>(std::floor(t * halfBitsPerSecond_));
    const auto frame = static_cast<size_t>(halfBit / kHalfBitsPerFrame) % codes_.size();
    const int64_t position = halfBit % kHalfBitsPerFrame;
    if (position < 2) {
        return false; // start bit
    }
    // Half-bits 2 to 11 carry the five code bits, two halves each, bit 0 first: position 7 reads
    // bit (7 - 2) / 2 = 2.
    if (position < 12) {
        return ((codes_[frame] >> ((position - 2) / 2)) & 1) != 0;
    }
    return true; // stop bits
}

} // namespace band
