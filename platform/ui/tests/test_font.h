#pragma once

#include <QString>

// A tiny bitmap face for text tests, whose glyphs can be drawn by hand: cells
// 4 pixels wide and 8 high (6 above the baseline, 2 below). 'A' fills the three
// left columns of its cell from top to bottom, 'i' is column 1 above the
// baseline, and the blank is empty.
namespace ui::test {

inline const QString testFontName = QStringLiteral("CanvasTest");
constexpr int testFontCellWidth = 4;
constexpr int testFontCellHeight = 8;
constexpr int testFontAscent = 6;

// Registers the face with the application's fonts once; false when Qt refuses it.
bool installTestFont();

} // namespace ui::test
