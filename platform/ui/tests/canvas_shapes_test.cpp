#include "platform/ui/memory_dc.h"
#include "platform/ui/testing/pixel_grid.h"
#include "platform/ui/testing/text_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

namespace ui {
namespace {

using test::pixelGrid;
using test::rows;

class CanvasShapes : public ::testing::Test {
protected:
    CanvasShapes() {
        dc.Pen.Color = clWhite;
        dc.Brush.Color = clBlue;
    }

    MemoryDC dc{9, 7};
};

TEST_F(CanvasShapes, RectangleLeavesOutItsRightAndBottomEdges) {
    dc.Rectangle(1, 1, 6, 5);
    EXPECT_EQ(pixelGrid(dc.image()), rows({
                                         ".........",
                                         ".#####...",
                                         ".#BBB#...",
                                         ".#BBB#...",
                                         ".#####...",
                                         ".........",
                                         ".........",
                                     }));
}

TEST_F(CanvasShapes, RectangleWithoutPenFillsOnePixelLessEachWay) {
    dc.Pen.Style = psClear;
    dc.Rectangle(1, 1, 6, 5);
    EXPECT_EQ(pixelGrid(dc.image()), rows({
                                         ".........",
                                         ".BBBB....",
                                         ".BBBB....",
                                         ".BBBB....",
                                         ".........",
                                         ".........",
                                         ".........",
                                     }));
}

// An unframed button draws its rectangle one pixel outside the control all round.
TEST_F(CanvasShapes, RectangleJustOutsideTheImageFillsItWithoutAFrame) {
    dc.Rectangle(-1, -1, 10, 8);
    const std::string blue(9, 'B');
    EXPECT_EQ(pixelGrid(dc.image()), rows({blue.c_str(), blue.c_str(), blue.c_str(), blue.c_str(),
                                           blue.c_str(), blue.c_str(), blue.c_str()}));
}

TEST_F(CanvasShapes, RectangleWithAClearBrushIsOnlyItsFrame) {
    dc.FillRect({0, 0, 9, 7});
    dc.Brush.Style = bsClear;
    dc.Pen.Color = clRed;
    dc.Rectangle(6, 5, 2, 1); // corners in either order
    EXPECT_EQ(pixelGrid(dc.image()), rows({
                                         "BBBBBBBBB",
                                         "BBRRRRBBB",
                                         "BBRBBRBBB",
                                         "BBRBBRBBB",
                                         "BBRRRRBBB",
                                         "BBBBBBBBB",
                                         "BBBBBBBBB",
                                     }));
}

TEST_F(CanvasShapes, PolygonFramesWithThePenAndFillsWithTheBrush) {
    const QPoint corners[] = {{1, 1}, {7, 1}, {7, 5}, {1, 5}};
    dc.Polygon(corners);
    EXPECT_EQ(pixelGrid(dc.image()), rows({
                                         ".........",
                                         ".#######.",
                                         ".#BBBBB#.",
                                         ".#BBBBB#.",
                                         ".#BBBBB#.",
                                         ".#######.",
                                         ".........",
                                     }));
}

// Without a pen, the pixels whose centres lie inside are filled: the shape the
// waterfall's erasing polygon leaves.
TEST_F(CanvasShapes, PolygonWithoutPenFillsThePixelsWhoseCentresAreInside) {
    dc.Pen.Style = psClear;
    const QPoint triangle[] = {{0, 0}, {7, 0}, {0, 7}};
    dc.Polygon(triangle);
    EXPECT_EQ(pixelGrid(dc.image()), rows({
                                         "BBBBBB...",
                                         "BBBBB....",
                                         "BBBB.....",
                                         "BBB......",
                                         "BB.......",
                                         "B........",
                                         ".........",
                                     }));
}

// A square traced twice is crossed twice on every row: even-odd leaves it empty.
TEST_F(CanvasShapes, PolygonInsideIsEvenOdd) {
    dc.Pen.Style = psClear;
    const QPoint twice[] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}, {1, 1}, {5, 1}, {5, 5}, {1, 5}};
    dc.Polygon(twice);
    const QPoint nested[] = {{0, 0}, {9, 0}, {9, 7}, {0, 7}, {0, 0},
                             {3, 2}, {6, 2}, {6, 5}, {3, 5}, {3, 2}};
    dc.Brush.Color = clRed;
    dc.Polygon(nested);
    EXPECT_EQ(pixelGrid(dc.image()), rows({
                                         "RRRRRRRRR",
                                         "RRRRRRRRR",
                                         "RRR...RRR",
                                         "RRR...RRR",
                                         "RRR...RRR",
                                         "RRRRRRRRR",
                                         "RRRRRRRRR",
                                     }));
}

// Edges that cross swap their order between rows; a pen mode other than copy mixes the
// inside with the picture.
TEST_F(CanvasShapes, PolygonWhoseEdgesCrossFillsBothHalves) {
    dc.Pen.Style = psClear;
    const QPoint bowTie[] = {{0, 0}, {9, 7}, {9, 0}, {0, 7}};
    dc.Polygon(bowTie);
    dc.Brush.Color = clWhite;
    dc.Pen.Mode = pmXor;
    const QPoint band[] = {{0, 2}, {9, 2}, {9, 4}, {0, 4}};
    dc.Polygon(band);
    EXPECT_EQ(pixelGrid(dc.image()), rows({
                                         "B.......B",
                                         "BB.....BB",
                                         "YYY###YYY",
                                         "YYYYYYYYY",
                                         "BBB...BBB",
                                         "BB.....BB",
                                         "B.......B",
                                     }));
}

// A pixel is inside when an odd number of edges cross its row at or left of its centre,
// counted edge by edge; the fill carries each crossing from row to row instead.
bool insideByCount(std::span<const QPoint> points, int column, int row) {
    int crossings = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        QPoint a = points[i];
        QPoint b = points[(i + 1) % points.size()];
        if (a.y() > b.y()) {
            std::swap(a, b);
        }
        if (row < a.y() || row >= b.y()) {
            continue;
        }
        // Where the edge crosses row + 1/2, less one half, as a fraction over 2dy.
        const int64_t dx = b.x() - a.x();
        const int64_t dy = b.y() - a.y();
        const int64_t numerator = 2 * a.x() * dy + (2 * int64_t(row) + 1 - 2 * a.y()) * dx - dy;
        if (numerator <= 2 * dy * column) {
            ++crossings;
        }
    }
    return crossings % 2 == 1;
}

// A long jagged trace closed along the bottom, as the waterfall erases under its newest
// trace: steep and shallow edges start and end on every row, and a clip rectangle cuts
// edges that began above it.
TEST(CanvasPolygon, JaggedTraceFillsWhatACountOfCrossingsFills) {
    constexpr int width = 90;
    constexpr int height = 48;
    std::vector<QPoint> trace;
    uint32_t seed = 12345;
    for (int x = 0; x < width; x += 1 + x % 3) {
        seed = seed * 1103515245u + 12345u;
        trace.emplace_back(x, int(seed >> 16) % height);
    }
    trace.emplace_back(width - 1, height);
    trace.emplace_back(-1, height);
    trace.emplace_back(-1, trace.front().y());
    for (const Rect clip : {Rect{0, 0, width, height}, Rect{7, 19, 61, 40}}) {
        SCOPED_TRACE(clip.Top);
        MemoryDC dc(width, height);
        dc.Pen.Style = psClear;
        dc.Brush.Color = clWhite;
        dc.SetClipRect(clip);
        dc.Polygon(trace);
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool filled = clip.contains(x, y) && insideByCount(trace, x, y);
                wrong += (dc.Pixel(x, y) == clWhite) != filled;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(CanvasShapes, FillRectAndPixelsKeepToTheClipRectangle) {
    dc.SetClipRect({2, 1, 5, 3});
    EXPECT_EQ(dc.ClipRect(), (Rect{2, 1, 5, 3}));
    dc.FillRect({0, 0, 9, 7});
    dc.SetPixel(1, 1, clRed);
    dc.SetPixel(4, 2, clRed);
    EXPECT_EQ(dc.Pixel(4, 2), clRed);
    EXPECT_EQ(dc.Pixel(1, 1), Canvas::invalidPixel);
    dc.ResetClipRect();
    EXPECT_EQ(dc.Pixel(1, 1), clBlack);
    EXPECT_EQ(dc.Pixel(9, 0), Canvas::invalidPixel);
    EXPECT_EQ(dc.Pixel(0, -1), Canvas::invalidPixel);
    dc.SetPixel(-1, 0, clRed);
    EXPECT_EQ(pixelGrid(dc.image()), rows({
                                         ".........",
                                         "..BBB....",
                                         "..BBR....",
                                         ".........",
                                         ".........",
                                         ".........",
                                         ".........",
                                     }));
}

// A run of pixels sets what SetPixel would set at each of its points, inside the clip
// only: runs across each edge of the clip and of the picture, backwards and diagonal.
TEST_F(CanvasShapes, PixelRunSetsWhatEachPixelWould) {
    struct Run {
        int x, y, dx, dy, count;
    };
    const Run runs[] = {{1, 2, 0, 4, 3}, {-3, 1, 4, 0, 4}, {8, 6, -2, -1, 6}, {0, 0, 1, 1, 9},
                        {4, 3, 0, 0, 2}, {2, -2, 3, 2, 4}, {6, 2, 0, 1, 0}};
    for (const bool clipped : {false, true}) {
        for (const Run& run : runs) {
            MemoryDC each(9, 7);
            MemoryDC together(9, 7);
            if (clipped) {
                each.SetClipRect({2, 1, 7, 6});
                together.SetClipRect({2, 1, 7, 6});
            }
            for (int i = 0; i < run.count; ++i) {
                each.SetPixel(run.x + i * run.dx, run.y + i * run.dy, clRed);
            }
            together.SetPixels(run.x, run.y, run.dx, run.dy, run.count, clRed);
            EXPECT_EQ(pixelGrid(together.image()), pixelGrid(each.image()))
                << "run from " << run.x << "," << run.y << " by " << run.dx << "," << run.dy << " x"
                << run.count << (clipped ? " clipped" : "");
        }
    }
}

TEST_F(CanvasShapes, ClearBrushFillsNothing) {
    dc.Brush.Style = bsClear;
    dc.FillRect({0, 0, 9, 7});
    EXPECT_EQ(pixelGrid(dc.image()), pixelGrid(MemoryDC(9, 7).image()));
}

} // namespace
} // namespace ui
