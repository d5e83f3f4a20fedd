#pragma once

#include "platform/ui/control.h"

// A bevel: a sunken or raised line or frame that separates parts of a window. It draws
// on its parent's colour.
namespace ui {

enum BevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum BevelStyle { bsLowered, bsRaised };

class Bevel : public GraphicControl {
public:
    explicit Bevel(Component* owner);

    BevelShape Shape() const { return shape_; }
    void SetShape(BevelShape shape);
    BevelStyle Style() const { return style_; }
    void SetStyle(BevelStyle style);

    void Paint() override;

private:
    BevelShape shape_ = bsBox;
    BevelStyle style_ = bsLowered;
};

} // namespace ui
