/*
 * Turns Qt's modifier and button flags into ShiftState bits, and a Qt button into a MouseButton.
 */
#include "platform/ui/shift_state.h"

namespace ui {

ShiftState shiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    ShiftState state = 0;
    // Each held key or button ORs in its own bit; ssDouble is never set here.
    state |= modifiers.testFlag(Qt::ShiftModifier) ? ssShift : 0;
    state |= modifiers.testFlag(Qt::AltModifier) ? ssAlt : 0;
    state |= modifiers.testFlag(Qt::ControlModifier) ? ssCtrl : 0;
    state |= buttons.testFlag(Qt::LeftButton) ? ssLeft : 0;
    state |= buttons.testFlag(Qt::RightButton) ? ssRight : 0;
    state |= buttons.testFlag(Qt::MiddleButton) ? ssMiddle : 0;
    return state;
}

MouseButton mouseButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return mbLeft;
    case Qt::RightButton:
        return mbRight;
    default:
        // Every button other than left and right, NoButton included, ends up here.
        return mbMiddle;
    }
}

} // namespace ui
