#include "platform/ui/face_glyphs.h"

#include <QChar>

#include <cmath>
#include <limits>

namespace ui {

namespace {

// Latin, Greek and Cyrillic with their punctuation: the captions' characters.
constexpr char16_t kTableEnd = 0x0500;
// The fractions' lookups are not counted among those that change glyphs (shaping_tables.h):
// a text they apply to has a fraction slash, which is never placed here.
static_assert(kTableEnd <= u'\u2044' && kTableEnd <= u'\u2215');

// A character that shaping takes as its own glyph at its own advance when the face has it:
// no mark, control, format character or separator of lines, and a script shaped one
// character to one glyph, left to right.
bool placedAsItself(char16_t character) {
    switch (QChar::category(character)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Other:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
    case QChar::Separator_Space:
        break;
    default:
        return false;
    }
    switch (QChar::script(character)) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
        return true;
    default:
        return false;
    }
}

} // namespace

FaceGlyphs::FaceGlyphs(const QFont& font) : rawFont_(QRawFont::fromFont(font)) {
    // Kerning would move glyphs by pairs, which the table does not know.
    if (rawFont_.isValid() && !font.kerning()) {
        changedByShaping_ = glyphsShapingMayChange(rawFont_);
    }
}

std::optional<int> FaceGlyphs::place(const QString& text, std::vector<uint32_t>& glyphs,
                                     std::vector<QPointF>& positions) {
    if (!changedByShaping_) {
        return std::nullopt;
    }
    if (glyphs_.empty()) {
        glyphs_.resize(kTableEnd);
    }
    glyphs.clear();
    positions.clear();
    int pen = 0;
    for (const QChar character : text) {
        const Glyph& glyph = glyphOf(character.unicode());
        if (glyph.advance < 0) {
            return std::nullopt;
        }
        glyphs.push_back(glyph.index);
        positions.emplace_back(pen, 0);
        pen += glyph.advance;
    }
    return pen;
}

const FaceGlyphs::Glyph& FaceGlyphs::glyphOf(char16_t character) {
    static constexpr Glyph needsShaping{0, kNeedsShaping};
    if (character >= kTableEnd) {
        return needsShaping;
    }
    Glyph& glyph = glyphs_[character];
    if (glyph.advance == kNotLookedUp) {
        glyph = lookUp(character);
    }
    return glyph;
}

FaceGlyphs::Glyph FaceGlyphs::lookUp(char16_t character) const {
    const Glyph needsShaping{0, kNeedsShaping};
    if (!placedAsItself(character)) {
        return needsShaping;
    }
    const QChar asQChar(character);
    quint32 index = 0;
    int count = 1;
    // Index 0 is the face's missing glyph: shaping takes the character from a fallback face.
    if (!rawFont_.glyphIndexesForChars(&asQChar, 1, &index, &count) || count != 1 || index == 0) {
        return needsShaping;
    }
    if (index < changedByShaping_->size() && (*changedByShaping_)[index]) {
        return needsShaping;
    }
    QPointF advance;
    if (index > std::numeric_limits<uint16_t>::max() ||
        !rawFont_.advancesForGlyphIndexes(&index, &advance, 1) || advance.y() != 0 ||
        advance.x() < 0 || advance.x() > std::numeric_limits<int16_t>::max() ||
        advance.x() != std::round(advance.x())) {
        return needsShaping;
    }
    return Glyph{uint16_t(index), int16_t(advance.x())};
}

} // namespace ui
