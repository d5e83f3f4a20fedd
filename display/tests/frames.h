#pragma once

#include "display/mem_buffer.h"

#include <cstdint>
#include <initializer_list>

// Display frames for the screens' tests, written as the heights they hold.
namespace display::test {

// The values first, zeros after them.
inline TMemBuffer frameOf(std::initializer_list<int> values) {
    TMemBuffer frame{};
    size_t i = 0;
    for (int value : values) {
        frame[i++] = int16_t(value);
    }
    return frame;
}

inline TMemBuffer constant(int value) {
    TMemBuffer frame;
    frame.fill(int16_t(value));
    return frame;
}

} // namespace display::test
