/*
 * Hosts a QLineEdit in the control. Text, read-only state and maximum length go straight to it,
 * and its textChanged signal is passed on to OnChange.
 */
#include "platform/ui/edit.h"

#include "platform/ui/exception_guard.h"

#include <QLineEdit>

namespace ui {

Edit::Edit(Component* owner) : WinControl(owner), edit_(new QLineEdit) {
    SetColor(clWindow);
    hostWidget(edit_);
    SetTabStop(true);
    SetBounds(0, 0, 121, 21);
    // textChanged also fires on setText. The handler runs through guarded so that an exception
    // from OnChange is reported instead of crossing Qt's loop.
    QObject::connect(edit_, &QLineEdit::textChanged, [this] {
        guarded([this] {
            if (OnChange) {
                OnChange(this);
            }
        });
    });
}

QString Edit::Text() const {
    return edit_->text();
}

void Edit::SetText(const QString& text) {
    edit_->setText(text);
}

bool Edit::ReadOnly() const {
    return edit_->isReadOnly();
}

void Edit::SetReadOnly(bool readOnly) {
    edit_->setReadOnly(readOnly);
}

int Edit::MaxLength() const {
    // 32767 is QLineEdit's default limit and stands for no limit here, so an explicit limit of
    // 32767 reads back as 0.
    return edit_->maxLength() == 32767 ? 0 : edit_->maxLength();
}

void Edit::SetMaxLength(int length) {
    edit_->setMaxLength(length > 0 ? length : 32767);
}

} // namespace ui
