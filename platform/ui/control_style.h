#pragma once

#include <cstdint>

// What a control says about itself to the class library's mouse handling and to
// whoever lays pictures over it.
namespace ui {

using ControlStyle = uint32_t;
constexpr ControlStyle csAcceptsControls = 1u << 0; // other controls may sit on it
constexpr ControlStyle csCaptureMouse = 1u << 1;    // a press keeps the mouse until the release
constexpr ControlStyle csClickEvents = 1u << 2;     // a press and release on it is a click
constexpr ControlStyle csDoubleClicks = 1u << 3;    // a second quick press is a double click
constexpr ControlStyle csOpaque = 1u << 4;          // its picture covers it wholly
constexpr ControlStyle csReplicatable = 1u << 5;    // its picture may be copied elsewhere

constexpr ControlStyle kDefaultControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks;

} // namespace ui
