/*
 * Writes a BitmapFace as BDF text. The header and property block come from the cell size and
 * ascent at a fixed 96 pixels per inch. Then each glyph gets one character entry, in the face's
 * order, with the whole cell as its bounding box and rows written in hexadecimal by hexRow;
 * glyphName names the entries.
 */
#include "platform/ui/bitmap_faces/bdf_writer.h"

#include <cstdio>
#include <string_view>

namespace ui::generator {

namespace {

constexpr int pixelsPerInch = 96;

// Formats into a 256-byte buffer; snprintf cuts longer output to fit and always ends it with a
// terminator.
std::string format(const char* pattern, auto... values) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, values...);
    return buffer;
}

std::string glyphName(char32_t character) {
    switch (character) {
    case U' ':
        return "space";
    case U'+':
        return "plus";
    case U',':
        return "comma";
    case U'-':
        return "hyphen";
    case U'.':
        return "period";
    case U':':
        return "colon";
    default:
        break;
    }
    static constexpr const char* digitNames[] = {"zero", "one", "two",   "three", "four",
                                                 "five", "six", "seven", "eight", "nine"};
    if (character >= U'0' && character <= U'9') {
        return digitNames[character - U'0'];
    }
    // Other characters get "uni" and at least four uppercase hex digits; U+00B0 gives "uni00B0".
    return format("uni%04X", static_cast<unsigned>(character));
}

// One row of pixels as hexadecimal bytes, the leftmost pixel in the top bit.
std::string hexRow(const GlyphBitmap& bitmap, int row) {
    std::string text;
    // Rows are padded to whole bytes because at() reads false past the width. A 6-pixel row of
    // 1,0,1,1,0,0 gives 0xB0, written "B0".
    for (int byteStart = 0; byteStart < bitmap.width(); byteStart += 8) {
        unsigned byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
            if (bitmap.at(byteStart + bit, row)) {
                byte |= 0x80u >> bit;
            }
        }
        text += format("%02X", byte);
    }
    return text;
}

} // namespace

std::string bdfText(const BitmapFace& face) {
    const int descent = face.cellHeight - face.ascent;
    // Integer point size in tenths; a 16-pixel cell gives 16 * 720 / 96 = 120, so SIZE reports 12.
    const int decipoints = face.cellHeight * 720 / pixelsPerInch;
    // The advance in thousandths of the em, the em being the cell height.
    const int scalableWidth = face.cellWidth * 1000 / face.cellHeight;

    std::string text = "STARTFONT 2.1\n";
    text += format("FONT -Sorventa-%s-Medium-R-Normal--%d-%d-%d-%d-C-%d-ISO10646-1\n",
                   face.family.c_str(), face.cellHeight, decipoints, pixelsPerInch, pixelsPerInch,
                   face.cellWidth * 10);
    text += format("SIZE %d %d %d\n", decipoints / 10, pixelsPerInch, pixelsPerInch);
    // The y offset of -descent puts the cell's bottom descent pixels below the baseline, so the
    // cell spans from -descent to ascent.
    text += format("FONTBOUNDINGBOX %d %d 0 %d\n", face.cellWidth, face.cellHeight, -descent);
    // The count must match the seventeen properties written before ENDPROPERTIES; adding one means
    // raising it.
    text += "STARTPROPERTIES 17\n";
    text += format("FOUNDRY \"Sorventa\"\nFAMILY_NAME \"%s\"\n", face.family.c_str());
    text += "WEIGHT_NAME \"Medium\"\nSLANT \"R\"\nSETWIDTH_NAME \"Normal\"\nADD_STYLE_NAME \"\"\n";
    text += format("PIXEL_SIZE %d\nPOINT_SIZE %d\n", face.cellHeight, decipoints);
    text += format("RESOLUTION_X %d\nRESOLUTION_Y %d\n", pixelsPerInch, pixelsPerInch);
    // AVERAGE_WIDTH is in tenths of a pixel, hence the factor of ten.
    text += format("SPACING \"C\"\nAVERAGE_WIDTH %d\n", face.cellWidth * 10);
    text += "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n";
    text += format("FONT_ASCENT %d\nFONT_DESCENT %d\n", face.ascent, descent);
    text += format("DEFAULT_CHAR %u\n", static_cast<unsigned>(face.defaultCharacter));
    text += "ENDPROPERTIES\n";
    text += format("CHARS %zu\n", face.glyphs.size());
    for (const BitmapFace::Glyph& glyph : face.glyphs) {
        text += format("STARTCHAR %s\nENCODING %u\n", glyphName(glyph.character).c_str(),
                       static_cast<unsigned>(glyph.character));
        text += format("SWIDTH %d 0\nDWIDTH %d 0\n", scalableWidth, face.cellWidth);
        text += format("BBX %d %d 0 %d\nBITMAP\n", face.cellWidth, face.cellHeight, -descent);
        // Row bytes follow the glyph bitmap's own width, and at() reads rows past its height as
        // clear.
        for (int row = 0; row < face.cellHeight; ++row) {
            text += hexRow(glyph.bitmap, row) + "\n";
        }
        text += "ENDCHAR\n";
    }
    text += "ENDFONT\n";
    return text;
}

} // namespace ui::generator
