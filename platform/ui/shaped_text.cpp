#include "platform/ui/shaped_text.h"

#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>

namespace ui {

ShapedText::ShapedText(const QString& text, const QFont& font) : text_(text) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    // A cell ends after its trailing blanks, as the measured advance does.
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLeadingIncluded(false);
    }
    layout.endLayout();
    if (!line.isValid()) {
        return;
    }
    advance_ = qRound(line.horizontalAdvance());
    runs_ = layout.glyphRuns();
    const QPointF toBaseline(0, -line.ascent());
    for (QGlyphRun& run : runs_) {
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions) {
            position += toBaseline;
        }
        run.setPositions(positions);
    }
}

void ShapedText::draw(QPainter& painter, QPoint origin) const {
    for (const QGlyphRun& run : runs_) {
        painter.drawGlyphRun(origin, run);
    }
}

} // namespace ui
