#pragma once

#include "common/receiver_records.h"

#include <array>
#include <cstdint>

// A channel's scan list and scan range as the channel keeps them and its scan windows
// edit them in place.
struct TScanList {
    static constexpr int32_t kMaxCount = 100;
    int32_t Count = 0; // entries 0 .. Count - 1 are in use
    std::array<TScanChannel, kMaxCount> List{};
};

// Fb 0: no range set yet.
struct TScanRange {
    int32_t Fb = 0;       // Hz
    int32_t Fe = 0;       // Hz
    int32_t Step = 0;     // Hz
    int32_t TimeStop = 0; // ms
    int32_t ThrStop = 0;  // dB

    bool operator==(const TScanRange&) const = default;
};
