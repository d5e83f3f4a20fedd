/*
 * Pixel tests of the memory canvas's lines: each test draws into a small MemoryDC, turns its image
 * into rows of characters with pixelGrid and compares them with expected rows, where '.' is black,
 * '#' white, 'B' blue and other letters the colours a pen mode mixes. The tests cover which pixels
 * a line sets, where the pen ends, how exclusive-or drawing treats shared pixels, pen styles and
 * widths, and the clip rectangle.
 */
#include "platform/ui/memory_dc.h"
#include "platform/ui/testing/pixel_grid.h"
#include "platform/ui/testing/text_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace ui {
namespace {

using test::pixelGrid;
using test::rows;

// Eight lines run from the centre (4,4) three pixels out in eight directions; each one stops one
// pixel short. For example, the line to (7,4) sets columns 4 to 6 of row 4, and the line to (1,1)
// sets (4,4), (3,3) and (2,2).
TEST(CanvasLines, LineToLeavesOutTheEndPixelInEveryDirection) {
    MemoryDC dc(9, 9);
    dc.Pen.Color = clWhite;
    const QPoint ends[] = {{7, 4}, {7, 7}, {4, 7}, {1, 7}, {1, 4}, {1, 1}, {4, 1}, {7, 1}};
    for (const QPoint end : ends) {
        dc.MoveTo(4, 4);
        dc.LineTo(end.x(), end.y());
        // The pen still moves onto the end point, even though that pixel is never set.
        EXPECT_EQ(dc.PenPos(), end);
    }
    EXPECT_EQ(pixelGrid(dc.image()), rows({
                                         ".........",
                                         ".........",
                                         "..#.#.#..",
                                         "...###...",
                                         "..#####..",
                                         "...###...",
                                         "..#.#.#..",
                                         ".........",
                                         ".........",
                                     }));
}

// For (0,0) to (4,1), the ideal row is exactly one half at x = 2, and the line keeps its start row
// there. The result is columns 0 to 2 on row 0 and column 3 on row 1. The reversed line from (7,2)
// does the same: it keeps row 2 for columns 7 to 5 and sets (4,1).
TEST(CanvasLines, ShallowLineStepsHalfWayRowsTowardItsStart) {
    MemoryDC dc(8, 3);
    dc.Pen.Color = clWhite;
    dc.MoveTo(0, 0);
    dc.LineTo(4, 1);
    dc.MoveTo(7, 2);
    dc.LineTo(3, 1);
    EXPECT_EQ(pixelGrid(dc.image()), rows({
                                         "###.....",
                                         "...##...",
                                         ".....###",
                                     }));
}

// Two cursor lines drawn as the display screen draws them: the crossing pixel
// is inverted twice, and drawing both again gives the picture back.
TEST(CanvasLines, ExclusiveOrCursorsCrossAndRestore) {
    MemoryDC dc(7, 5);
    dc.Brush.Color = clBlue;
    dc.FillRect({0, 0, 7, 5});
    // The blue picture is kept as text so it can be compared after the second, restoring pass.
    const std::string background = pixelGrid(dc.image());
    dc.Pen.Color = clWhite;
    dc.Pen.Mode = pmXor;
    auto drawCursors = [&] {
        dc.MoveTo(3, 0);
        // This line covers rows 0 to 4, and the one below covers columns 0 to 5, so (6,2) stays
        // blue. Their crossing (3,2) is xored twice, which is why it shows 'B' and not 'Y'.
        dc.LineTo(3, 5);
        dc.MoveTo(0, 2);
        dc.LineTo(6, 2);
    };
    drawCursors();
    EXPECT_EQ(pixelGrid(dc.image()), rows({
                                         "BBBYBBB",
                                         "BBBYBBB",
                                         "YYYBYYB",
                                         "BBBYBBB",
                                         "BBBYBBB",
                                     }));
    drawCursors();
    EXPECT_EQ(pixelGrid(dc.image()), background);
}

// Under exclusive-or a joint drawn twice would vanish: each joint is drawn once
// and the polyline's last point is left out; a polygon closes its outline.
TEST(CanvasLines, PolylineAndPolygonTouchEachJointOnce) {
    MemoryDC dc(9, 5);
    dc.Pen.Color = clWhite;
    dc.Pen.Mode = pmXor;
    // With a clear brush the polygon is only outlined, so each pixel shown comes from the pen.
    dc.Brush.Style = bsClear;
    // The segments set (0,0) to (2,0), then (3,0) to (3,2), then (3,3), (2,2) and (1,1). If the
    // closing (0,0) were drawn again, xor would clear the corner.
    const QPoint triangle[] = {{0, 0}, {3, 0}, {3, 3}, {0, 0}};
    dc.Polyline(triangle);
    const QPoint diamond[] = {{6, 0}, {8, 2}, {6, 4}, {4, 2}};
    dc.Polygon(diamond);
    // After both calls the pen is expected at (0,0), not at any corner of the diamond.
    EXPECT_EQ(dc.PenPos(), QPoint(0, 0));
    EXPECT_EQ(pixelGrid(dc.image()), rows({
                                         "####..#..",
                                         ".#.#.#.#.",
                                         "..###...#",
                                         "...#.#.#.",
                                         "......#..",
                                     }));
}

// Pairs a pen style with the 40 pixels it is expected to leave on a row.
struct StyleCase {
    PenStyle style;
    const char* pixels;
};

class CanvasPenStyles : public ::testing::TestWithParam<StyleCase> {};

// Row 0 is drawn with a clear brush, so its gaps stay black. Row 1 is drawn with a solid blue
// brush, so the same gaps must turn 'B'. The line to x = 40 ends just past the picture, so all 40
// columns are drawn.
TEST_P(CanvasPenStyles, PatternRunsAlongTheLine) {
    MemoryDC dc(40, 2);
    dc.Pen.Color = clWhite;
    dc.Pen.Style = GetParam().style;
    dc.Brush.Style = bsClear;
    dc.MoveTo(0, 0);
    dc.LineTo(40, 0);
    // A solid brush fills the gaps with its colour.
    dc.Brush.Style = bsSolid;
    dc.Brush.Color = clBlue;
    dc.MoveTo(0, 1);
    dc.LineTo(40, 1);
    std::string withGaps = GetParam().pixels;
    std::replace(withGaps.begin(), withGaps.end(), '.', 'B');
    EXPECT_EQ(pixelGrid(dc.image()), rows({GetParam().pixels, withGaps.c_str()}));
}

// Each pattern repeats every 24 pixels except dot, which repeats every 6: dash is 18 on and 6 off,
// dash-dot is 9 on, 6 off, 3 on, 6 off, and dash-dot-dot is 9 on then two 3-on pieces, each gap 3
// wide.
INSTANTIATE_TEST_SUITE_P(
    AllStyles, CanvasPenStyles,
    ::testing::Values(StyleCase{psSolid, "########################################"},
                      StyleCase{psDash, "##################......################"},
                      StyleCase{psDot, "###...###...###...###...###...###...###."},
                      StyleCase{psDashDot, "#########......###......#########......#"},
                      StyleCase{psDashDotDot, "#########...###...###...#########...###."}));

TEST(CanvasLines, ClearPenDrawsNothingButMovesThePen) {
    MemoryDC dc(4, 1);
    dc.Pen.Style = psClear;
    dc.Pen.Color = clWhite;
    // The pen starts wherever the canvas puts it; only its end point and the untouched row are
    // checked.
    dc.LineTo(4, 0);
    EXPECT_EQ(dc.PenPos(), QPoint(4, 0));
    EXPECT_EQ(pixelGrid(dc.image()), "....\n");
}

struct ModeCase {
    PenMode mode;
    // The letter expected for every pixel the red pen touches over blue.
    char result; // over blue, with a red pen
};

class CanvasPenModes : public ::testing::TestWithParam<ModeCase> {};

// One-pixel lines are ours and wide ones are Qt's: both must mix alike.
TEST_P(CanvasPenModes, HairlinesAndWidePensMixAlike) {
    MemoryDC dc(8, 5);
    dc.Brush.Color = clBlue;
    dc.FillRect({0, 0, 8, 5});
    dc.Pen.Color = clRed;
    dc.Pen.Mode = GetParam().mode;
    dc.MoveTo(0, 0);
    dc.LineTo(8, 0);
    dc.Pen.Width = 3;
    dc.MoveTo(0, 3);
    dc.LineTo(8, 3);
    const std::string line(8, GetParam().result);
    const std::string blue(8, 'B');
    EXPECT_EQ(pixelGrid(dc.image()),
              rows({line.c_str(), blue.c_str(), line.c_str(), line.c_str(), line.c_str()}));
}

// Sloping hairlines wholly inside the picture take a quicker way than those that leave
// it: they mix over the picture where a copied line of the same ends lies.
TEST_P(CanvasPenModes, SlopingHairlinesMixWhereACopiedOneLies) {
    const auto drawSlopes = [](MemoryDC& dc, PenMode mode) {
        dc.Brush.Color = clBlue;
        dc.FillRect({0, 0, 10, 8});
        dc.Pen.Color = clRed;
        dc.Pen.Mode = mode;
        dc.MoveTo(0, 0);
        dc.LineTo(9, 2);
        dc.MoveTo(9, 7);
        dc.LineTo(6, 3);
    };
    // A pmCopy drawing marks which pixels the lines own; changing each 'R' to the mode's letter
    // gives the expected mixed picture.
    MemoryDC copied(10, 8);
    drawSlopes(copied, pmCopy);
    MemoryDC mixed(10, 8);
    drawSlopes(mixed, GetParam().mode);
    std::string expected = pixelGrid(copied.image());
    std::replace(expected.begin(), expected.end(), 'R', GetParam().result);
    EXPECT_EQ(pixelGrid(mixed.image()), expected);
}

// Red xor blue gives magenta 'M'; pmNot inverts blue to yellow 'Y' whatever the pen colour;
// pmNotXor inverts magenta to green 'G'.
INSTANTIATE_TEST_SUITE_P(AllModes, CanvasPenModes,
                         ::testing::Values(ModeCase{pmCopy, 'R'}, ModeCase{pmXor, 'M'},
                                           ModeCase{pmNot, 'Y'}, ModeCase{pmNotXor, 'G'}));

// A width-3 dotted pen along row 1 must fill rows 0 to 2 solidly with no gaps.
TEST(CanvasLines, WidePenIgnoresItsStyle) {
    MemoryDC dc(30, 3);
    dc.Pen.Color = clWhite;
    dc.Pen.Style = psDot;
    dc.Pen.Width = 3;
    dc.MoveTo(0, 1);
    dc.LineTo(30, 1);
    const std::string solid(30, '#');
    EXPECT_EQ(pixelGrid(dc.image()), rows({solid.c_str(), solid.c_str(), solid.c_str()}));
}

TEST(CanvasLines, LinesStayInsideTheClipRectangle) {
    MemoryDC dc(6, 6);
    dc.Pen.Color = clWhite;
    // As the result shows, this clip keeps columns 1 to 4 and rows 2 to 3, with its right and
    // bottom edges excluded. So the diagonal keeps only (2,2) and (3,3), and the horizontal line
    // keeps only columns 1 to 4.
    dc.SetClipRect({1, 2, 5, 4});
    dc.MoveTo(0, 0);
    dc.LineTo(6, 6);
    dc.MoveTo(0, 3);
    dc.LineTo(6, 3);
    dc.Pen.Width = 2;
    dc.MoveTo(3, 0);
    dc.LineTo(3, 6);
    EXPECT_EQ(pixelGrid(dc.image()), rows({
                                         "......",
                                         "......",
                                         "..##..",
                                         ".####.",
                                         "......",
                                         "......",
                                     }));
}

} // namespace
} // namespace ui
