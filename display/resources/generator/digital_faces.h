#pragma once

#include "platform/ui/bitmap_faces/bitmap_face.h"

#include <string>
#include <vector>

// The one source of the raster faces of "MyFont": seven-segment digits and the few
// other signs that frequency and level readouts show, drawn to each face's cell.
namespace display::generator {

using ui::generator::BitmapFace;
using ui::generator::GlyphBitmap;

struct DigitalFaceDesign {
    std::string family;
    int cellWidth = 0;
    int cellHeight = 0;
    int ascent = 0; // rows above the baseline; the digits stand on it
    // The digits' box inside the cell; its bottom row is the last above the baseline.
    int boxLeft = 0;
    int boxWidth = 0;
    int boxHeight = 0;
    int verticalStroke = 1;   // width of the upright segments, in columns
    int horizontalStroke = 1; // height of the level segments, in rows
    // How far each segment's tip stops short of where two segments meet, in pixels;
    // the bigger faces show the segments apart, as a display's would be.
    double segmentGap = 0.5;
    int dotSize = 2;
    bool blank = false; // every glyph empty: "NilFont"
};

// Every face of "MyFont", in the order the font resource lists them.
const std::vector<DigitalFaceDesign>& digitalFaceDesigns();

// The characters every face has, the fallback glyph included.
const std::vector<char32_t>& digitalFaceCharacters();

// Drawn for any character a face does not have: an empty box.
inline constexpr char32_t fallbackCharacter = U'\uFFFD';

GlyphBitmap drawDigitalGlyph(const DigitalFaceDesign& design, char32_t character);

BitmapFace digitalFace(const DigitalFaceDesign& design);

} // namespace display::generator
