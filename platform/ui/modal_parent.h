#pragma once

class QWidget;

// Under a window manager a modal window shows above the window it was opened from only when
// it is transient for it; Qt would make a window without a parent transient for the program's
// hidden leader, and a window that stays on top would then cover the window it opened,
// which takes no click either.
namespace ui {

// Makes `modal`, a window about to be shown modally, transient for the window it was opened
// from: of the active window and `owner`'s window, the one that stays on top, else the
// active one, else the owner's. Hidden windows do not count.
void keepAboveOpener(QWidget& modal, QWidget* owner);

} // namespace ui
