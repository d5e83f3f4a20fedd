#pragma once

#include "platform/ui/canvas.h"

// The raised or sunken edge of panels and bevels: width lines of topColor along the top
// and left, of bottomColor along the bottom and right, drawn inwards from rect. rect
// comes back shrunk by width on every side.
namespace ui {

void Frame3D(ui::Canvas& canvas, Rect& rect, TColor topColor, TColor bottomColor, int width);

} // namespace ui
