#pragma once

#include <QPoint>
#include <QRect>

// Where a window restored at a stored place goes: after a change of display the place may
// lie wholly off the screen, and the window would be out of the operator's reach.
namespace workstation {

// The stored place, or fallback when a window of that place and size would show no pixel
// on the screen (ui::screenMetrics); the stored place when the screen is not known.
QPoint placeOnScreen(const QRect& stored, QPoint fallback);

} // namespace workstation
