/*
 * Embeds a small bitmap font as BDF text and registers it with Qt's font database from memory.
 * installTestFont registers it once per process through a function-local static, so later calls
 * return the first result without adding the font again. The result reports whether Qt accepted
 * the data.
 */
#include "test_font.h"

#include <QByteArray>
#include <QFontDatabase>

namespace ui::test {

namespace {

// Glyph rows are one byte each, the leftmost pixel in the top bit.
constexpr const char* bdf = R"(STARTFONT 2.1
FONT -Sorventa-CanvasTest-Medium-R-Normal--8-80-75-75-C-40-ISO10646-1
SIZE 8 75 75
FONTBOUNDINGBOX 4 8 0 -2
STARTPROPERTIES 8
FAMILY_NAME "CanvasTest"
WEIGHT_NAME "Medium"
SLANT "R"
PIXEL_SIZE 8
FONT_ASCENT 6
FONT_DESCENT 2
CHARSET_REGISTRY "ISO10646"
CHARSET_ENCODING "1"
ENDPROPERTIES
CHARS 3
STARTCHAR space
ENCODING 32
SWIDTH 500 0
DWIDTH 4 0
BBX 4 8 0 -2
BITMAP
00
00
00
00
00
00
00
00
ENDCHAR
STARTCHAR A
ENCODING 65
SWIDTH 500 0
DWIDTH 4 0
BBX 4 8 0 -2
BITMAP
E0
E0
E0
E0
E0
E0
E0
E0
ENDCHAR
STARTCHAR i
ENCODING 105
SWIDTH 500 0
DWIDTH 4 0
BBX 4 8 0 -2
BITMAP
40
40
40
40
40
40
00
00
ENDCHAR
ENDFONT
)";

} // namespace

bool installTestFont() {
    static const bool installed = QFontDatabase::addApplicationFontFromData(QByteArray(bdf)) >= 0;
    return installed;
}

} // namespace ui::test
