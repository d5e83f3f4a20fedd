/*
 * Hosts a QPushButton inside a WinControl. Each click runs Click inside guarded. If modalResult_
 * is non-zero, it then walks up the widget parents to the nearest Form and hands it the result.
 * TextChanged keeps the push button's label equal to the control's text.
 */
#include "platform/ui/button.h"

#include "platform/ui/exception_guard.h"
#include "platform/ui/form.h"

#include <QPushButton>

namespace ui {

Button::Button(Component* owner) : WinControl(owner), button_(new QPushButton) {
    hostWidget(button_);
    SetBounds(0, 0, 75, 25);
    QObject::connect(button_, &QPushButton::clicked, [this] {
        guarded([this] {
            Click();
            if (modalResult_ != 0) {
                // Only the nearest enclosing Form gets the result. With no Form above, the result
                // is dropped.
                for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
                    if (auto* form = dynamic_cast<Form*>(up)) {
                        form->SetModalResult(modalResult_);
                        break;
                    }
                }
            }
        });
    });
}

void Button::click() {
    button_->click();
}

void Button::TextChanged() {
    button_->setText(Text());
}

} // namespace ui
