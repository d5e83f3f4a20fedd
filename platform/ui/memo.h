#pragma once

#include "platform/ui/win_control.h"

class QPlainTextEdit;

// Text of several lines in the control's colours: the decoder's read-only log among
// others. Lines end with '\n'.
namespace ui {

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
    QPlainTextEdit* edit_;
};

} // namespace ui
