/*
 * Checks that colour values keep the blue-green-red integer layout of stored settings, convert
 * both ways to Qt colours with the components put in Qt's order, and resolve from system colours
 * to plain ones before bit masking or filling.
 */
#include "platform/ui/color.h"
#include "platform/ui/memory_dc.h"

#include <QColor>
#include <gtest/gtest.h>

namespace ui {
namespace {

// Settings files of existing posts hold colours as these integers.
TEST(Color, StoredIntegersAreBlueGreenRed) {
    // 65280 is 0x00FF00, so green sits in the middle byte; 15780518 is 0xF0CAA6, so blue 0xF0 is
    // the high byte and red 0xA6 the low one.
    EXPECT_EQ(TColor(65280), clLime);
    EXPECT_EQ(TColor(15780518), clSkyBlue);
    EXPECT_EQ(clRed.value, 0x0000FFu);
    EXPECT_EQ(TColor::fromRgb(0x12, 0x34, 0x56).value, 0x563412u);
    EXPECT_EQ(clSkyBlue.red(), 0xA6);
    EXPECT_EQ(clSkyBlue.green(), 0xCA);
    EXPECT_EQ(clSkyBlue.blue(), 0xF0);
}

TEST(Color, QtSeesTheSameColour) {
    EXPECT_EQ(toQColor(clRed), QColor(Qt::red));
    EXPECT_EQ(toQColor(clBlue), QColor(Qt::blue));
    EXPECT_EQ(toQRgb(clSkyBlue), qRgb(0xA6, 0xCA, 0xF0));
    EXPECT_EQ(fromQColor(QColor(0x12, 0x34, 0x56)), TColor(0x563412));
    // The alpha of a QRgb is dropped, so a zero alpha still gives the opaque colour.
    EXPECT_EQ(fromQRgb(qRgba(0x12, 0x34, 0x56, 0x00)), TColor(0x563412));
}

TEST(Color, SystemColoursResolveBeforeMaskingAndDrawing) {
    EXPECT_TRUE(clBtnFace.isSystemColor());
    EXPECT_FALSE(clWhite.isSystemColor());
    const TColor face = ColorToRGB(clBtnFace);
    EXPECT_FALSE(face.isSystemColor());
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(clGray), clGray);
    // A disabled button's face: each component's top bit cleared.
    EXPECT_EQ(TColor(ColorToRGB(clBtnFace).value & 0x7F7F7F),
              TColor::fromRgb(face.red() & 0x7F, face.green() & 0x7F, face.blue() & 0x7F));
    // A value carrying the system flag with this index still resolves, to black, and is not left
    // as a system colour.
    EXPECT_EQ(ColorToRGB(TColor(TColor::systemColorFlag | 0x999)), clBlack);

    MemoryDC dc(1, 1);
    dc.Brush.Color = clBtnFace;
    dc.FillRect({0, 0, 1, 1});
    // A fill with a system colour resolves it first, so the pixel equals the resolved face.
    EXPECT_EQ(dc.Pixel(0, 0), face);
}

} // namespace
} // namespace ui
