#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "common/receiver_ranges.h"

// The receiver's sample clock follows its synthesiser: tuned inside one of these sub-bands it
// runs a little faster. Whatever depends on the rate (a recording's header, the spectrum's
// scale, the simulator's pace) reads it here, so both sides keep to the same table.
namespace plrm1 {

inline constexpr std::array<ValueRange, 7> kFasterClockBands{{
    {1000000, 3930361},
    {4051477, 5190794},
    {5401969, 7645408},
    {8102953, 10019575},
    {10803937, 14558746},
    {16205905, 18862609},
    {21607873, 26921283},
}};

// The receiver reports its rates as single-precision values; these are their exact bits.
inline constexpr float kFasterSampleRate = std::bit_cast<float>(0x462C5E28u); // 11031.539 Hz
inline constexpr float kSlowerSampleRate = std::bit_cast<float>(0x462C46D2u); // 11025.705 Hz

// The sample rate at a tuned frequency, Hz; both ends of a sub-band belong to it.
constexpr float sampleRateAt(int32_t tunedHz) {
    const bool faster = std::any_of(kFasterClockBands.begin(), kFasterClockBands.end(),
                                    [tunedHz](ValueRange band) { return band.contains(tunedHz); });
    return faster ? kFasterSampleRate : kSlowerSampleRate;
}

} // namespace plrm1
