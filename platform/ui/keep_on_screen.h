#pragma once

#include <QPoint>
#include <QRect>

// Where a window restored at a stored place goes: after a change of display, or from a
// damaged stored value, the place may lie off the screen, and the window would be out of
// the operator's reach.
namespace ui {

// The stored place, or fallback when a window of that place and size would show no pixel
// on the screen (screenMetrics); the stored place when the screen is not known. Plain
// numbers, not a QRect: a stored 2^31 - 1 would overflow its right edge.
QPoint placeOnScreen(int left, int top, int width, int height, QPoint fallback);

// Stored bounds limited to the screen: the size no larger than the screen's (a stored
// 2^31 by 2^31 would ask for a picture of gigabytes) and never negative; the place as
// placeOnScreen gives it for that size, then moved so that the whole window lies on the
// screen. As stored when the screen is not known.
QRect limitToScreen(int left, int top, int width, int height, QPoint fallback);

} // namespace ui
