#pragma once

#include <QObject>

// Input as the system expects to meet it, taken where Qt hands it to a window and
// before any widget sees it: each physical key once (a filter on widgets would see a key
// at every widget it passes through), for the keyboard hook and then the application's
// message hook; and the mouse wheel, which the form under the pointer gets first.
namespace ui {

class WindowInputFilter : public QObject {
public:
    // Installed on the application while anyone needs it: the application object and
    // the keyboard hook's clients.
    static void retain();
    static void release();

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;
};

} // namespace ui
