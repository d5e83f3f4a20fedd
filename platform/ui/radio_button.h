#pragma once

#include "platform/ui/win_control.h"

// A radio button: checking it unchecks the radio buttons that share its parent. OnClick
// follows its becoming checked, by the operator or the program.
namespace ui {

class RadioButton : public WinControl {
public:
    explicit RadioButton(Component* owner);

    QString Caption() const { return Text(); }
    void SetCaption(const QString& caption) { SetText(caption); }
    bool Checked() const;
    void SetChecked(bool checked);

protected:
    void TextChanged() override;

private:
    class ExclusiveButton;
    ExclusiveButton* button_;
};

} // namespace ui
