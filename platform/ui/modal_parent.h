#pragma once

class QWidget;

// Under a window manager a modal window shows above the window it was opened from only when
// it is transient for it; Qt would make a window without a parent transient for the program's
// hidden leader, and a window that stays on top would then cover the window it opened,
// which takes no click either.
namespace ui {

// Makes `modal`, a window about to be shown modally to the whole program, transient for the
// window it was opened from: the active window when it stays on top or is modal itself, else
// `owner`'s window when it stays on top, else any shown window of the program that does, else
// the active window or the owner's. Hidden windows do not count.
void keepAboveOpener(QWidget& modal, QWidget* owner);

} // namespace ui
