#pragma once

#include "platform/ui/form.h"
#include "platform/ui/memo.h"

#include <QString>

// The debug window: the post's log lines with the time of day, the last 100 of them.
// The program makes one; AddDebugMsg writes to it while it exists.
namespace workstation {

class TDebugForm : public ui::Form {
public:
    static constexpr int kMaxLines = 100;
    // Longer lines are shown cut, with a mark: laying out a line of megabytes takes the
    // text box minutes.
    static constexpr int kMaxShownChars = 1000;

    // Becomes the window that AddDebugMsg writes to, until it is freed.
    explicit TDebugForm(ui::Component* owner);
    ~TDebugForm() override;

    ui::Memo* Memo1;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Memo1Change();
    void Memo1MouseDown(ui::MouseButton button, ui::ShiftState shift);

    int FMaxLines = kMaxLines;
};

// The window AddDebugMsg writes to; null while there is none.
TDebugForm* DebugForm();

// Appends "hh:nn:ss:zzz" of now, three blanks and the text (cut at kMaxShownChars, with
// a mark) as the last line of the debug window; without a window the line is dropped.
// With SORVENTA_DEBUG_LOG naming a file, each line also goes there whole.
void AddDebugMsg(const QString& text);

} // namespace workstation
