#pragma once

#include "platform/core/messages.h"
#include "platform/ui/component.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

class QKeyEvent;
class QTranslator;

// The application object: one per process, made on the GUI thread once Qt's
// application exists and freed before it. It installs the system's raster faces for its
// life, so that every window of the program finds them by name. It runs Qt's loop with the GUI
// thread's core queue (posted messages, window timers) drained inside it, speaks Russian in Qt's
// own dialogs and box buttons as the program's windows do, gives every key event
// once to the program's message hook, reports exceptions that reach the loop, and ends the loop
// only when the main form closes.
namespace ui {

class CloseSignals;
class CoreQueuePump;
class Form;
class SystemFonts;

// Call before Qt's application object is made. The system's pictures and raster faces
// are drawn pixel for pixel; a scale factor for a dense screen would blur them.
void keepScaleFactorOne();

class Application : public QObject, public Component {
public:
    Application();
    ~Application() override;
    static Application* instance();

    const QString& Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }

    // Closing the main form ends the program. A close asked for while a box waits for
    // its answer (message_box.h) or a modal loop runs (modal_loops.h) is held back: the
    // boxes and modal loops end as Cancel, and the close runs from the loop once the last
    // box and loop have gone, so that a handler that opened one still has its objects when
    // it resumes.
    Form* MainForm() const { return mainForm_; }
    void SetMainForm(Form* form) { mainForm_ = form; }
    // False: Run does not show the main form (a program whose main form stays hidden).
    bool ShowMainForm() const { return showMainForm_; }
    void SetShowMainForm(bool show) { showMainForm_ = show; }

    // From now on SIGTERM, SIGINT and SIGHUP close the main form as the operator would
    // (held back as above), or end the loop when there is none; until the application
    // object goes.
    void CloseMainFormOnSignals();

    // Shows the main form (unless told not to) and runs the loop until Terminate;
    // answers the exit code.
    int Run();
    void Terminate(int exitCode = 0);
    bool Terminated() const { return terminated_; }
    // Handles what is waiting (Qt events and the core queue), then returns.
    void ProcessMessages();

    // The message hook: sees every key message of the GUI thread once, after the
    // keyboard hook and before the control with the focus: WM_KEYDOWN and WM_KEYUP (or
    // their WM_SYS forms with Alt) with the virtual-key code and key data, then, for a
    // key down that it left unhandled and that types something, WM_CHAR. Setting
    // handled stops the message there.
    std::function<void(platform::Message& message, bool& handled)> OnMessage;
    // Replaces the default report of an exception that reached the loop.
    std::function<void(std::exception_ptr error)> OnException;

    // Reports the exception being handled: OnException when set, else a log line and
    // a box with the message, captioned with Title.
    void HandleException(std::exception_ptr error);

    // From the window key filter: offers one key event to OnMessage; true when handled.
    // The hook rests while a box waits for its answer, as it did in the system's boxes.
    bool deliverKeyMessage(const QKeyEvent& event, uint32_t key, uint32_t keyData);

    // From Form::Close, the message boxes and the modal loops: the main form's close held
    // back, and the end of a wait that may be its moment to run.
    void HoldMainFormClose() { mainFormCloseHeld_ = true; }
    void AfterModalWait();

private:
    QString title_;
    Form* mainForm_ = nullptr;
    bool showMainForm_ = true;
    bool mainFormCloseHeld_ = false;
    bool terminated_ = false;
    bool running_ = false;
    int exitCode_ = 0;
    // First made and last freed: the faces outlive every window of the program.
    std::unique_ptr<SystemFonts> systemFonts_;
    std::unique_ptr<CoreQueuePump> corePump_;
    std::unique_ptr<CloseSignals> closeSignals_;
    std::unique_ptr<QTranslator> qtTranslation_;
};

} // namespace ui
