#pragma once

#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QTextLayout>

// One line of text in one face, shaped once: its advance for placing it and its glyphs for
// drawing it. Shaping costs more than the rest of a label's paint, and a readout repainted
// with the caption it already shows need not shape it again. Drawn at the baseline given,
// it covers the pixels QPainter::drawText covers for the same text and font.
namespace ui {

class ShapedText {
public:
    ShapedText(const QString& text, const QFont& font);

    const QString& text() const { return text_; }
    // Whole pixels, rounded as QFontMetrics::horizontalAdvance rounds.
    int advance() const { return advance_; }
    // Draws the glyphs with the painter's pen, the left of the baseline at origin.
    void draw(QPainter& painter, QPoint origin) const;

private:
    QString text_;
    QTextLayout layout_;
    int advance_ = 0;
    // From the layout's top left to the left of its baseline.
    QPointF baseline_;
};

} // namespace ui
