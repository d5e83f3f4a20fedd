#pragma once

#include "platform/ui/control.h"

// A frame of one colour (the control's colour) and a given width along the control's
// edges; the parent shows inside it. A border narrower than twice its width is a
// solid line, as the separators of a readout row are.
namespace ui {

class Border : public GraphicControl {
public:
    explicit Border(Component* owner);

    int BorderWidth() const { return borderWidth_; }
    // At least 1.
    void SetBorderWidth(int width);

    void SetBounds(int left, int top, int width, int height) override;
    void Paint() override;

private:
    void updateMask();

    int borderWidth_ = 1;
};

} // namespace ui
