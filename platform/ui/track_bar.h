#pragma once

#include "platform/ui/win_control.h"

#include <vector>

// A track bar: a position between Min and Max that the operator drags. A position
// written is limited to the range, and OnChange follows every change of it, the
// program's too. The bar leaves the mouse wheel to the form, which steps the bar itself.
namespace ui {

enum TrackBarOrientation { trHorizontal, trVertical };

class TrackBar : public WinControl {
public:
    explicit TrackBar(Component* owner);

    int Min() const;
    void SetMin(int min);
    int Max() const;
    void SetMax(int max);
    int Position() const;
    void SetPosition(int position);
    TrackBarOrientation Orientation() const { return orientation_; }
    // Vertical bars have Min at the top.
    void SetOrientation(TrackBarOrientation orientation);
    // Ticks every frequency positions.
    void SetFrequency(int frequency);
    // Where the ticks stand, from Min on, along the bar in its own pixels: the centre of
    // the handle at each tick's position, as the style draws it. A scale written under
    // the bar places its numbers by these.
    std::vector<int> TickPositions() const;
    // The colour of the groove the handle runs in.
    TColor GutterColor() const { return gutterColor_; }
    void SetGutterColor(TColor color);

    NotifyEvent OnChange;

private:
    class Slider;
    void applyGutter();

    Slider* slider_;
    TrackBarOrientation orientation_ = trHorizontal;
    TColor gutterColor_ = clBtnFace;
};

} // namespace ui
