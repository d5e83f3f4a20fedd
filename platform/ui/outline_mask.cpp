/*
 * Masks a frame's ring: the rectangle less its inset, or all of it when nothing stays inside.
 */
#include "platform/ui/outline_mask.h"

namespace ui {

QRegion frameRegion(const QRect& rect, int width) {
    const QRect inside = rect.adjusted(width, width, -width, -width);
    return inside.isEmpty() ? QRegion(rect) : QRegion(rect).subtracted(inside);
}

} // namespace ui
