#include "platform/ui/shaped_text.h"

#include <QTextLine>
#include <QTextOption>

namespace ui {

ShapedText::ShapedText(const QString& text, const QFont& font) : text_(text), layout_(text, font) {
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    // A cell ends after its trailing blanks, as the measured advance does.
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout_.setTextOption(option);
    // The glyphs are kept for drawing rather than shaped again.
    layout_.setCacheEnabled(true);
    layout_.beginLayout();
    const QTextLine line = layout_.createLine();
    layout_.endLayout();
    if (line.isValid()) {
        advance_ = qRound(line.horizontalAdvance());
        baseline_ = QPointF(0, line.y() + line.ascent());
    }
}

void ShapedText::draw(QPainter& painter, QPoint origin) const {
    layout_.draw(&painter, QPointF(origin) - baseline_);
}

} // namespace ui
