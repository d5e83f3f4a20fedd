/*
 * Builds the windowed display base on the memory canvas and marks it opaque.
 */
#include "display/sm_custom_control.h"

namespace display {

TSmCustomControl::TSmCustomControl(ui::Component* owner) : MemCanvasControl(owner) {
    SetControlStyle(ControlStyle() | ui::csOpaque);
}

TSmCustomControl::~TSmCustomControl() = default;

} // namespace display
