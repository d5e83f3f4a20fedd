/*
 * Picks each block's IF attenuation. Manual mode uses the stored AttIF; automatic mode follows the
 * level, rising at once and falling by at most one step per block.
 */
#include "driver/sim/gain_control.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace plnsim {

namespace {

constexpr std::array<int32_t, 7> kReleaseDbPerBlock{0, 120, 24, 12, 6, 3, 1};

} // namespace

int32_t GainControl::nextAttenuation(const TPlrM1State& state, double signalLevelDb) {
    if (state.AGC <= 0) {
        current_ = std::clamp(state.AttIF, 0, kAttenuatorMaxDb);
        return current_;
    }
    const auto wanted =
        static_cast<int32_t>(std::clamp(std::lround(signalLevelDb - kAgcTargetDb - state.ThrAGC),
                                        0L, static_cast<long>(kAttenuatorMaxDb)));
    // Any AGC value above 6 uses the slowest step.
    const int32_t release = kReleaseDbPerBlock[std::min<size_t>(state.AGC, 6)];
    // For example, with AGC 2, a level of 80 dB and ThrAGC 10, wanted is 40. From 70 the
    // attenuation falls only to max(40, 70 - 24) = 46.
    current_ = wanted >= current_ ? wanted : std::max(wanted, current_ - release);
    return current_;
}

} // namespace plnsim
