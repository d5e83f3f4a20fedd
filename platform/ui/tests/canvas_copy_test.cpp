/*
 * Tests of copying between canvases: BitBlt, StretchDraw, Draw, CopyRect and PatBlt on memory
 * contexts, a blit of a picture onto itself under several shifts, how image hands out its picture,
 * when a canvas makes its handle, and copyChangedPixels. Pictures are painted from rows of legend
 * letters and compared as text grids, so an expected result reads like the picture. Rectangles are
 * given as left, top, right and bottom, with the right and bottom edges left out; the fixture's
 * fill of {0, 0, 6, 5} covering the whole 6 by 5 target shows this.
 */
#include "platform/ui/blit.h"
#include "platform/ui/memory_dc.h"
#include "platform/ui/raster.h"
#include "platform/ui/testing/pixel_grid.h"
#include "platform/ui/testing/text_rows.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ui {
namespace {

using test::pixelGrid;
using test::rows;

// Paints a picture from rows of legend characters.
void paint(Canvas& canvas, std::initializer_list<const char*> lines) {
    // at throws for a letter that is not in the legend, so a typo fails the test and does not
    // paint anything.
    const std::map<char, TColor> colors = {
        {'.', clBlack}, {'#', clWhite},  {'R', clRed},  {'G', clLime},
        {'B', clBlue},  {'Y', clYellow}, {'C', clAqua}, {'M', clFuchsia},
    };
    int y = 0;
    for (const char* line : lines) {
        for (int x = 0; line[x] != 0; ++x) {
            canvas.SetPixel(x, y, colors.at(line[x]));
        }
        ++y;
    }
}

class CanvasCopy : public ::testing::Test {
protected:
    CanvasCopy() {
        // A 4 by 3 source with no white in it, and a white 6 by 5 target, so any pixel still white
        // was not copied.
        paint(source, {
                          "RGBY",
                          "CMRG",
                          "BYCM",
                      });
        dest.Brush.Color = clWhite;
        dest.FillRect({0, 0, 6, 5});
    }

    MemoryDC source{4, 3};
    MemoryDC dest{6, 5};
};

TEST_F(CanvasCopy, BitBltKeepsPixelsWhoseSourceIsOutside) {
    // The first blit copies 5 by 3 from source column 1 to target (1,1); source columns 4 and 5 do
    // not exist, so target columns 4 and 5 stay white. The second copies from source (-1,0) to
    // target (-1,3). Column -1 lies outside both, and target row 5 does not exist, so only columns
    // 0 and 1 of rows 3 and 4 take source rows 0 and 1, over the Y from the first blit.
    BitBlt(dest, 1, 1, 5, 3, source, 1, 0);
    BitBlt(dest, -1, 3, 3, 3, source, -1, 0);
    EXPECT_EQ(pixelGrid(dest.image()), rows({
                                           "######",
                                           "#GBY##",
                                           "#MRG##",
                                           "RGCM##",
                                           "CM####",
                                       }));
}

TEST_F(CanvasCopy, BitBltHonoursTheDestinationClip) {
    // Only target columns 2 and 3 may change, so copying source columns 0 to 3 shows just the
    // source's third and fourth columns.
    dest.SetClipRect({2, 0, 4, 5});
    BitBlt(dest, 0, 0, 4, 3, source, 0, 0);
    EXPECT_EQ(pixelGrid(dest.image()), rows({
                                           "##BY##",
                                           "##RG##",
                                           "##CM##",
                                           "######",
                                           "######",
                                       }));
}

struct Shift {
    int dx;
    int dy;
};

class CanvasSelfCopy : public ::testing::TestWithParam<Shift> {};

// The history pictures shift themselves: each pixel takes the one dx left and
// dy up of it, read before anything was overwritten; where that lies outside
// the picture the pixel stays.
TEST_P(CanvasSelfCopy, OverlappingCopyWithinOneImageReadsTheOldPicture) {
    MemoryDC dc(7, 6);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 7; ++x) {
            // Each pixel's colour comes from its x and y, up to 180 red and 200 green, so a pixel
            // taken from the wrong place shows.
            dc.SetPixel(x, y, TColor::fromRgb(uint8_t(x * 30), uint8_t(y * 40), 7));
        }
    }
    const QImage before = dc.image().copy();
    const Shift shift = GetParam();
    // Source and target are the same image, shifted by dx and dy.
    BitBlt(dc, shift.dx, shift.dy, 7, 6, dc, 0, 0);
    const QImage& after = dc.image();
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 7; ++x) {
            const QPoint from(x - shift.dx, y - shift.dy);
            const QPoint expected = before.rect().contains(from) ? from : QPoint(x, y);
            EXPECT_EQ(after.pixel(x, y), before.pixel(expected)) << "at " << x << "," << y;
        }
    }
}

// The shifts cover both directions on each axis and two diagonals, so the copy must read the old
// picture whichever way the regions overlap.
INSTANTIATE_TEST_SUITE_P(Shifts, CanvasSelfCopy,
                         ::testing::Values(Shift{2, -4}, Shift{-2, 4}, Shift{0, 1}, Shift{0, -1},
                                           Shift{1, 0}, Shift{-1, 0}, Shift{3, 2}));

TEST_F(CanvasCopy, StretchDrawTakesTheNearestPixel) {
    const QImage& picture = source.image();
    // {1, 1, 5, 4} is 4 by 3 and the piece is 2 by 2, so each column doubles and the three rows
    // take source rows 0, 0 and 1.
    dest.StretchDraw({1, 1, 5, 4}, picture.copy(0, 0, 2, 2));
    EXPECT_EQ(pixelGrid(dest.image()), rows({
                                           "######",
                                           "#RRGG#",
                                           "#RRGG#",
                                           "#CCMM#",
                                           "######",
                                       }));
    // Halving takes every other pixel, the first of each pair.
    dest.StretchDraw({0, 4, 2, 5}, picture.copy(0, 0, 4, 1));
    EXPECT_EQ(pixelGrid(dest.image(), 0, 4, 6, 1), "RB####\n");
}

TEST_F(CanvasCopy, DrawCropsAtTheEdges) {
    // Drawn at x -1, the source loses its first column, and its third row falls at y 5, outside
    // the 5-row target.
    dest.Draw(-1, 3, source.image());
    EXPECT_EQ(pixelGrid(dest.image(), 0, 3, 6, 2), rows({"GBY###", "MRG###"}));
}

TEST_F(CanvasCopy, CopyRectCopiesOrScales) {
    // The first copy is the same size, 2 by 1 from {2, 2, 4, 3}, so CM goes across unscaled; the
    // second stretches the 2 by 1 RG to 4 by 2.
    dest.CopyRect({0, 0, 2, 1}, source, {2, 2, 4, 3});
    dest.CopyRect({2, 1, 6, 3}, source, {0, 0, 2, 1});
    EXPECT_EQ(pixelGrid(dest.image()), rows({
                                           "CM####",
                                           "##RRGG",
                                           "##RRGG",
                                           "######",
                                           "######",
                                       }));
}

struct PatternCase {
    PatternOp op;
    const char* row; // over "RGBY#." with a blue brush, columns 1..4
};

class CanvasPatBlt : public ::testing::TestWithParam<PatternCase> {};

TEST_P(CanvasPatBlt, FillsOrInvertsTheRectangle) {
    MemoryDC dc(6, 1);
    paint(dc, {"RGBY#."});
    dc.Brush.Color = clBlue;
    // Columns 1 to 4 of the row form the rectangle, so columns 0 and 5 keep R and black in every
    // case.
    PatBlt(dc, 1, 0, 4, 1, GetParam().op);
    EXPECT_EQ(pixelGrid(dc.image()), std::string(GetParam().row) + "\n");
}

// DSTINVERT leaves the brush unused and inverts each colour: lime becomes fuchsia, blue becomes
// yellow, yellow becomes blue and white becomes black.
INSTANTIATE_TEST_SUITE_P(AllOps, CanvasPatBlt,
                         ::testing::Values(PatternCase{PATCOPY, "RBBBB."},
                                           PatternCase{BLACKNESS, "R....."},
                                           PatternCase{WHITENESS, "R####."},
                                           PatternCase{DSTINVERT, "RMYB.."}));

// An image handed out must not change with later drawing, even though the
// canvas keeps its painter open between calls.
TEST(CanvasImage, PictureTakenIsNotChangedByLaterDrawing) {
    MemoryDC dc(6, 2);
    dc.Pen.Color = clWhite;
    dc.Pen.Width = 2;
    dc.MoveTo(0, 1);
    dc.LineTo(3, 1);
    const QImage taken = dc.image();
    const std::string takenGrid = pixelGrid(taken);
    dc.LineTo(6, 1);
    dc.SetPixel(5, 0, clRed);
    EXPECT_EQ(pixelGrid(taken), takenGrid);
    // The later line and the red pixel appear only on the canvas, so its grid now differs from the
    // image taken earlier.
    EXPECT_NE(pixelGrid(dc.image()), takenGrid);
}

TEST(CanvasImage, MemoryContextStartsBlack) {
    MemoryDC dc(3, 2);
    EXPECT_EQ(dc.image().format(), QImage::Format_RGB32);
    EXPECT_EQ(pixelGrid(dc.image()), rows({"...", "..."}));
}

TEST(CanvasHandle, CanvasWithoutImageRefusesToDraw) {
    Canvas canvas;
    EXPECT_FALSE(canvas.HandleAllocated());
    EXPECT_THROW(canvas.LineTo(1, 1), CanvasError);
    QImage wrongFormat(2, 2, QImage::Format_ARGB32);
    // Only RGB32 images are taken as a handle, so ARGB32 is refused.
    EXPECT_THROW(canvas.setHandle(&wrongFormat), CanvasError);
}

// A canvas that makes its image on first use, as a control's memory canvas
// does with the control's size at that moment.
class LazyCanvas : public Canvas {
public:
    int created = 0;
    QSize size{5, 3};

protected:
    // Counts its calls and hands the base a picture of the size at that moment, with image_
    // holding the pixels.
    void CreateHandle() override {
        ++created;
        image_ = CreateCompatibleBitmap(size.width(), size.height());
        setHandle(&image_);
    }

private:
    QImage image_;

public:
    // Detaches the picture in the derived destructor, because the member image_ is destroyed
    // before the base destructor runs; the base then holds no pointer to it.
    ~LazyCanvas() override { setHandle(nullptr); }
};

TEST(CanvasHandle, HandleIsMadeOnFirstDrawingOnly) {
    LazyCanvas canvas;
    canvas.Pen.Color = clWhite;
    EXPECT_EQ(canvas.created, 0);
    canvas.MoveTo(0, 1);
    canvas.LineTo(5, 1);
    canvas.SetPixel(0, 0, clRed);
    // Three drawing calls make only one handle: the first call creates it and the others reuse it.
    EXPECT_EQ(canvas.created, 1);
    // The line from (0,1) to (5,1) fills the whole middle row, and the red pixel set afterwards
    // lands at the top left.
    EXPECT_EQ(pixelGrid(*canvas.Handle()), rows({"R....", "#####", "....."}));
}

} // namespace
} // namespace ui

// The rows a picture changed reach the target, and the band they span is what the screen is
// asked to take again: the first and the last row and column count like any other.
TEST(CanvasChangedRows, CopiesTheChangedRowsAndAnswersTheBandTheySpan) {
    struct Case {
        const char* name;
        std::vector<QPoint> changed;
        QRect band;
    };
    // Each band spans the full width of 7 from the first to the last changed row. Changes at rows
    // 1 and 3 give QRect(0, 1, 7, 3), which takes in the unchanged row 2, and no change gives a
    // null rectangle.
    const Case cases[] = {
        {"nothing", {}, QRect()},
        {"first row, first column", {{0, 0}}, QRect(0, 0, 7, 1)},
        {"last row, last column", {{6, 4}}, QRect(0, 4, 7, 1)},
        {"rows apart", {{3, 1}, {0, 3}}, QRect(0, 1, 7, 3)},
        {"first and last row", {{2, 0}, {5, 4}}, QRect(0, 0, 7, 5)},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        QImage target(7, 5, QImage::Format_RGB32);
        target.fill(Qt::black);
        // source starts as a copy of the black target, so only the listed pixels differ.
        QImage source = target.copy();
        for (const QPoint at : each.changed) {
            source.setPixel(at, qRgb(255, 255, 255));
        }
        EXPECT_EQ(ui::copyChangedPixels(source, target), each.band);
        // The target must equal the source afterwards, so every changed row was copied.
        EXPECT_EQ(target, source);
    }
}
