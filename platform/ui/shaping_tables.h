#pragma once

#include <QByteArray>
#include <QRawFont>

#include <optional>
#include <vector>

// Which glyphs of a face its OpenType layout tables may replace, merge or move when a line
// is shaped: every glyph at which a substitution or positioning lookup can start, and the
// glyphs its definition table calls marks (whose advance shaping takes away). A text of none
// of these glyphs is drawn by shaping as its characters' own glyphs at their own advances.
// Kerning, which the canvas's fonts turn off, and the fractions, which shaping applies only
// around a fraction slash, are left out; every other lookup counts, whether a feature of the
// face's scripts names it or not.
namespace ui {

// One flag a glyph index; an index beyond its end is not changed.
using GlyphSet = std::vector<bool>;

// A face's OpenType layout tables as they are stored; an empty one the face does not have.
struct LayoutTables {
    QByteArray substitutions; // "GSUB"
    QByteArray positions;     // "GPOS"
    QByteArray definitions;   // "GDEF"
};

// nullopt when a table is damaged: then any glyph may change.
std::optional<GlyphSet> glyphsShapingMayChange(const LayoutTables& tables);
// nullopt also when the face is shaped by tables not read here (those of the Apple layout).
std::optional<GlyphSet> glyphsShapingMayChange(const QRawFont& font);

} // namespace ui
