/*
 * Draws the blank-separated numbers of its text, each centred on one tick of a track bar.
 */
#include "platform/ui/tick_scale.h"

#include "platform/ui/track_bar.h"

namespace ui {

TickScale::TickScale(Component* owner) : Label(owner) {}

void TickScale::FollowTicks(const TrackBar& bar) {
    centres_.clear();
    for (const int tick : bar.TickPositions()) {
        // Both Lefts are in the shared parent's pixels. With the bar at 20, a tick at 15 and the
        // scale at 10, the centre is 25.
        centres_.push_back(bar.Left() + tick - Left());
    }
    Invalidate();
}

void TickScale::Paint() {
    ui::Canvas& canvas = paintBackground();
    const QStringList numbers = Text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Stops at whichever runs out first, the numbers or the ticks.
    for (qsizetype i = 0; i < numbers.size() && i < qsizetype(centres_.size()); ++i) {
        canvas.TextOut(centres_[size_t(i)] - canvas.TextWidth(numbers[i]) / 2, 0, numbers[i]);
    }
}

} // namespace ui
