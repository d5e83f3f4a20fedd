#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>

#include <string_view>

namespace display::generator {

// Lettering a few pixels high for the meter's face, set pixel by pixel: at that size
// smoothed type blurs, while pixel glyphs stay sharp.
// The scales' numbers: digits and minus signs 3 pixels wide and 5 high, one pixel
// apart.
QSize scaleNumberSize(std::string_view digits);
void drawScaleNumber(QImage& picture, QPoint topLeft, std::string_view digits, QColor ink);

// "dB" in letters 4 pixels high, for the strip under the face.
inline constexpr QSize decibelLabelSize{9, 4};
void drawDecibelLabel(QImage& picture, QPoint topLeft, QColor ink);

} // namespace display::generator
