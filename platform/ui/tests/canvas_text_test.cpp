/*
 * Tests the canvas's text drawing and measuring. SetUp installs a test font made of fixed cells,
 * so widths, heights and pixels can be checked cell by cell: the metrics, the measured width the
 * canvas keeps, and the brush filling each cell from its top left. A separate test compares the
 * canvas with QPainter's own text drawing in a real face, for both pixels and advance.
 */
#include "platform/ui/font.h"
#include "platform/ui/memory_dc.h"
#include "platform/ui/testing/pixel_grid.h"
#include "platform/ui/testing/text_rows.h"
#include "test_font.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace ui {
namespace {

using test::pixelGrid;
using test::rows;

class CanvasText : public ::testing::Test {
protected:
    void SetUp() override {
        // If the test font cannot be installed, the assertion ends the test here and its body is
        // skipped.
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
    // A negative font height must give the same text height as the positive one.
    dc.Font.Height = -test::testFontCellHeight;
    EXPECT_EQ(dc.TextHeight("A"), test::testFontCellHeight);
}

// The canvas keeps the last width it measured: another text or another face is measured anew.
TEST_F(CanvasText, AWidthIsMeasuredAgainForAnotherTextOrFace) {
    // Measuring "Ai" first and then "AiA" shows that a width kept from the first text is not
    // reused for the second.
    EXPECT_EQ(dc.TextWidth("Ai"), 2 * test::testFontCellWidth);
    EXPECT_EQ(dc.TextWidth("AiA"), 3 * test::testFontCellWidth);
    dc.Font.Name = QStringLiteral("DejaVu Sans");
    dc.Font.Height = 30;
    // The expected width comes straight from Qt's metrics of the same face, so the check does not
    // depend on the test font.
    const int largerWidth = QFontMetrics(toQFont(dc.Font)).horizontalAdvance("AiA");
    ASSERT_GT(largerWidth, 3 * test::testFontCellWidth);
    EXPECT_EQ(dc.TextWidth("AiA"), largerWidth);
    dc.TextOut(0, 0, "AiA");
    // TextOut advances the pen along x by the text's width and leaves y where it was.
    EXPECT_EQ(dc.PenPos(), QPoint(largerWidth, 0));
    dc.Font.Name = test::testFontName;
    dc.Font.Height = test::testFontCellHeight;
    // After going back to the test font, the pen must move by three cells, not by the larger
    // face's width kept from before.
    dc.TextOut(0, 0, "AiA");
    EXPECT_EQ(dc.PenPos(), QPoint(3 * test::testFontCellWidth, 0));
}

TEST_F(CanvasText, SolidBrushFillsTheCellAnchoredAtItsTopLeft) {
    dc.Brush.Color = clBlue;
    // The text's y is the top of its cells, not a baseline. Rows 3 to 10 are filled, the blue
    // brush covers each whole cell, and the glyph pixels are red on top.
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
    // Starting at x = -1 cuts off the first column of the first cell. With a clear brush only
    // glyph pixels replace the white fill.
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

// The canvas draws a text from its kept shape: the pixels and the advance must be those of
// the painter's own text drawing in the same face, for readouts' captions of every kind, and
// again when the same text is drawn a second time in another colour.
TEST(CanvasTextShape, DrawsAndMeasuresAsThePainterDoes) {
    // The texts include Cyrillic units, digit grouping, leading and trailing spaces, a tab, a
    // newline, ligature-prone letters and symbols outside Latin.
    const char* const texts[] = {"As= -73.5 дБ", "Fs = 12 345,678", "dF=    250 Гц",
                                 "  lead",       "trail  ",         "a\tb",
                                 "x\ny",         "fi ffl WAV",      "→ ‰"};
    ui::Font font;
    font.Name = QStringLiteral("DejaVu Sans");
    font.Height = -11;
    for (const char* utf8 : texts) {
        SCOPED_TRACE(utf8);
        const QString text = QString::fromUtf8(utf8);
        MemoryDC dc{160, 20};
        dc.Brush.Color = clBlack;
        dc.FillRect({0, 0, 160, 20});
        dc.Font = font;
        const QFont face = toQFont(font);
        const QFontMetrics metrics(face);
        EXPECT_EQ(dc.TextWidth(text), metrics.horizontalAdvance(text));
        QImage expected(dc.image().size(), QImage::Format_RGB32);
        // On the second pass lime is drawn over the red text already there, so the expected image
        // is drawn red first and then in the new colour.
        for (const TColor colour : {clRed, clLime}) {
            dc.Brush.Style = bsClear;
            dc.Font.Color = colour;
            dc.TextOut(3, 4, text);
            EXPECT_EQ(dc.PenPos(), QPoint(3 + metrics.horizontalAdvance(text), 4));
            expected.fill(Qt::black);
            {
                QPainter painter(&expected);
                // Antialiasing is turned off for the expected image, so the canvas's text must
                // match it pixel for pixel.
                painter.setRenderHint(QPainter::TextAntialiasing, false);
                painter.setFont(face);
                painter.setPen(toQColor(clRed));
                // QPainter places text on its baseline, so ascent is added to match TextOut's
                // top-anchored y.
                painter.drawText(QPoint(3, 4 + metrics.ascent()), text);
                if (colour != clRed) {
                    painter.setPen(toQColor(colour));
                    painter.drawText(QPoint(3, 4 + metrics.ascent()), text);
                }
            }
            // The image is compared only after flush().
            dc.flush();
            EXPECT_EQ(dc.image(), expected);
        }
    }
}

} // namespace
} // namespace ui
