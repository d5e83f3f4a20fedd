#pragma once

#include "common/receiver_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <numbers>
#include <random>
#include <string>

// Receiver data blocks made up for the channel's tests.
namespace workstation::test {

// Sample i of block b carries its own number b * 1024 + i: Re its low 16 bits, Im its
// high ones, so that a sample out of order or out of line shows.
inline TIQ patternSample(uint32_t number) {
    return {static_cast<int16_t>(number & 0xFFFF), static_cast<int16_t>(number >> 16)};
}

inline TPlrM1Data patternBlock(uint32_t block, int32_t attIF = 0) {
    TPlrM1Data data{};
    data.AttIF = attIF;
    for (uint32_t i = 0; i < plrm1::kIqPerBlock; ++i) {
        data.Data[i] = patternSample(block * plrm1::kIqPerBlock + i);
    }
    return data;
}

// A recording's bytes: the 32-byte header, then exactly the pattern blocks named, whole.
inline void expectPatternBlocks(const std::string& recording,
                                std::initializer_list<uint32_t> blocks) {
    constexpr size_t kHeader = 32;
    ASSERT_EQ(recording.size(), kHeader + blocks.size() * sizeof(TPlrM1DataIQ));
    size_t offset = kHeader;
    for (const uint32_t block : blocks) {
        for (uint32_t i = 0; i < plrm1::kIqPerBlock; ++i, offset += sizeof(TIQ)) {
            TIQ got{};
            std::memcpy(&got, recording.data() + offset, sizeof(got));
            const TIQ want = patternSample(block * plrm1::kIqPerBlock + i);
            ASSERT_TRUE(got.Re == want.Re && got.Im == want.Im) << block << ", " << i;
        }
    }
}

// The window at sub-band 2 after pattern blocks 0 to 5: every 4th sample of blocks 2 to 5,
// a chunk of 256 each, the oldest first.
inline void expectSubBand2WindowFromBlock2(const TPlrM1Data& window) {
    for (uint32_t chunk = 0; chunk < 4; ++chunk) {
        for (uint32_t i = 0; i < 256; ++i) {
            const TIQ want = patternSample((chunk + 2) * 1024 + 4 * i);
            const TIQ got = window.Data[chunk * 256 + i];
            ASSERT_TRUE(got.Re == want.Re && got.Im == want.Im) << chunk << ", " << i;
        }
    }
}

inline TPlrM1Data silentBlock(int32_t attIF = 0) {
    TPlrM1Data data{};
    data.AttIF = attIF;
    return data;
}

// A carrier `bins` transform bins above the tuned frequency: it peaks at bin 400 + bins.
inline TPlrM1Data toneBlock(int32_t bins, double amplitude = 8000.0) {
    TPlrM1Data data{};
    for (int32_t n = 0; n < plrm1::kIqPerBlock; ++n) {
        const double phase = 2.0 * std::numbers::pi * bins * n / plrm1::kIqPerBlock;
        data.Data[n] = {static_cast<int16_t>(std::lround(amplitude * std::cos(phase))),
                        static_cast<int16_t>(std::lround(amplitude * std::sin(phase)))};
    }
    return data;
}

// Receiver noise: Gaussian I and Q of the given spread, the same for the same seed.
inline TPlrM1Data noiseBlock(uint32_t seed, double spread = 1000.0) {
    std::mt19937 generator(seed);
    std::normal_distribution<double> sample(0.0, spread);
    TPlrM1Data data{};
    for (TIQ& iq : data.Data) {
        iq = {static_cast<int16_t>(std::lround(sample(generator))),
              static_cast<int16_t>(std::lround(sample(generator)))};
    }
    return data;
}

} // namespace workstation::test
