#include "platform/ui/key_state.h"

#include <QGuiApplication>

namespace ui {

namespace {

// The modifiers of the last input event Qt delivered: the state "at the moment" of the
// key or click being handled.
class QtKeyState : public KeyState {
public:
    Qt::KeyboardModifiers modifiers() const override {
        return QGuiApplication::keyboardModifiers();
    }
};

const QtKeyState kQtKeyState;
const KeyState* installed = &kQtKeyState;

} // namespace

const KeyState& keyState() {
    return *installed;
}

void setKeyState(const KeyState* replacement) {
    installed = replacement != nullptr ? replacement : &kQtKeyState;
}

bool shiftDown() {
    return keyState().modifiers().testFlag(Qt::ShiftModifier);
}

bool ctrlDown() {
    return keyState().modifiers().testFlag(Qt::ControlModifier);
}

bool altDown() {
    return keyState().modifiers().testFlag(Qt::AltModifier);
}

} // namespace ui
