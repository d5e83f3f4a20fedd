#include "platform/ui/library_message_box.h"

#include "platform/ui/message_box.h"
#include "platform/ui/win_control.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>

#include <cstdio>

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
    int answer = IDOK;
    QMetaObject::invokeMethod(
        application, [&] { answer = shownOnGuiThread(owner, text, caption, flags); },
        Qt::BlockingQueuedConnection);
    return answer;
}

} // namespace ui
