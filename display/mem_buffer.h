#pragma once

#include <array>
#include <cstdint>

// One display frame: heights in pixels above the bottom edge of a screen, one per
// column or trace point. A channel writes them; the spectrum screens read the first
// Width (or the first point count) of them and keep their averages in the same type.
namespace display {

using TMemBuffer = std::array<int16_t, 1024>;
using PMemBuffer = TMemBuffer*;

} // namespace display
