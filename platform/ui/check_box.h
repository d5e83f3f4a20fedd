#pragma once

#include "platform/ui/win_control.h"

class QCheckBox;

// A check box. OnClick follows every change of Checked, the operator's and the
// program's alike.
namespace ui {

class CheckBox : public WinControl {
public:
    explicit CheckBox(Component* owner);

    QString Caption() const { return Text(); }
    void SetCaption(const QString& caption) { SetText(caption); }
    bool Checked() const;
    void SetChecked(bool checked);

protected:
    void TextChanged() override;

private:
    QCheckBox* box_;
};

} // namespace ui
