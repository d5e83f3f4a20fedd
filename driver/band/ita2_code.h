#pragma once

#include <cstdint>
#include <optional>

namespace band {

// Five-bit teletype code (ITA2): letters and figures share the codes, and the shift
// codes choose which set the following codes mean.
enum class Ita2Shift { Letters, Figures, Either };

struct Ita2Code {
    uint8_t bits; // bit 0 is sent first
    Ita2Shift shift;
};

inline constexpr uint8_t kIta2Letters = 0x1F;
inline constexpr uint8_t kIta2Figures = 0x1B;
inline constexpr uint8_t kIta2Space = 0x04;

// The code of a character (code page 1251, either case); nothing for characters that
// ITA2 cannot send (the Cyrillic letters, and the national-use figure positions).
std::optional<Ita2Code> ita2CodeOf(char c);

} // namespace band
