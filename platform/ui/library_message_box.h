#pragma once

#include <QString>

#include <cstdint>

// The message box of a library that has no windows of the class library of its own: its
// owner is a core window, and any thread may raise it.
namespace ui {

constexpr uint32_t MB_ICONERROR = 0x10; // the same icon as MB_ICONSTOP

// Shows the box on the GUI thread and answers as messageBox does; a caller on another
// thread waits there until the box is answered. The owner is the control whose core
// window `owner` is (none for 0 or a window that is no control's). Without a Qt
// application the interceptor sees the box, or else one line goes to standard error;
// the answer is then IDOK.
int libraryMessageBox(uint32_t owner, const QString& text, const QString& caption, uint32_t flags);

} // namespace ui
