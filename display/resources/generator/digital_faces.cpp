/*
 * Rasterizes the seven-segment faces. Each design's cell, box and stroke sizes go into a
 * DigitFrame of stroke centre lines, from which every listed character is drawn into its own
 * cell-sized GlyphBitmap. Digits and the minus sign light segments chosen from a bitmask table;
 * the point, comma and colon are square dots; the plus is two crossing bars and the fallback an
 * outlined box. digitalFace gathers one glyph per character, in the list's order, into a
 * BitmapFace, and a blank design gives every character an empty glyph.
 */
#include "display/resources/generator/digital_faces.h"

#include <cmath>
#include <stdexcept>

namespace display::generator {

namespace {

// Segments of a seven-segment digit, by their customary letters: a top, b upper
// right, c lower right, d bottom, e lower left, f upper left, g middle.
enum Segment : unsigned {
    // One bit per segment, so a digit's segments combine into one mask that drawSegments tests
    // with &.
    a = 1u << 0,
    b = 1u << 1,
    c = 1u << 2,
    d = 1u << 3,
    e = 1u << 4,
    f = 1u << 5,
    g = 1u << 6,
};

// Indexed by the digit's value; drawDigitalGlyph reaches it only for '0'..'9', as character -
// U'0'.
constexpr unsigned digitSegments[10] = {
    a | b | c | d | e | f,     // 0
    b | c,                     // 1
    a | b | g | e | d,         // 2
    a | b | g | c | d,         // 3
    f | g | b | c,             // 4
    a | f | g | c | d,         // 5
    a | f | g | e | c | d,     // 6
    a | b | c,                 // 7
    a | b | c | d | e | f | g, // 8
    a | b | c | d | f | g,     // 9
};

// The box of the digits in cell pixels, and the centre lines of the strokes along
// its edges and across its middle.
struct DigitFrame {
    // For "Digital Char 17x10" (ascent 15, box left 1, width 8, height 14, strokes 2): top = 15 -
    // 14 = 1, so the box covers rows 1..14. The centre lines are leftStroke 2, rightStroke 1 + 8 -
    // 1 = 8, topStroke 2, middleStroke 1 + 7 = 8 and bottomStroke 1 + 14 - 1 = 14.
    explicit DigitFrame(const DigitalFaceDesign& design)
        : design(design), top(design.ascent - design.boxHeight), left(design.boxLeft),
          leftStroke(left + design.verticalStroke / 2.0),
          rightStroke(left + design.boxWidth - design.verticalStroke / 2.0),
          topStroke(top + design.horizontalStroke / 2.0),
          middleStroke(top + design.boxHeight / 2.0),
          bottomStroke(top + design.boxHeight - design.horizontalStroke / 2.0) {}

    // Held by reference: a frame must not outlive the design it was built from.
    const DigitalFaceDesign& design;
    int top;
    int left;
    double leftStroke;
    double rightStroke;
    double topStroke;
    double middleStroke;
    double bottomStroke;
};

// A level stroke along y from x0 to x1, or an upright one along x from y0 to y1,
// with pointed ends: each end stops `gap` short of its end point and narrows at 45
// degrees. A pixel belongs to it when its centre lies inside.
void drawLevelStroke(GlyphBitmap& glyph, double y, double x0, double x1, double thickness,
                     double gap) {
    for (int row = 0; row < glyph.height(); ++row) {
        const double offCentre = std::abs(row + 0.5 - y);
        // The test is >=, so a pixel centred exactly half a thickness away stays out. Thickness 1
        // lights one row, and thickness 2 on a whole-number centre lights the two rows beside it.
        if (offCentre >= thickness / 2) {
            continue;
        }
        for (int column = 0; column < glyph.width(); ++column) {
            const double x = column + 0.5;
            // The span narrows by offCentre at each end, which makes the 45-degree points. With
            // 12x6 (x0 0.5, x1 4.5, gap 0.5), row 0 of the top stroke needs a centre in (1, 4), so
            // only columns 1..3 are set.
            if (x > x0 + gap + offCentre && x < x1 - gap - offCentre) {
                glyph.set(column, row);
            }
        }
    }
}

void drawUprightStroke(GlyphBitmap& glyph, double x, double y0, double y1, double thickness,
                       double gap) {
    // The same test as drawLevelStroke, with rows and columns swapped. For 12x6 the upper-left
    // segment fills rows 1..4 of column 0, so corner pixel (0, 0) stays empty: the strokes just
    // miss.
    for (int column = 0; column < glyph.width(); ++column) {
        const double offCentre = std::abs(column + 0.5 - x);
        if (offCentre >= thickness / 2) {
            continue;
        }
        for (int row = 0; row < glyph.height(); ++row) {
            const double y = row + 0.5;
            if (y > y0 + gap + offCentre && y < y1 - gap - offCentre) {
                glyph.set(column, row);
            }
        }
    }
}

// Upright strokes run between the level strokes' centre lines, so segments that meet share an end
// point and only the gap keeps their tips apart. Each set bit draws one stroke, and the strokes
// only add pixels, so their order does not matter.
void drawSegments(GlyphBitmap& glyph, const DigitFrame& frame, unsigned segments) {
    const double across = frame.design.horizontalStroke;
    const double upright = frame.design.verticalStroke;
    const double gap = frame.design.segmentGap;
    const auto level = [&](double y) {
        drawLevelStroke(glyph, y, frame.leftStroke, frame.rightStroke, across, gap);
    };
    const auto uprightStroke = [&](double x, double y0, double y1) {
        drawUprightStroke(glyph, x, y0, y1, upright, gap);
    };
    if (segments & a) {
        level(frame.topStroke);
    }
    if (segments & g) {
        level(frame.middleStroke);
    }
    if (segments & d) {
        level(frame.bottomStroke);
    }
    if (segments & f) {
        uprightStroke(frame.leftStroke, frame.topStroke, frame.middleStroke);
    }
    if (segments & b) {
        uprightStroke(frame.rightStroke, frame.topStroke, frame.middleStroke);
    }
    if (segments & e) {
        uprightStroke(frame.leftStroke, frame.middleStroke, frame.bottomStroke);
    }
    if (segments & c) {
        uprightStroke(frame.rightStroke, frame.middleStroke, frame.bottomStroke);
    }
}

// Sets every pixel of the size-by-size square whose top-left pixel is (left, top).
void fillSquare(GlyphBitmap& glyph, int left, int top, int size) {
    for (int y = top; y < top + size; ++y) {
        for (int x = left; x < left + size; ++x) {
            glyph.set(x, y);
        }
    }
}

// Dots are centred in the cell, since every sign takes a whole cell.
int dotLeft(const DigitalFaceDesign& design) {
    // Integer division leaves any odd spare column on the right. 12x6 gives (6 - 2) / 2 = 2,
    // columns 2..3. 21x14 gives (14 - 3) / 2 = 5, columns 5..7, with 5 columns to the left and 6
    // to the right.
    return (design.cellWidth - design.dotSize) / 2;
}

void drawPoint(GlyphBitmap& glyph, const DigitalFaceDesign& design) {
    // The dot's bottom row is ascent - 1, the last row above the baseline, where the digits' box
    // also ends; for 12x6 it fills rows 9..10.
    fillSquare(glyph, dotLeft(design), design.ascent - design.dotSize, design.dotSize);
}

// A point whose tail runs down to the left through the rows below the baseline.
void drawComma(GlyphBitmap& glyph, const DigitalFaceDesign& design) {
    drawPoint(glyph, design);
    const int tailTop = design.ascent;
    const int rightColumn = dotLeft(design) + design.dotSize - 1;
    // The tail starts on the baseline row and moves one column left per row down to the cell's
    // bottom. For 21x14 (ascent 18, height 21, right column 7), it sets (7, 18), (6, 19) and (5,
    // 20).
    for (int row = tailTop; row < design.cellHeight; ++row) {
        glyph.set(rightColumn - (row - tailTop), row);
    }
}

// Two dots, each in the middle of one half of the digits' height.
void drawColon(GlyphBitmap& glyph, const DigitFrame& frame) {
    const int size = frame.design.dotSize;
    // For 17x10 the centres are (2 + 8) / 2 = 5 and (8 + 14) / 2 = 11; the tops are lround(5 - 1)
    // = 4 and 10, so the dots cover rows 4..5 and 10..11.
    for (const double centre : {(frame.topStroke + frame.middleStroke) / 2,
                                (frame.middleStroke + frame.bottomStroke) / 2}) {
        fillSquare(glyph, dotLeft(frame.design), static_cast<int>(std::lround(centre - size / 2.0)),
                   size);
    }
}

// Two plain bars of equal length crossing on the middle segment's line: pointed
// ends would make a small plus look like a diamond.
void drawPlus(GlyphBitmap& glyph, const DigitFrame& frame) {
    const double centreX = frame.left + frame.design.boxWidth / 2.0;
    const double centreY = frame.middleStroke;
    // Both bars take the box's width less two pixels as their length; the upright bar does not
    // follow the box's height. For 17x10 (centre 5, 8), the level bar fills columns 2..7 of rows
    // 7..8 and the upright bar fills columns 4..5 of rows 5..10.
    const double halfLength = (frame.design.boxWidth - 2) / 2.0;
    const double halfAcross = frame.design.horizontalStroke / 2.0;
    const double halfUpright = frame.design.verticalStroke / 2.0;
    for (int row = 0; row < glyph.height(); ++row) {
        for (int column = 0; column < glyph.width(); ++column) {
            const double dx = std::abs(column + 0.5 - centreX);
            const double dy = std::abs(row + 0.5 - centreY);
            if ((dx < halfLength && dy < halfAcross) || (dx < halfUpright && dy < halfLength)) {
                glyph.set(column, row);
            }
        }
    }
}

// A one-pixel outline of the digits' box; for 17x10 it covers columns 1..8 and rows 1..14.
void drawBox(GlyphBitmap& glyph, const DigitFrame& frame) {
    const int right = frame.left + frame.design.boxWidth - 1;
    const int bottom = frame.top + frame.design.boxHeight - 1;
    for (int x = frame.left; x <= right; ++x) {
        glyph.set(x, frame.top);
        glyph.set(x, bottom);
    }
    for (int y = frame.top; y <= bottom; ++y) {
        glyph.set(frame.left, y);
        glyph.set(right, y);
    }
}

} // namespace

// Built once, on the first call, and returned by reference. "NilFont" sets only its cell and
// ascent, since its blank flag returns from drawDigitalGlyph before any other field is read.
const std::vector<DigitalFaceDesign>& digitalFaceDesigns() {
    // The small faces draw one-pixel strokes that just miss at the corners; the big
    // ones draw pointed segments with a visible gap between them.
    static const std::vector<DigitalFaceDesign> designs = {
        {.family = "NilFont", .cellWidth = 6, .cellHeight = 12, .ascent = 11, .blank = true},
        {.family = "Digital Char 12x6",
         .cellWidth = 6,
         .cellHeight = 12,
         .ascent = 11,
         .boxLeft = 0,
         .boxWidth = 5,
         .boxHeight = 11,
         .verticalStroke = 1,
         .horizontalStroke = 1,
         .segmentGap = 0.5,
         .dotSize = 2},
        {.family = "Digital Char 12x8",
         .cellWidth = 8,
         .cellHeight = 12,
         .ascent = 11,
         .boxLeft = 0,
         .boxWidth = 7,
         .boxHeight = 11,
         .verticalStroke = 1,
         .horizontalStroke = 1,
         .segmentGap = 0.5,
         .dotSize = 2},
        {.family = "Digital Char 12x9",
         .cellWidth = 9,
         .cellHeight = 12,
         .ascent = 11,
         .boxLeft = 0,
         .boxWidth = 8,
         .boxHeight = 11,
         .verticalStroke = 2,
         .horizontalStroke = 1,
         .segmentGap = 0.0,
         .dotSize = 2},
        {.family = "Digital Char 17x10",
         .cellWidth = 10,
         .cellHeight = 17,
         .ascent = 15,
         .boxLeft = 1,
         .boxWidth = 8,
         .boxHeight = 14,
         .verticalStroke = 2,
         .horizontalStroke = 2,
         .segmentGap = 0.5,
         .dotSize = 2},
        {.family = "Digital Char 21x14",
         .cellWidth = 14,
         .cellHeight = 21,
         .ascent = 18,
         .boxLeft = 1,
         .boxWidth = 11,
         .boxHeight = 17,
         .verticalStroke = 3,
         .horizontalStroke = 3,
         .segmentGap = 0.5,
         .dotSize = 3},
    };
    return designs;
}

// Listed in code-point order with the fallback last, the order digitalFace gives its glyphs.
const std::vector<char32_t>& digitalFaceCharacters() {
    // U+00A0 and U+202F are the thousands separators that grouped readouts use.
    static const std::vector<char32_t> characters = {U' ',
                                                     U'+',
                                                     U',',
                                                     U'-',
                                                     U'.',
                                                     U'0',
                                                     U'1',
                                                     U'2',
                                                     U'3',
                                                     U'4',
                                                     U'5',
                                                     U'6',
                                                     U'7',
                                                     U'8',
                                                     U'9',
                                                     U':',
                                                     U'\u00A0',
                                                     U'\u202F',
                                                     fallbackCharacter};
    return characters;
}

GlyphBitmap drawDigitalGlyph(const DigitalFaceDesign& design, char32_t character) {
    GlyphBitmap glyph(design.cellWidth, design.cellHeight);
    // A blank design returns the empty cell before the character is looked at, so it never throws,
    // even for a character outside the list.
    if (design.blank) {
        return glyph;
    }
    const DigitFrame frame(design);
    if (character >= U'0' && character <= U'9') {
        drawSegments(glyph, frame, digitSegments[character - U'0']);
        return glyph;
    }
    // Space and both separators fall through to the empty cell; the minus sign is the g segment
    // alone, as wide as the digits' middle stroke.
    switch (character) {
    case U' ':
    case U'\u00A0':
    case U'\u202F':
        break;
    case U'-':
        drawSegments(glyph, frame, g);
        break;
    case U'+':
        drawPlus(glyph, frame);
        break;
    case U'.':
        drawPoint(glyph, design);
        break;
    case U',':
        drawComma(glyph, design);
        break;
    case U':':
        drawColon(glyph, frame);
        break;
    case fallbackCharacter:
        drawBox(glyph, frame);
        break;
    default:
        throw std::invalid_argument("the digital faces have no glyph for this character");
    }
    return glyph;
}

// The face's fallback is fallbackCharacter, and its glyph is always among the pushed ones because
// digitalFaceCharacters lists it.
BitmapFace digitalFace(const DigitalFaceDesign& design) {
    BitmapFace face{design.family, design.cellWidth,  design.cellHeight,
                    design.ascent, fallbackCharacter, {}};
    for (const char32_t character : digitalFaceCharacters()) {
        face.glyphs.push_back({character, drawDigitalGlyph(design, character)});
    }
    return face;
}

} // namespace display::generator
