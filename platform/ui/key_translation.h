#pragma once

#include <QtCore/qnamespace.h>

#include <cstdint>

class QKeyEvent;

// Qt's key events as the keyboard hook and the key messages report them: Windows
// virtual-key codes, which for letters and digits name the key's place on the keyboard
// and not the character the active layout gives it. So Shift+1 is '1' whatever it types,
// and the key that types 'Ф' on the Russian layout is 'A'.
namespace ui {

// The key's virtual-key code; 0 for a key the system has no code for.
uint32_t virtualKeyOf(const QKeyEvent& event);
// Repeat count 1, Alt, auto-repeat and release bits (virtual_keys.h).
uint32_t keyDataOf(const QKeyEvent& event);

// From an X keycode (the evdev code + 8), for the keys whose character depends on the
// layout: letters, main-row digits and punctuation. 0 for any other key.
uint32_t virtualKeyFromX11Keycode(uint32_t keycode);
// From Qt's key and modifiers, when no keycode is known (offscreen, injected events).
uint32_t virtualKeyFromQtKey(int key, Qt::KeyboardModifiers modifiers);

} // namespace ui
