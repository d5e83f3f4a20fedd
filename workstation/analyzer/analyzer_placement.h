#pragma once

#include <QPoint>
#include <QRect>

// Where a window restored at a stored place goes: after a change of display the place may
// lie wholly off the screen, and the window would be out of the operator's reach.
namespace workstation {

// The stored place, or fallback when a window of that place and size would show no pixel
// on the screen (ui::screenMetrics); the stored place when the screen is not known.
QPoint placeOnScreen(const QRect& stored, QPoint fallback);

// Stored bounds limited to the screen: the size no larger than the screen's (a stored
// 2^31 by 2^31 would ask for a picture of gigabytes) and never negative, the place as
// placeOnScreen gives it for that size. As stored when the screen is not known.
QRect limitToScreen(int left, int top, int width, int height, QPoint fallback);

} // namespace workstation
