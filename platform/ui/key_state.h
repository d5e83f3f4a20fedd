#pragma once

#include <QtCore/qnamespace.h>

// The state of Shift, Ctrl and Alt at the moment a key or click is handled, behind a
// seam so that tests can hold them down.
namespace ui {

class KeyState {
public:
    virtual ~KeyState() = default;
    virtual Qt::KeyboardModifiers modifiers() const = 0;
};

// The key state in force: Qt's view of the keyboard unless a test installed another.
const KeyState& keyState();
// Installs a key state for the whole process (nullptr restores Qt's).
void setKeyState(const KeyState* replacement);

bool shiftDown();
bool ctrlDown();
bool altDown();

// Modifiers that stay as a test sets them.
class FakeKeyState : public KeyState {
public:
    Qt::KeyboardModifiers modifiers() const override { return modifiers_; }
    void setModifiers(Qt::KeyboardModifiers modifiers) { modifiers_ = modifiers; }

private:
    Qt::KeyboardModifiers modifiers_;
};

} // namespace ui
