#pragma once

#include <QtCore/qnamespace.h>

#include <cstdint>

// Mouse buttons and the shift state that mouse and key events carry: the modifier keys
// and mouse buttons held, and whether the press is the second of a double click.
namespace ui {

enum MouseButton { mbLeft, mbRight, mbMiddle };

using ShiftState = uint32_t;
constexpr ShiftState ssShift = 1u << 0;
constexpr ShiftState ssAlt = 1u << 1;
constexpr ShiftState ssCtrl = 1u << 2;
constexpr ShiftState ssLeft = 1u << 3;
constexpr ShiftState ssRight = 1u << 4;
constexpr ShiftState ssMiddle = 1u << 5;
constexpr ShiftState ssDouble = 1u << 6;

ShiftState shiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
// The button of a Qt press or release; other buttons count as the middle one.
MouseButton mouseButtonOf(Qt::MouseButton button);

} // namespace ui
