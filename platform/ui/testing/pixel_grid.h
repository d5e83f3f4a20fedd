#pragma once

#include "platform/ui/color.h"

#include <QImage>
#include <map>
#include <string>

// Pictures as text, one character a pixel and one line a row, so that a test
// shows the picture it expects. Colours missing from the legend print as '?'.
namespace ui::test {

using Legend = std::map<uint32_t, char>; // 0x00BBGGRR value to character

// The default legend: '.' black, '#' white, 'R' red, 'G' lime, 'B' blue,
// 'Y' yellow, 'C' aqua, 'M' fuchsia.
const Legend& standardLegend();

std::string pixelGrid(const QImage& image, const Legend& legend = standardLegend());
std::string pixelGrid(const QImage& image, int left, int top, int width, int height,
                      const Legend& legend = standardLegend());

} // namespace ui::test
