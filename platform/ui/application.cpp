#include "platform/ui/application.h"

#include "platform/ui/close_signals.h"
#include "platform/ui/core_queue_pump.h"
#include "platform/ui/exception_guard.h"
#include "platform/ui/form.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal_loops.h"
#include "platform/ui/system_fonts.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_input_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

namespace ui {

namespace {

Application* current = nullptr;

QString messageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

void logException(const QString& message) {
    std::fprintf(stderr, "Exception: %s\n", message.toUtf8().constData());
}

} // namespace

void handleException(std::exception_ptr error) noexcept {
    try {
        if (current != nullptr) {
            current->HandleException(error);
        } else {
            logException(messageOf(error));
        }
    } catch (...) {
        // A report that fails itself has nowhere left to go but the log.
        logException(messageOf(error));
    }
}

void keepScaleFactorOne() {
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING")) {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    }
}

void handleExceptionLater(std::exception_ptr error) {
    QTimer::singleShot(0, QCoreApplication::instance(), [error] { handleException(error); });
}

Application::Application() : Component(nullptr), systemFonts_(std::make_unique<SystemFonts>()) {
    current = this;
    // Dialogs and boxes come and go; only the main form's close ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    corePump_ = std::make_unique<CoreQueuePump>([this](int exitCode) { Terminate(exitCode); });
    WindowInputFilter::retain();
    // Without Qt's translations installed the standard dialogs stay in English.
    qtTranslation_ = std::make_unique<QTranslator>();
    if (qtTranslation_->load(QStringLiteral("qtbase_ru"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qtTranslation_.get());
    }
}

Application::~Application() {
    closeSignals_.reset();
    WindowInputFilter::release();
    corePump_.reset();
    current = nullptr;
}

Application* Application::instance() {
    return current;
}

void Application::CloseMainFormOnSignals() {
    if (closeSignals_ != nullptr) {
        return;
    }
    closeSignals_ = std::make_unique<CloseSignals>([this] {
        if (mainForm_ != nullptr) {
            mainForm_->Close();
        } else {
            Terminate();
        }
    });
}

void Application::AfterModalWait() {
    if (!mainFormCloseHeld_ || openMessageBoxes() > 0 || openModalLoops() > 0) {
        return;
    }
    mainFormCloseHeld_ = false;
    // From the loop, once the handler that waited for the box has returned.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (mainForm_ != nullptr) {
                guarded([this] { mainForm_->Close(); });
            }
        },
        Qt::QueuedConnection);
}

int Application::Run() {
    if (showMainForm_ && mainForm_ != nullptr && !terminated_) {
        mainForm_->Show();
    }
    if (terminated_) {
        return exitCode_;
    }
    // Whatever was posted before the loop started would otherwise wait for the next wake.
    corePump_->drain();
    if (terminated_) {
        return exitCode_;
    }
    running_ = true;
    const int exitCode = QApplication::exec();
    running_ = false;
    return exitCode;
}

void Application::Terminate(int exitCode) {
    terminated_ = true;
    exitCode_ = exitCode;
    // Qt's exit outside its loop would make every later loop (a box at the end) return
    // at once.
    if (running_) {
        QApplication::exit(exitCode);
    }
}

void Application::ProcessMessages() {
    QApplication::processEvents();
    corePump_->drain();
}

void Application::HandleException(std::exception_ptr error) {
    if (OnException) {
        OnException(error);
        return;
    }
    QString message = messageOf(error);
    logException(message);
    // The class library ends a sentence the exception left open.
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) {
        message += QLatin1Char('.');
    }
    messageBox(nullptr, message, title_, MB_OK | MB_ICONSTOP);
}

bool Application::deliverKeyMessage(const QKeyEvent& event, uint32_t key, uint32_t keyData) {
    if (!OnMessage || openMessageBoxes() > 0) {
        return false;
    }
    const bool alt = (keyData & kKeyDataAltDown) != 0;
    const bool release = event.type() == QEvent::KeyRelease;
    platform::Message message{
        0, release ? (alt ? WM_SYSKEYUP : WM_KEYUP) : (alt ? WM_SYSKEYDOWN : WM_KEYDOWN), key,
        static_cast<intptr_t>(keyData)};
    bool handled = false;
    guarded([&] { OnMessage(message, handled); });
    if (handled || release) {
        return handled;
    }
    // The characters the key types, as a key down left to the controls turns into them.
    for (const QChar character : event.text()) {
        platform::Message typed{0, alt ? WM_SYSCHAR : WM_CHAR, character.unicode(),
                                static_cast<intptr_t>(keyData)};
        guarded([&] { OnMessage(typed, handled); });
        if (handled) {
            return true;
        }
    }
    return false;
}

} // namespace ui
