/*
 * Checks TSmImage, a control that draws a picture onto its surface at given offsets, centred or
 * stretched, can size itself to the picture, and marks itself opaque while the picture covers it.
 * Each test picture comes from coordinatePicture, whose pixel colours give their own position.
 * That way each surface pixel can be traced to the picture pixel that should be there. Pixels the
 * picture does not reach must stay kUntouched.
 */
#include "display/sm_image.h"

#include <gtest/gtest.h>

namespace display {
namespace {

// The colour of surface pixels no picture reached. coordinatePicture never yields it, because its
// blue is always 0x80 and its red and green start at 0x10.
constexpr QRgb kUntouched = qRgb(0, 0, 0);

// A picture whose every pixel tells where it came from: red is x, green is y.
QImage coordinatePicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb(0x10 + x, 0x10 + y, 0x80));
        }
    }
    return image;
}

class TSmImageTest : public ::testing::Test {
protected:
    TSmImageTest() { image.Loaded(); }
    TSmImage image{nullptr};
};

// Where the picture lands for each way of placing it: its top left and the size it is
// drawn at. Stretch wins over Center, Center over the offsets; halves truncate toward
// zero, so a picture wider than the control is cropped evenly.
struct Placement {
    const char* name;
    bool stretch, center;
    int picLeft, picTop;
    QSize control, picture;
    QPoint at;
    QSize drawn;
};

TEST_F(TSmImageTest, DrawsThePictureWhereItsPlacementSaysAndNothingElse) {
    const Placement cases[] = {
        {"offsets", false, false, 3, 2, {12, 10}, {4, 3}, {3, 2}, {4, 3}},
        {"negative offsets", false, false, -2, -1, {12, 10}, {4, 3}, {-2, -1}, {4, 3}},
        {"centred", false, true, 3, 2, {12, 10}, {4, 3}, {4, 3}, {4, 3}},
        {"centred, odd margin", false, true, 0, 0, {12, 10}, {5, 4}, {3, 3}, {5, 4}},
        {"centred, wider", false, true, 0, 0, {6, 4}, {10, 2}, {-2, 1}, {10, 2}},
        {"centred, one wider", false, true, 0, 0, {6, 4}, {7, 4}, {0, 0}, {7, 4}},
        {"stretched", true, true, 3, 2, {8, 6}, {4, 3}, {0, 0}, {8, 6}},
    };
    for (const Placement& placement : cases) {
        SCOPED_TRACE(placement.name);
        TSmImage control(nullptr);
        control.SetBounds(0, 0, placement.control.width(), placement.control.height());
        control.Loaded();
        control.SetStretch(placement.stretch);
        control.SetCenter(placement.center);
        control.SetPicLeft(placement.picLeft);
        control.SetPicTop(placement.picTop);
        const QImage picture =
            coordinatePicture(placement.picture.width(), placement.picture.height());
        control.Picture().Assign(picture);
        control.UpToDate();

        const QImage& shown = control.Surface();
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                // Maps a surface pixel back to the picture by scaling. Unstretched this just
                // removes the offset; stretched from 4 by 3 to 8 by 6, each picture pixel covers a
                // 2 by 2 block. The picture is read only for pixels inside, because the
                // conditional evaluates only the branch it picks.
                const int px = (x - placement.at.x()) * picture.width() / placement.drawn.width();
                const int py = (y - placement.at.y()) * picture.height() / placement.drawn.height();
                const bool inside = x >= placement.at.x() && y >= placement.at.y() &&
                                    x < placement.at.x() + placement.drawn.width() &&
                                    y < placement.at.y() + placement.drawn.height();
                ASSERT_EQ(shown.pixel(x, y), inside ? picture.pixel(px, py) : kUntouched)
                    << "at " << x << "," << y;
            }
        }
    }
}

TEST_F(TSmImageTest, AutoSizeTakesThePicturesSizeAndTheControlBecomesOpaque) {
    image.SetBounds(7, 9, 30, 30);
    image.SetAutoSize(true);
    // AutoSize with an empty picture leaves the bounds as they are, and the control is not opaque.
    EXPECT_EQ(QSize(image.Width(), image.Height()), QSize(30, 30)) << "an empty picture";
    EXPECT_EQ(image.ControlStyle() & ui::csOpaque, 0u);

    image.Picture().Assign(coordinatePicture(20, 214));
    // The 20 by 214 picture gives the control its size, but the position stays at (7, 9).
    EXPECT_EQ(QRect(image.Left(), image.Top(), image.Width(), image.Height()),
              QRect(7, 9, 20, 214));
    EXPECT_NE(image.ControlStyle() & ui::csOpaque, 0u);
}

TEST_F(TSmImageTest, OpaqueOnlyWhileThePictureCoversTheControl) {
    image.SetBounds(0, 0, 20, 10);
    const struct {
        QSize picture;
        bool opaque;
    } cases[] = {
        {{20, 10}, true}, {{19, 10}, false}, {{30, 30}, true}, {{20, 9}, false}, {{}, false}};
    for (const auto& c : cases) {
        image.Picture().Assign(c.picture.isEmpty()
                                   ? QImage()
                                   : coordinatePicture(c.picture.width(), c.picture.height()));
        EXPECT_EQ((image.ControlStyle() & ui::csOpaque) != 0, c.opaque)
            << c.picture.width() << "x" << c.picture.height();
    }
    EXPECT_NE(image.ControlStyle() & ui::csReplicatable, 0u);
}

TEST_F(TSmImageTest, AnOffsetThatChangesRedrawsAtOnceAndLeavesThePastPictureBehind) {
    image.SetBounds(0, 0, 6, 1);
    image.Picture().Assign(coordinatePicture(2, 1));
    image.SetPicLeft(1);
    // Each SetPicLeft redraws at once, with no UpToDate call, and the surface is not cleared
    // first, so pixel 2 keeps the second pixel drawn at offset 1.
    image.SetPicLeft(3);
    const QImage& shown = image.Surface();
    // The picture at 1 stays where the picture at 3 does not cover it.
    EXPECT_EQ(shown.pixel(0, 0), kUntouched);
    EXPECT_EQ(shown.pixel(1, 0), qRgb(0x10, 0x10, 0x80));
    EXPECT_EQ(shown.pixel(2, 0), qRgb(0x11, 0x10, 0x80));
    EXPECT_EQ(shown.pixel(3, 0), qRgb(0x10, 0x10, 0x80));
    EXPECT_EQ(shown.pixel(4, 0), qRgb(0x11, 0x10, 0x80));
    EXPECT_EQ(shown.pixel(5, 0), kUntouched);
}

} // namespace
} // namespace display
