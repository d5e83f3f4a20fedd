#pragma once

#include "platform/ui/win_control.h"

class QPushButton;

// A push button. A click raises OnClick and, when the button has a modal result, hands
// it to its form, which ends a modal showing.
namespace ui {

class Button : public WinControl {
public:
    explicit Button(Component* owner);

    QString Caption() const { return Text(); }
    void SetCaption(const QString& caption) { SetText(caption); }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }
    // Simulates the operator's click.
    void click();

protected:
    void TextChanged() override;

private:
    QPushButton* button_;
    int modalResult_ = 0;
};

} // namespace ui
