#pragma once

#include "platform/ui/face_glyphs.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <vector>

// One line of text in one face, measured once and kept for drawing: a label measures the text
// it then draws, and a readout repainted with the caption it already shows need not measure
// it again. Text the face's glyphs place alone (face_glyphs.h) is kept as its glyphs;
// anything else is shaped by the painter when drawn. Either way it covers the pixels
// QPainter::drawText covers, and measures what QFontMetrics::horizontalAdvance measures, for
// the same text and font. The storage serves again for the next text.
namespace ui {

class ShapedText {
public:
    // Takes text in the face of glyphs and metrics (the same font).
    void shape(const QString& text, FaceGlyphs& glyphs, const QFontMetrics& metrics);
    // Forgets the text, as when the face changes.
    void clear() { shaped_ = false; }

    bool holds(const QString& text) const { return shaped_ && text_ == text; }
    // Whole pixels, rounded as QFontMetrics::horizontalAdvance rounds.
    int advance() const { return advance_; }
    // Draws the text with the painter's pen (and, when it is shaped, the painter's font), the
    // left of the baseline at origin.
    void draw(QPainter& painter, QPoint origin) const;

private:
    QString text_;
    bool shaped_ = false;
    bool placed_ = false;
    int advance_ = 0;
    std::vector<uint32_t> glyphIndexes_;
    std::vector<QPointF> positions_;
    // Over glyphIndexes_ and positions_, without a copy.
    QGlyphRun run_;
};

} // namespace ui
