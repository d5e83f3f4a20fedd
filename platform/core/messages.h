#pragma once

#include <cstdint>

#include "platform/core/timeout.h"

// Window messages as the system numbers them. A message carries two parameters:
// wParam unsigned and lParam signed, both pointer-sized so that an address fits.
namespace platform {

constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_TIMER = 0x0113;
// The first number free for a program's own messages.
constexpr uint32_t WM_USER = 0x0400;

struct Message {
    uint32_t window = 0; // 0 for WM_QUIT, which belongs to the thread
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;

    bool operator==(const Message&) const = default;
};

} // namespace platform
