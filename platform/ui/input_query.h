#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// A one-line input box (a caption, a prompt, OK and Cancel), behind a seam that lets
// tests see each box and answer it.
namespace ui {

struct InputQueryRequest {
    QWidget* owner = nullptr;
    QString caption;
    QString prompt;
    QString value; // the text the box opens with
};

// Shows the box with value in its line; on OK writes the line back into value and
// answers true, on Cancel leaves value as it was and answers false.
bool inputQuery(QWidget* owner, const QString& caption, const QString& prompt, QString& value);

// While set, every box goes to the interceptor: the text it answers is the OK'd line,
// nullopt a Cancel. An empty function restores real boxes.
using InputQueryInterceptor =
    std::function<std::optional<QString>(const InputQueryRequest& request)>;
void setInputQueryInterceptor(InputQueryInterceptor interceptor);

} // namespace ui
