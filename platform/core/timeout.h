#pragma once

#include <cstdint>

namespace platform {

// A wait without a time limit, for every call that takes a timeout in milliseconds.
inline constexpr uint32_t kInfinite = 0xFFFFFFFF;

} // namespace platform
