#pragma once

#include "platform/ui/shaping_tables.h"

#include <QFont>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// A face's own glyph and advance for each character met, so that a readout's caption is
// placed glyph by glyph rather than shaped: shaping a line costs many times what drawing it
// does, and the readouts write a new caption with every block. Only text that shaping would
// place the same way is placed here: characters of the simple left-to-right scripts that the
// face itself has, none of them a mark, a control or a glyph its layout tables may change,
// each at a whole-pixel advance. Anything else (another script, a character taken from a
// fallback face, a ligature, kerning) is left to shaping.
namespace ui {

class FaceGlyphs {
public:
    explicit FaceGlyphs(const QFont& font);

    const QRawFont& rawFont() const { return rawFont_; }

    // The glyphs of text and the pen position of each from the left of the baseline, and the
    // advance of the whole; nullopt (glyphs and positions undefined) when text needs shaping.
    std::optional<int> place(const QString& text, std::vector<uint32_t>& glyphs,
                             std::vector<QPointF>& positions);

private:
    // What a character is placed as; advance < 0 when it is not placed without shaping.
    struct Glyph {
        uint16_t index = 0;
        int16_t advance = kNotLookedUp;
    };
    static constexpr int16_t kNotLookedUp = -2;
    static constexpr int16_t kNeedsShaping = -1;

    const Glyph& glyphOf(char16_t character);
    Glyph lookUp(char16_t character) const;

    QRawFont rawFont_;
    std::optional<GlyphSet> changedByShaping_;
    // By character, below the end of the Cyrillic block, filled as characters are met; made
    // at the first text placed, for a face whose layout tables could be read.
    std::vector<Glyph> glyphs_;
};

} // namespace ui
