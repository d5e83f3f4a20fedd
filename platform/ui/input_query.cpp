/*
 * Asks for one line of text, either through a QInputDialog or through an interceptor function that
 * tests install. inputQuery turns either answer into the bool and the value its callers use.
 */
#include "platform/ui/input_query.h"

#include <QInputDialog>
#include <QLineEdit>

#include <utility>

namespace ui {

namespace {

InputQueryInterceptor& inputQueryInterceptor() {
    // A function-local static is built on first use, so it exists before any caller can reach
    // setInputQueryInterceptor.
    static InputQueryInterceptor installed;
    return installed;
}

std::optional<QString> askOperator(const InputQueryRequest& request) {
    bool accepted = false;
    QString text = QInputDialog::getText(request.owner, request.caption, request.prompt,
                                         QLineEdit::Normal, request.value, &accepted);
    if (!accepted) {
        return std::nullopt;
    }
    return text;
}

} // namespace

bool inputQuery(QWidget* owner, const QString& caption, const QString& prompt, QString& value) {
    const InputQueryRequest request{owner, caption, prompt, value};
    // An empty std::function tests false, so setting an empty interceptor brings the real dialog
    // back.
    const std::optional<QString> answer =
        inputQueryInterceptor() ? inputQueryInterceptor()(request) : askOperator(request);
    if (!answer) {
        return false;
    }
    value = *answer;
    return true;
}

void setInputQueryInterceptor(InputQueryInterceptor replacement) {
    inputQueryInterceptor() = std::move(replacement);
}

} // namespace ui
