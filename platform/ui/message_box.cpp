#include "platform/ui/message_box.h"

#include <QMessageBox>
#include <QPushButton>

#include <memory>
#include <utility>
#include <vector>

namespace ui {

namespace {

MessageBoxInterceptor& interceptor() {
    static MessageBoxInterceptor installed;
    return installed;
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
    const size_t defaultIndex = (request.flags >> 8) & 0xF;
    if (defaultIndex < buttons.size()) {
        box->setDefaultButton(buttons[defaultIndex].button);
    }
    const bool wholeApplication =
        request.owner == nullptr || (request.flags & (MB_SYSTEMMODAL | MB_TASKMODAL)) != 0;
    box->setWindowModality(wholeApplication ? Qt::ApplicationModal : Qt::WindowModal);
    if (wholeApplication || (request.flags & MB_TOPMOST) != 0) {
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    return box;
}

} // namespace

int messageBox(QWidget* owner, const QString& text, const QString& caption, uint32_t flags) {
    const MessageBoxRequest request = makeRequest(owner, text, caption, flags, true);
    if (interceptor()) {
        return interceptor()(request);
    }
    const auto buttons = buttonsOf(flags);
    std::unique_ptr<QMessageBox> box(makeBox(request, buttons));
    const auto chosen = static_cast<QMessageBox::StandardButton>(box->exec());
    for (const ButtonChoice& choice : buttons) {
        if (choice.button == chosen) {
            return choice.answer;
        }
    }
    // Closed without a button: the box's cancel, or its only button.
    return buttons.size() == 1 ? buttons.front().answer : IDCANCEL;
}

void messageBoxNoWait(QWidget* owner, const QString& text, const QString& caption, uint32_t flags) {
    const MessageBoxRequest request = makeRequest(owner, text, caption, flags, false);
    if (interceptor()) {
        interceptor()(request);
        return;
    }
    QMessageBox* box = makeBox(request, buttonsOf(flags));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

std::optional<int> interceptedMessageBox(const QString& text, const QString& caption,
                                         uint32_t flags) {
    if (!interceptor()) {
        return std::nullopt;
    }
    return interceptor()(makeRequest(nullptr, text, caption, flags, true));
}

void setMessageBoxInterceptor(MessageBoxInterceptor replacement) {
    interceptor() = std::move(replacement);
}

} // namespace ui
