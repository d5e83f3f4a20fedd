#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

// Message boxes with the flags and answers the system passes around, and a seam that
// lets tests see each box and answer it.
namespace ui {

constexpr uint32_t MB_OK = 0x0;
constexpr uint32_t MB_OKCANCEL = 0x1;
constexpr uint32_t MB_ABORTRETRYIGNORE = 0x2;
constexpr uint32_t MB_YESNOCANCEL = 0x3;
constexpr uint32_t MB_YESNO = 0x4;
constexpr uint32_t MB_RETRYCANCEL = 0x5;
constexpr uint32_t MB_ICONSTOP = 0x10;
constexpr uint32_t MB_ICONQUESTION = 0x20;
constexpr uint32_t MB_ICONWARNING = 0x30;
constexpr uint32_t MB_ICONINFORMATION = 0x40;
constexpr uint32_t MB_DEFBUTTON2 = 0x100;
constexpr uint32_t MB_DEFBUTTON3 = 0x200;
constexpr uint32_t MB_SYSTEMMODAL = 0x1000;
constexpr uint32_t MB_TASKMODAL = 0x2000;
constexpr uint32_t MB_TOPMOST = 0x40000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// A box as it will be shown: the caption "Error" stands for a null caption, and line
// breaks are Qt's.
struct MessageBoxRequest {
    QWidget* owner = nullptr;
    QString text;
    QString caption;
    uint32_t flags = 0;
    bool waits = true; // false for a box that does not wait for its answer
};

// Shows a box and waits for the operator's answer (IDOK ...). Without an owner, and
// for system- or task-modal boxes, it blocks the whole application and stays on top;
// with an owner it blocks that window.
int messageBox(QWidget* owner, const QString& text, const QString& caption, uint32_t flags);
// Shows a box and returns at once; the answer is not reported. With an owner it blocks
// as messageBox does; without one it blocks no window and stays on top.
void messageBoxNoWait(QWidget* owner, const QString& text, const QString& caption, uint32_t flags);

// The boxes of messageBox that are open now, waiting for their answer (intercepted ones
// included). The main form's close ends them as closed without a button, then waits until
// there are none (application.h); an intercepted box so ended answers that way too.
int openMessageBoxes();

// The system's default sound; tests and the box log see it as a beep.
void beep();

// While set, every box goes to the interceptor instead of the screen, and its answer is
// the box's answer. An empty function restores real boxes.
using MessageBoxInterceptor = std::function<int(const MessageBoxRequest& request)>;
void setMessageBoxInterceptor(MessageBoxInterceptor interceptor);
// The interceptor's answer to a box without owner, or nullopt when none is set.
std::optional<int> interceptedMessageBox(const QString& text, const QString& caption,
                                         uint32_t flags);

// While set, beep() calls it instead of sounding.
void setBeepInterceptor(std::function<void()> interceptor);

// With no interceptor set and SORVENTA_MESSAGE_BOX_LOG naming a file, boxes and beeps
// are not shown but appended to that file, one line each, and every box is answered as
// one closed without a button (its Cancel, else its No, else its only button): programs run
// by tests without an operator. A box's line is
// "box\t<caption>\t<text>\t<flags in hex>" with its line breaks written as "\n", a beep's
// "beep".

} // namespace ui
