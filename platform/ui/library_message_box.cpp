#include "platform/ui/library_message_box.h"

#include "platform/ui/message_box.h"
#include "platform/ui/win_control.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>

namespace ui {

namespace {

int shownOnGuiThread(uint32_t owner, const QString& text, const QString& caption, uint32_t flags) {
    WinControl* control = FindControl(owner);
    return messageBox(control != nullptr ? control->window() : nullptr, text, caption, flags);
}

// A program without a screen still leaves a trace of the box in its output.
void writeToStandardError(const QString& text, const QString& caption) {
    QString line = (caption.isNull() ? QStringLiteral("Error") : caption) + QStringLiteral(": ");
    line += QString(text).replace(QLatin1String("\r\n"), QLatin1String(" ")).replace('\r', ' ');
    line.replace('\n', ' ');
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

} // namespace

int libraryMessageBox(uint32_t owner, const QString& text, const QString& caption, uint32_t flags) {
    QApplication* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (application == nullptr) {
        if (!interceptedMessageBox(text, caption, flags)) {
            writeToStandardError(text, caption);
        }
        return IDOK;
    }
    if (QThread::currentThread() == application->thread()) {
        return shownOnGuiThread(owner, text, caption, flags);
    }
    // Widgets live on the GUI thread only: the box is shown there while this thread waits.
    // The answer comes back through a lock of our own, not Qt's, so that the hand-over is
    // plain to the thread checkers too.
    struct Answer {
        std::mutex mutex;
        std::condition_variable given;
        bool ready = false;
        int value = IDOK;
    };
    const auto answer = std::make_shared<Answer>();
    QMetaObject::invokeMethod(
        application,
        [answer, owner, text, caption, flags] {
            const int value = shownOnGuiThread(owner, text, caption, flags);
            std::lock_guard lock(answer->mutex);
            answer->value = value;
            answer->ready = true;
            answer->given.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(answer->mutex);
    answer->given.wait(lock, [&] { return answer->ready; });
    return answer->value;
}

} // namespace ui
