/*
 * A stored window place is kept when its rectangle overlaps the screen from the origin, and the
 * fallback is used otherwise.
 */
#include "workstation/analyzer_placement.h"

#include "platform/ui/screen.h"

namespace workstation {

QPoint placeOnScreen(const QRect& stored, QPoint fallback) {
    const ui::ScreenMetrics screen = ui::screenMetrics();
    if (screen.width <= 0 || screen.height <= 0) {
        return stored.topLeft();
    }
    const QRect visible(0, 0, screen.width, screen.height);
    return visible.intersects(stored) ? stored.topLeft() : fallback;
}

} // namespace workstation
