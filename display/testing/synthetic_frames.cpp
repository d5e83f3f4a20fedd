/*
 * Produces the synthetic frames from a private generator seeded by the frame number, so the same
 * arguments always give the same values. Spectrum frames start from a zeroed buffer, get a noise
 * floor over the first `points` entries and then a bell-shaped peak laid on by keeping the larger
 * of noise and peak at each point; entries past `points` stay zero. The level sweep and the matrix
 * reuse the same triangle wave and generator.
 */
#include "display/testing/synthetic_frames.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace synthetic {

namespace {

// A small generator of its own, so that frames are the same on every machine.
class Noise {
public:
    // The seed is scrambled by a multiply before use, and all the arithmetic is unsigned 32-bit,
    // so it wraps the same way on every machine.
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    int next(int range) {
        state_ = state_ * 1664525u + 1013904223u;
        // Takes the upper 16 bits of the linear congruential state; range must be above zero,
        // since it is a modulo divisor.
        return int((state_ >> 16) % uint32_t(range));
    }

private:
    uint32_t state_;
};

void addNoise(display::TMemBuffer& values, int frame, int points, int height) {
    Noise noise{uint32_t(frame)};
    const int floor = height / 10;
    // The spread is kept at 2 or more so next gets a usable range for small heights; height 120
    // gives a floor of 12 and values from 12 to 21.
    const int spread = std::max(height / 12, 2);
    for (int i = 0; i < points; ++i) {
        values[size_t(i)] = int16_t(floor + noise.next(spread));
    }
}

void addPeak(display::TMemBuffer& values, int points, double centre, double width, int top) {
    for (int i = 0; i < points; ++i) {
        const double offset = (i - centre) / width;
        // At the centre the peak equals top; one width away it falls to top times e to the minus
        // one, e.g. 300 becomes 110.
        const int peak = int(top * std::exp(-offset * offset));
        values[size_t(i)] = int16_t(std::max<int>(values[size_t(i)], peak));
    }
}

int triangle(int frame, int period) {
    const int phase = frame % (2 * period);
    // Rises from 0 to period and falls back: with period 4, frames 0 to 7 give 0, 1, 2, 3, 4, 3,
    // 2, 1.
    return phase < period ? phase : 2 * period - phase;
}

} // namespace

display::TMemBuffer carrierOnNoise(int frame, int points, int height) {
    display::TMemBuffer values{};
    // Requests beyond the buffer's length are cut to it, and at least one point is always made.
    points = std::clamp(points, 1, int(values.size()));
    addNoise(values, frame, points, height);
    // Kept at least 1 so a single point never gives triangle a period of zero, which would divide
    // by zero.
    const int travel = std::max(points - 1, 1);
    const double centre = triangle(frame, travel);
    addPeak(values, points, centre, std::max(points / 80.0, 1.5), height * 3 / 4);
    return values;
}

display::TMemBuffer keyedCarrier(int frame, int points, int height) {
    display::TMemBuffer values{};
    points = std::clamp(points, 1, int(values.size()));
    addNoise(values, frame, points, height);
    // Dots and dashes at a few frames each, as a slow hand key would show.
    static constexpr bool keying[] = {true, false, true, true,  true,  false, false,
                                      true, false, true, false, false, false, false};
    // The 14-frame pattern repeats, the carrier showing on the frames marked true.
    if (keying[size_t(frame) % std::size(keying)]) {
        addPeak(values, points, points * 0.3, std::max(points / 200.0, 1.0), height * 2 / 3);
    }
    return values;
}

int levelSweep(int frame) {
    // With period 140 the level climbs from -10 to 130 over 140 frames and returns over the next
    // 140.
    return -10 + triangle(frame, 140);
}

AcfMatrix autocorrelationRidge(int frame) {
    AcfMatrix matrix{};
    Noise noise{uint32_t(frame) + 7};
    for (int row = 0; row < 64; ++row) {
        for (int column = 0; column < 64; ++column) {
            // The +64 keeps the left operand non-negative for non-negative frames; distance runs 0
            // to 32, with the ridge where it is 0, so 255 falls by 24 per step, is clipped to 0
            // from distance 11 on and gets 0 to 15 of noise.
            const int distance = std::abs((row - column + 64 + frame) % 64 - 32);
            matrix[size_t(row * 64 + column)] = std::max(0, 255 - 24 * distance) + noise.next(16);
        }
    }
    return matrix;
}

} // namespace synthetic
