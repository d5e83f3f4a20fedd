#pragma once

#include <QColor>

// Pixel values that the display tests read back from the controls' surfaces.
namespace display::test {

inline constexpr QRgb kBlack = qRgb(0, 0, 0);

} // namespace display::test
