#pragma once

#include "platform/ui/win_control.h"

class QGroupBox;

// A group box: a frame around the controls placed on it, its caption on the frame's
// top line.
namespace ui {

class GroupBox : public WinControl {
public:
    explicit GroupBox(Component* owner);

    QString Caption() const { return Text(); }
    void SetCaption(const QString& caption) { SetText(caption); }

protected:
    void TextChanged() override;
    // The height the caption takes at the top of the frame.
    int captionHeight() const;

private:
    QGroupBox* box_;
};

} // namespace ui
