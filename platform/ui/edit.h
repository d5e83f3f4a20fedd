#pragma once

#include "platform/ui/win_control.h"

class QLineEdit;

// A single-line edit. OnChange follows every change of its text, typed or written.
namespace ui {

class Edit : public WinControl {
public:
    explicit Edit(Component* owner);

    QString Text() const override;
    void SetText(const QString& text) override;
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    int MaxLength() const;
    // 0 for no limit.
    void SetMaxLength(int length);

    NotifyEvent OnChange;

private:
    QLineEdit* edit_;
};

} // namespace ui
