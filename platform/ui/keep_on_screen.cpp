#include "platform/ui/keep_on_screen.h"

#include "platform/ui/screen.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace ui {

namespace {

// In 64 bits: a stored place near the ends of the 32-bit range must not wrap round.
bool showsOnScreen(int64_t left, int64_t top, int64_t width, int64_t height,
                   const ScreenMetrics& screen) {
    return width > 0 && height > 0 && left < screen.width && left + width > 0 &&
           top < screen.height && top + height > 0;
}

bool screenKnown(const ScreenMetrics& screen) {
    return screen.width > 0 && screen.height > 0;
}

} // namespace

QPoint placeOnScreen(int left, int top, int width, int height, QPoint fallback) {
    const ScreenMetrics screen = screenMetrics();
    if (!screenKnown(screen) || showsOnScreen(left, top, width, height, screen)) {
        return {left, top};
    }
    return fallback;
}

QRect limitToScreen(int left, int top, int width, int height, QPoint fallback) {
    const ScreenMetrics screen = screenMetrics();
    if (!screenKnown(screen)) {
        // Nothing to limit to, but the far edge must still be a 32-bit value.
        const auto fitting = [](int origin, int size) {
            const int64_t room = int64_t{INT_MAX} - std::max(origin, 0);
            return static_cast<int>(std::clamp<int64_t>(size, 0, room));
        };
        return {left, top, fitting(left, width), fitting(top, height)};
    }
    const int limitedWidth = std::clamp(width, 0, screen.width);
    const int limitedHeight = std::clamp(height, 0, screen.height);
    const QPoint place = showsOnScreen(left, top, limitedWidth, limitedHeight, screen)
                             ? QPoint(left, top)
                             : fallback;
    // A window as large as the screen fits only at its corner.
    return {std::clamp(place.x(), 0, screen.width - limitedWidth),
            std::clamp(place.y(), 0, screen.height - limitedHeight), limitedWidth, limitedHeight};
}

} // namespace ui
