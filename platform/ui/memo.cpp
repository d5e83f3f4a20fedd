/*
 * Hosts a multi-line plain-text editor as a control and gives line-based access to it. Lines are
 * the document's blocks, counted, read and removed through text cursors on that document. Every
 * text change, whether typed or made from code, reaches OnChange through the connection made in
 * the constructor. MemoEdit adds one switch, wantReturns, that keeps Return and Enter from the
 * editor.
 */
#include "platform/ui/memo.h"

#include "platform/ui/exception_guard.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace ui {

// Subclassed so that Return and Enter can be refused before QPlainTextEdit turns them into a line
// break.
class MemoEdit : public QPlainTextEdit {
public:
    bool wantReturns = true;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (isReturn && !wantReturns) {
            // Once ignored, the key press goes on to the parent widgets instead of being typed.
            event->ignore();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};

Memo::Memo(Component* owner) : WinControl(owner), edit_(new MemoEdit) {
    SetColor(clWindow);
    hostWidget(edit_);
    SetTabStop(true);
    SetBounds(0, 0, 185, 89);
    SetScrollBars(ssNone);
    QObject::connect(edit_, &QPlainTextEdit::textChanged, [this] {
        guarded([this] {
            if (OnChange) {
                OnChange(this);
            }
        });
    });
}

QString Memo::Text() const {
    return edit_->toPlainText();
}

void Memo::SetText(const QString& text) {
    edit_->setPlainText(text);
}

bool Memo::ReadOnly() const {
    return edit_->isReadOnly();
}

void Memo::SetReadOnly(bool readOnly) {
    edit_->setReadOnly(readOnly);
    // Nobody can undo in a read-only box, yet its document would keep every line the
    // program added or removed as edit history, without bound.
    edit_->setUndoRedoEnabled(!readOnly);
}

bool Memo::WantReturns() const {
    return edit_->wantReturns;
}

void Memo::SetWantReturns(bool want) {
    edit_->wantReturns = want;
}

void Memo::SetWordWrap(bool wrap) {
    edit_->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void Memo::SetScrollBars(ScrollStyle style) {
    const bool horizontal = style == ssHorizontal || style == ssBoth;
    const bool vertical = style == ssVertical || style == ssBoth;
    edit_->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
    edit_->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

int Memo::LineCount() const {
    // An empty text has no lines, and a text ending in a line break no line after it.
    const QString text = Text();
    if (text.isEmpty()) {
        return 0;
    }
    // "a\nb\n" has three blocks, the last one empty, and counts 2; "a\nb" has two blocks and also
    // counts 2.
    return edit_->document()->blockCount() - (text.endsWith(QLatin1Char('\n')) ? 1 : 0);
}

QString Memo::Line(int index) const {
    return edit_->document()->findBlockByNumber(index).text();
}

void Memo::AddLine(const QString& line) {
    const QString text = Text();
    // A break goes first only when the last line is unfinished. So "a" followed by AddLine("b")
    // gives "a\nb\n", and every added line ends with '\n'.
    const bool needsBreak = !text.isEmpty() && !text.endsWith(QLatin1Char('\n'));
    AppendText((needsBreak ? QStringLiteral("\n") : QString()) + line + QLatin1Char('\n'));
}

void Memo::DeleteLine(int index) {
    const QTextBlock block = edit_->document()->findBlockByNumber(index);
    if (!block.isValid()) {
        return;
    }
    QTextCursor cursor(block);
    // Selecting up to the start of the next block takes the line's break with it. The last block
    // has no next block, so the cursor stays put and only its text is selected below.
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    if (!block.next().isValid()) {
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
}

void Memo::DeleteFirstLines(int count) {
    if (count <= 0) {
        return;
    }
    // Block number count is the first line kept; when it does not exist, everything goes. With
    // "a\nb\nc" and count 2, the selection runs from 0 to the start of "c".
    const QTextBlock first = edit_->document()->findBlockByNumber(count);
    if (!first.isValid()) {
        Clear();
        return;
    }
    // A new cursor starts at position 0, so the KeepAnchor move selects everything before the
    // first kept line.
    QTextCursor cursor(edit_->document());
    cursor.setPosition(first.position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void Memo::AppendText(const QString& text) {
    // A cursor of its own leaves the operator's caret and selection where they were.
    QTextCursor cursor(edit_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

void Memo::Clear() {
    edit_->clear();
}

void Memo::CaretToEnd() {
    QTextCursor cursor = edit_->textCursor();
    cursor.movePosition(QTextCursor::End);
    edit_->setTextCursor(cursor);
    edit_->ensureCursorVisible();
}

void Memo::ScrollLines(int lines) {
    QScrollBar* bar = edit_->verticalScrollBar();
    // The vertical bar of a plain text edit counts lines; setValue keeps the value inside the
    // bar's range.
    bar->setValue(bar->value() + lines);
}

} // namespace ui
