#pragma once

#include <QRawFont>

#include <optional>
#include <vector>

// Which glyphs of a face its OpenType layout tables may replace, merge or move when a line
// is shaped: every glyph a substitution or positioning lookup may take as input, and the
// glyphs its definition table calls marks (whose advance shaping takes away). A text of none
// of these glyphs is drawn by shaping as its characters' own glyphs at their own advances.
// Kerning, which the canvas's fonts turn off, and the fractions, which shaping applies only
// around a fraction slash, are left out; every other lookup counts, whether a feature of the
// face's scripts names it or not. The tables are outside input: HarfBuzz reads them.
namespace ui {

// One flag a glyph index; an index beyond its end is not changed.
using GlyphSet = std::vector<bool>;

// nullopt when a layout table cannot be read, or the face is shaped by the Apple layout's
// tables: then any glyph may change.
std::optional<GlyphSet> glyphsShapingMayChange(const QRawFont& font);

} // namespace ui
