#include "platform/ui/shaped_text.h"

namespace ui {

void ShapedText::shape(const QString& text, FaceGlyphs& glyphs, const QFontMetrics& metrics) {
    text_ = text;
    shaped_ = true;
    const std::optional<int> placed = glyphs.place(text, glyphIndexes_, positions_);
    placed_ = placed.has_value();
    if (placed_) {
        advance_ = *placed;
        run_.setRawFont(glyphs.rawFont());
        run_.setRawData(glyphIndexes_.data(), positions_.data(), int(glyphIndexes_.size()));
    } else {
        // Not a layout of the line: that asks the face for its bearings, which the raster
        // faces cannot answer (and say so on every line).
        advance_ = metrics.horizontalAdvance(text);
    }
}

void ShapedText::draw(QPainter& painter, QPoint origin) const {
    if (placed_) {
        painter.drawGlyphRun(origin, run_);
    } else {
        painter.drawText(origin, text_);
    }
}

} // namespace ui
