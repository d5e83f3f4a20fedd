#include "platform/ui/font.h"
#include "platform/ui/memory_dc.h"
#include "platform/ui/testing/pixel_grid.h"
#include "platform/ui/testing/text_rows.h"
#include "test_font.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace ui {
namespace {

using test::pixelGrid;
using test::rows;

class CanvasText : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::installTestFont());
        dc.Font.Name = test::testFontName;
        dc.Font.Height = test::testFontCellHeight;
        dc.Font.Color = clRed;
    }

    MemoryDC dc{12, 12};
};

TEST_F(CanvasText, MetricsAreThoseOfTheCell) {
    EXPECT_EQ(dc.TextWidth("AiA"), 3 * test::testFontCellWidth);
    EXPECT_EQ(dc.TextHeight("A"), test::testFontCellHeight);
    dc.Font.Height = -test::testFontCellHeight;
    EXPECT_EQ(dc.TextHeight("A"), test::testFontCellHeight);
}

// The canvas keeps the last width it measured: another text or another face is measured anew.
TEST_F(CanvasText, AWidthIsMeasuredAgainForAnotherTextOrFace) {
    EXPECT_EQ(dc.TextWidth("Ai"), 2 * test::testFontCellWidth);
    EXPECT_EQ(dc.TextWidth("AiA"), 3 * test::testFontCellWidth);
    dc.Font.Name = QStringLiteral("DejaVu Sans");
    dc.Font.Height = 30;
    const int largerWidth = QFontMetrics(toQFont(dc.Font)).horizontalAdvance("AiA");
    ASSERT_GT(largerWidth, 3 * test::testFontCellWidth);
    EXPECT_EQ(dc.TextWidth("AiA"), largerWidth);
    dc.TextOut(0, 0, "AiA");
    EXPECT_EQ(dc.PenPos(), QPoint(largerWidth, 0));
    dc.Font.Name = test::testFontName;
    dc.Font.Height = test::testFontCellHeight;
    dc.TextOut(0, 0, "AiA");
    EXPECT_EQ(dc.PenPos(), QPoint(3 * test::testFontCellWidth, 0));
}

TEST_F(CanvasText, SolidBrushFillsTheCellAnchoredAtItsTopLeft) {
    dc.Brush.Color = clBlue;
    dc.TextOut(2, 3, "Ai");
    EXPECT_EQ(dc.PenPos(), QPoint(2 + 2 * test::testFontCellWidth, 3));
    EXPECT_EQ(pixelGrid(dc.image()), rows({
                                         "............",
                                         "............",
                                         "............",
                                         "..RRRBBRBB..",
                                         "..RRRBBRBB..",
                                         "..RRRBBRBB..",
                                         "..RRRBBRBB..",
                                         "..RRRBBRBB..",
                                         "..RRRBBRBB..",
                                         "..RRRBBBBB..",
                                         "..RRRBBBBB..",
                                         "............",
                                     }));
}

TEST_F(CanvasText, ClearBrushLeavesTheBackground) {
    dc.FillRect({0, 0, 12, 12});
    dc.Brush.Style = bsClear;
    dc.TextOut(-1, 5, "iA");
    EXPECT_EQ(pixelGrid(dc.image()), rows({
                                         "############",
                                         "############",
                                         "############",
                                         "############",
                                         "############",
                                         "R##RRR######",
                                         "R##RRR######",
                                         "R##RRR######",
                                         "R##RRR######",
                                         "R##RRR######",
                                         "R##RRR######",
                                         "###RRR######",
                                     }));
}

} // namespace
} // namespace ui
