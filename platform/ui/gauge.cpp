/*
 * A gauge keeps its progress clamped into its range, and every setter repaints it. Paint draws a
 * one-pixel sunken frame, fills the inside with the back colour, then fills a bar in proportion to
 * progress.
 */
#include "platform/ui/gauge.h"

#include "platform/ui/frame_3d.h"

#include <algorithm>
#include <utility>

namespace ui {

Gauge::Gauge(Component* owner) : GraphicControl(owner) {
    SetBounds(0, 0, 100, 20);
}

void Gauge::SetKind(GaugeKind kind) {
    kind_ = kind;
    Invalidate();
}

void Gauge::SetRange(int minValue, int maxValue) {
    if (minValue > maxValue) {
        std::swap(minValue, maxValue);
    }
    minValue_ = minValue;
    maxValue_ = maxValue;
    // Clamps the existing progress into the new range.
    SetProgress(progress_);
    Invalidate();
}

void Gauge::SetProgress(int progress) {
    progress_ = std::clamp(progress, minValue_, maxValue_);
    Invalidate();
}

void Gauge::SetForeColor(TColor color) {
    foreColor_ = color;
    Invalidate();
}

void Gauge::SetBackColor(TColor color) {
    backColor_ = color;
    Invalidate();
}

void Gauge::Paint() {
    ui::Canvas& canvas = Canvas();
    Rect frame{0, 0, Width(), Height()};
    Frame3D(canvas, frame, clBtnShadow, clBtnHighlight, 1);
    // Frame3D leaves the rectangle inside the frame.
    canvas.Brush = ui::Brush{backColor_, bsSolid};
    canvas.FillRect(frame);
    // 64-bit arithmetic, because max minus min, and length times done, can overflow int.
    const int64_t span = int64_t{maxValue_} - minValue_;
    const int64_t done = int64_t{progress_} - minValue_;
    const bool vertical = kind_ == gkVerticalBar;
    const int64_t length = vertical ? frame.Bottom - frame.Top : frame.Right - frame.Left;
    // A zero span leaves the bar empty instead of dividing by zero. Example: width 100 leaves 98
    // pixels inside the frame, and progress 50 in 0..100 fills 49 of them.
    const int filled = span == 0 ? 0 : static_cast<int>(length * done / span);
    canvas.Brush.Color = foreColor_;
    if (vertical) {
        canvas.FillRect({frame.Left, frame.Bottom - filled, frame.Right, frame.Bottom});
    } else {
        canvas.FillRect({frame.Left, frame.Top, frame.Left + filled, frame.Bottom});
    }
}

} // namespace ui
