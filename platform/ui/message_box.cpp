/*
 * Turns a request with the system's flags into a QMessageBox, or hands it to a test interceptor or
 * a log file instead. messageBox builds the request, counts itself as a waiting box and opens a
 * modal loop scope, so that a close of the main form can end it. It then tries the interceptor
 * first, then the log named by SORVENTA_MESSAGE_BOX_LOG, and last a real box run with exec.
 * messageBoxNoWait takes the same route without counting, a scope or waiting. Both interceptors
 * live in function-local statics.
 */
#include "platform/ui/message_box.h"

#include "platform/ui/application.h"
#include "platform/ui/modal_loops.h"
#include "platform/ui/modal_parent.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace ui {

namespace {

MessageBoxInterceptor& interceptor() {
    static MessageBoxInterceptor installed;
    return installed;
}

std::function<void()>& beepInterceptor() {
    static std::function<void()> installed;
    return installed;
}

// Counts the messageBox calls still running, intercepted and logged ones included;
// openMessageBoxes reports it.
int waitingBoxes = 0;

// A waiting box counts from before it shows until its answer is in; the main form's
// close held back meanwhile runs when the last one has gone.
class WaitingBox {
public:
    WaitingBox() { ++waitingBoxes; }
    ~WaitingBox() {
        // Only the last box to end lets the held-back close run, so nested boxes wait for the
        // outermost.
        if (--waitingBoxes == 0) {
            if (Application* application = Application::instance()) {
                application->AfterModalWait();
            }
        }
    }
    WaitingBox(const WaitingBox&) = delete;
    WaitingBox& operator=(const WaitingBox&) = delete;
};

QString boxLogPath() {
    return qEnvironmentVariable("SORVENTA_MESSAGE_BOX_LOG");
}

void appendToBoxLog(const QString& path, const QString& line) {
    QFile log(path);
    if (log.open(QIODevice::Append | QIODevice::Text)) {
        log.write(line.toUtf8() + '\n');
    }
}

void logBox(const QString& path, const MessageBoxRequest& request) {
    QString text = request.text;
    // A box is one log line, so its line breaks are written as a backslash and an n.
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    appendToBoxLog(path, QStringLiteral("box\t%1\t%2\t%3")
                             .arg(request.caption, text, QString::number(request.flags, 16)));
}

// Texts written for the original desktop end lines with CR LF or a lone CR.
QString shownText(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

MessageBoxRequest makeRequest(QWidget* owner, const QString& text, const QString& caption,
                              uint32_t flags, bool waits) {
    return MessageBoxRequest{owner, shownText(text),
                             caption.isNull() ? QStringLiteral("Error") : caption, flags, waits};
}

QMessageBox::Icon iconOf(uint32_t flags) {
    // The icon is in bits 4 to 7. For example, 0x34 gives 0x30, Warning; values without a case
    // show no icon.
    switch (flags & 0xF0) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

struct ButtonChoice {
    QMessageBox::StandardButton button;
    int answer;
};

std::vector<ButtonChoice> buttonsOf(uint32_t flags) {
    // The buttons are in the low four bits: 0x34 gives 0x4, Yes and No. Unknown values show OK
    // alone.
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT},
                {QMessageBox::Retry, IDRETRY},
                {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {
            {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox* makeBox(const MessageBoxRequest& request, const std::vector<ButtonChoice>& buttons) {
    auto* box = new QMessageBox(iconOf(request.flags), request.caption, request.text,
                                QMessageBox::NoButton, request.owner);
    for (const ButtonChoice& choice : buttons) {
        box->addButton(choice.button);
    }
    // Bits 8 to 11 pick the default button by position. MB_DEFBUTTON2 (0x100) gives index 1, which
    // is No for MB_YESNO; an index past the last button leaves Qt's own default.
    const size_t defaultIndex = (request.flags >> 8) & 0xF;
    if (defaultIndex < buttons.size()) {
        box->setDefaultButton(buttons[defaultIndex].button);
    }
    // A box that waits for nothing and belongs to no window keeps every window usable.
    const bool blocksNothing = !request.waits && request.owner == nullptr;
    // Without an owner the box blocks everything, as do system- and task-modal flags; otherwise it
    // blocks only its owner's window.
    const bool wholeApplication =
        request.owner == nullptr || (request.flags & (MB_SYSTEMMODAL | MB_TASKMODAL)) != 0;
    box->setWindowModality(blocksNothing      ? Qt::NonModal
                           : wholeApplication ? Qt::ApplicationModal
                                              : Qt::WindowModal);
    if (wholeApplication || (request.flags & MB_TOPMOST) != 0) {
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    if (request.owner == nullptr) {
        // A box without owner is made transient for the window it was opened from, so that no
        // window staying on top covers it.
        keepAboveOpener(*box, nullptr);
    }
    return box;
}

// The answer of a box closed without a button, by the operator or by the program's close:
// its Cancel, else its No, else its only button (Cancel for abort, retry, ignore).
int closedAnswer(const std::vector<ButtonChoice>& buttons) {
    // Traced: MB_OK gives IDOK, MB_YESNO gives IDNO, MB_YESNOCANCEL gives IDCANCEL, and
    // MB_ABORTRETRYIGNORE also gives IDCANCEL.
    if (buttons.size() == 1) {
        return buttons.front().answer;
    }
    const bool hasNo = std::any_of(buttons.begin(), buttons.end(), [](const ButtonChoice& choice) {
        return choice.answer == IDNO;
    });
    const bool hasCancel =
        std::any_of(buttons.begin(), buttons.end(),
                    [](const ButtonChoice& choice) { return choice.answer == IDCANCEL; });
    return hasNo && !hasCancel ? IDNO : IDCANCEL;
}

} // namespace

int messageBox(QWidget* owner, const QString& text, const QString& caption, uint32_t flags) {
    const MessageBoxRequest request = makeRequest(owner, text, caption, flags, true);
    const auto buttons = buttonsOf(flags);
    // This is destroyed after the scope below. The scope's AfterModalWait still counts this box,
    // and the decrement to zero then calls AfterModalWait again with the box gone.
    const WaitingBox waiting;
    // The program's close (a logout's SIGTERM) ends a waiting box as a modal window: nobody
    // may be there to answer it.
    bool endedByClose = false;
    // A QPointer reads null before the box exists and after it is deleted, so a cancel arriving at
    // any time is safe to run.
    QPointer<QMessageBox> shown;
    const ModalLoopScope scope([&] {
        endedByClose = true;
        if (shown != nullptr) {
            shown->done(QMessageBox::NoButton);
        }
    });
    if (interceptor()) {
        const int answer = interceptor()(request);
        // A close that comes during the interceptor call replaces whatever the interceptor
        // answered.
        return endedByClose ? closedAnswer(buttons) : answer;
    }
    if (const QString log = boxLogPath(); !log.isEmpty()) {
        logBox(log, request);
        return closedAnswer(buttons);
    }
    // Owned here as well as parented to the owner, so the box is deleted as soon as its answer is
    // read.
    std::unique_ptr<QMessageBox> box(makeBox(request, buttons));
    shown = box.get();
    // exec returns the standard button clicked. done(NoButton) from a close matches none of the
    // choices and falls through to closedAnswer.
    const auto chosen = static_cast<QMessageBox::StandardButton>(box->exec());
    for (const ButtonChoice& choice : buttons) {
        if (choice.button == chosen) {
            return choice.answer;
        }
    }
    return closedAnswer(buttons);
}

void messageBoxNoWait(QWidget* owner, const QString& text, const QString& caption, uint32_t flags) {
    const MessageBoxRequest request = makeRequest(owner, text, caption, flags, false);
    if (interceptor()) {
        interceptor()(request);
        return;
    }
    if (const QString log = boxLogPath(); !log.isEmpty()) {
        logBox(log, request);
        return;
    }
    QMessageBox* box = makeBox(request, buttonsOf(flags));
    // Nothing keeps this box, so it deletes itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

std::optional<int> interceptedMessageBox(const QString& text, const QString& caption,
                                         uint32_t flags) {
    if (!interceptor()) {
        return std::nullopt;
    }
    // The same request messageBox would build, with no owner and marked as waiting, but no
    // WaitingBox or loop scope is opened for it.
    return interceptor()(makeRequest(nullptr, text, caption, flags, true));
}

int openMessageBoxes() {
    return waitingBoxes;
}

void beep() {
    // The same order as for boxes: interceptor, then the log file, then the real sound.
    if (beepInterceptor()) {
        beepInterceptor()();
    } else if (const QString log = boxLogPath(); !log.isEmpty()) {
        appendToBoxLog(log, QStringLiteral("beep"));
    } else {
        QApplication::beep();
    }
}

void setMessageBoxInterceptor(MessageBoxInterceptor replacement) {
    interceptor() = std::move(replacement);
}

void setBeepInterceptor(std::function<void()> replacement) {
    beepInterceptor() = std::move(replacement);
}

} // namespace ui
