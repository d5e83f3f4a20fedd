#pragma once

#include "platform/ui/win_control.h"

// Text of several lines in the control's colours: the decoder's text and the debug log among
// others. Lines end with '\n'.
namespace ui {

class MemoEdit;

enum ScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class Memo : public WinControl {
public:
    explicit Memo(Component* owner);

    QString Text() const override;
    void SetText(const QString& text) override;
    bool ReadOnly() const;
    // A read-only memo keeps no edit history.
    void SetReadOnly(bool readOnly);
    void SetWordWrap(bool wrap);
    // When false, Return and Enter typed by the operator insert no line break and go on to the
    // window instead; text added from code keeps its line breaks.
    bool WantReturns() const;
    void SetWantReturns(bool want);
    void SetScrollBars(ScrollStyle style);

    int LineCount() const;
    QString Line(int index) const;
    void AddLine(const QString& line);
    void DeleteLine(int index);
    // Deletes the first count lines at once (nothing for count <= 0).
    void DeleteFirstLines(int count);
    // Appends text at the end, line breaks only where the text has them.
    void AppendText(const QString& text);
    void Clear();
    // Puts the caret after the last character and scrolls it into view.
    void CaretToEnd();
    // Scrolls by lines (negative: up).
    void ScrollLines(int lines);

    NotifyEvent OnChange;

private:
    MemoEdit* edit_;
};

} // namespace ui
