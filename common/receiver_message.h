#pragma once

#include <cstdint>

#include "common/receiver_codes.h"

// How WM_PLRM1 carries its receiver, event and error report. wParam and lParam are
// pointer-sized because lParam is the address of a record for some events.
namespace plrm1 {

struct RpuWParam {
    int32_t nRpu; // -1 for a high half of 0, which the library never posts
    int32_t event;

    bool operator==(const RpuWParam&) const = default;
};

// Receiver index + 1 in bits 16 to 31, the event code in bits 0 to 15.
constexpr uintptr_t packWParam(int32_t nRpu, int32_t event) {
    return (static_cast<uintptr_t>(static_cast<uint16_t>(nRpu + 1)) << 16) |
           static_cast<uint16_t>(event);
}

constexpr RpuWParam unpackWParam(uintptr_t wParam) {
    return {static_cast<int32_t>((wParam >> 16) & 0xFFFF) - 1,
            static_cast<int32_t>(wParam & 0xFFFF)};
}

// The lParam of EV_ERROR: which reply failed, at which field, and the library's
// out-of-range result in the low byte.
struct RpuErrorLParam {
    int32_t event; // the failing reply's event code
    int32_t field; // 0 for every reply but EV_STATE and EV_STOP_SCAN
    int32_t result;

    bool operator==(const RpuErrorLParam&) const = default;
};

constexpr intptr_t packErrorLParam(int32_t event, int32_t field) {
    return (static_cast<intptr_t>(static_cast<uint16_t>(event)) << 16) |
           (static_cast<intptr_t>(static_cast<uint8_t>(field)) << 8) | RpuResult::OutOfRange;
}

constexpr RpuErrorLParam unpackErrorLParam(intptr_t lParam) {
    return {static_cast<int32_t>((lParam >> 16) & 0xFFFF),
            static_cast<int32_t>((lParam >> 8) & 0xFF), static_cast<int32_t>(lParam & 0xFF)};
}

} // namespace plrm1
