#include "platform/ui/memory_dc.h"
#include "platform/ui/testing/pixel_grid.h"
#include "platform/ui/testing/text_rows.h"
#include "test_font.h"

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
