#pragma once

#include "platform/ui/control.h"

// A gauge: a bar that fills its frame in proportion to Progress between MinValue and
// MaxValue, from the left (horizontal) or from the bottom (vertical).
namespace ui {

enum GaugeKind { gkHorizontalBar, gkVerticalBar };

class Gauge : public GraphicControl {
public:
    explicit Gauge(Component* owner);

    GaugeKind Kind() const { return kind_; }
    void SetKind(GaugeKind kind);
    int MinValue() const { return minValue_; }
    int MaxValue() const { return maxValue_; }
    // The progress is kept within the new range; a range with its ends crossed is
    // taken with the ends swapped.
    void SetRange(int minValue, int maxValue);
    int Progress() const { return progress_; }
    // Kept within MinValue..MaxValue.
    void SetProgress(int progress);
    TColor ForeColor() const { return foreColor_; }
    void SetForeColor(TColor color);
    TColor BackColor() const { return backColor_; }
    void SetBackColor(TColor color);

    void Paint() override;

private:
    GaugeKind kind_ = gkHorizontalBar;
    int minValue_ = 0;
    int maxValue_ = 100;
    int progress_ = 0;
    TColor foreColor_ = clNavy;
    TColor backColor_ = clWhite;
};

} // namespace ui
