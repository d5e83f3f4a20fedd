#include <array>
#include <bit>
#include <cstdint>

#include "driver/band/band.h"

namespace band {

namespace {

struct SubBand {
    int32_t fromHz;
    int32_t toHz;
};

// The sub-bands whose synthesiser setting gives the receiver its faster sample clock.
constexpr std::array<SubBand, 7> kFasterClockBands = {{
    {1000000, 3930361},
    {4051477, 5190794},
    {5401969, 7645408},
    {8102953, 10019575},
    {10803937, 14558746},
    {16205905, 18862609},
    {21607873, 26921283},
}};

// The receiver reports its rates as single-precision values; these are their bits.
constexpr uint32_t kFasterClockBits = 0x462C5E28; // 11031.539
constexpr uint32_t kSlowerClockBits = 0x462C46D2; // 11025.705

} // namespace

double sampleRateAt(int32_t tunedHz) {
    for (const SubBand& band : kFasterClockBands) {
        if (tunedHz >= band.fromHz && tunedHz <= band.toHz) {
            return std::bit_cast<float>(kFasterClockBits);
        }
    }
    return std::bit_cast<float>(kSlowerClockBits);
}

} // namespace band
