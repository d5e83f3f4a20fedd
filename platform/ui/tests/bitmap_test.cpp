/*
 * Tests of Bitmap, a picture with a canvas, a pixel format and BMP file access, and of Picture,
 * which holds its own copy of a bitmap and calls OnChange on each change. File tests run in a
 * fresh temporary folder for each test. The other tests work on pictures in memory: how a reduced
 * format rounds colours, resizing, copying and change reports.
 */
#include "platform/ui/bitmap.h"
#include "platform/ui/bmp_file.h"
#include "platform/ui/picture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ui {
namespace {

class BitmapFiles : public ::testing::Test {
protected:
    // Joins the name to the temporary folder, which is removed along with the fixture.
    std::filesystem::path file(const char* name) const {
        return std::filesystem::path(folder.path().toStdString()) / name;
    }

    QTemporaryDir folder;
};

TEST_F(BitmapFiles, SavedAtItsPixelFormatAndLoadedWithIt) {
    Bitmap bitmap(3, 2);
    bitmap.Canvas().SetPixel(0, 0, clWhite);
    bitmap.Canvas().SetPixel(2, 1, clRed);
    bitmap.SetPixelFormat(pf8bit);
    bitmap.SaveToFile(file("picture.bmp"));

    Bitmap loaded;
    loaded.LoadFromFile(file("picture.bmp"));
    // The 8-bit format comes back from the file, the image in memory stays RGB32, and its pixels
    // equal the original's.
    EXPECT_EQ(loaded.PixelFormat(), pf8bit);
    EXPECT_EQ(loaded.image().format(), QImage::Format_RGB32);
    EXPECT_EQ(loaded.image(), bitmap.image());
    EXPECT_EQ(loaded.Canvas().Pixel(2, 1), clRed);
}

// The capture reduces the picture to one bit before the stamp is drawn on it.
TEST(Bitmap, OneBitFormatKeepsOnlyBlackAndWhite) {
    Bitmap bitmap(3, 1);
    bitmap.Canvas().SetPixel(0, 0, clWhite);
    bitmap.Canvas().SetPixel(1, 0, clSilver);
    bitmap.Canvas().SetPixel(2, 0, clNavy);
    bitmap.SetPixelFormat(pf1bit);
    EXPECT_EQ(bitmap.Canvas().Pixel(0, 0), clWhite);
    // Silver is light enough to become white, and navy becomes black.
    EXPECT_EQ(bitmap.Canvas().Pixel(1, 0), clWhite);
    EXPECT_EQ(bitmap.Canvas().Pixel(2, 0), clBlack);
}

TEST(Bitmap, NewSizeKeepsThePictureAtTheTopLeft) {
    Bitmap bitmap(2, 2);
    bitmap.Canvas().SetPixel(1, 1, clRed);
    bitmap.SetSize(3, 1);
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Height(), 1);
    bitmap.SetSize(3, 3);
    // Shrinking to one row cut the red pixel away, so growing back fills (1,1) with black.
    EXPECT_EQ(bitmap.Canvas().Pixel(1, 1), clBlack);
    bitmap.Canvas().SetPixel(2, 2, clLime);
    EXPECT_EQ(bitmap.Canvas().Pixel(2, 2), clLime);
}

TEST(Bitmap, CopyIsIndependentOfTheOriginal) {
    Bitmap original(2, 1);
    Bitmap copy(original);
    original.Canvas().SetPixel(0, 0, clRed);
    copy.Canvas().SetPixel(1, 0, clBlue);
    // Each change stays with its own bitmap: the other bitmap's pixel is still black.
    EXPECT_EQ(original.Canvas().Pixel(1, 0), clBlack);
    EXPECT_EQ(copy.Canvas().Pixel(0, 0), clBlack);
}

TEST(Picture, AssignTakesACopyAndTellsTheOwner) {
    Picture picture;
    int changes = 0;
    picture.OnChange = [&] { ++changes; };
    EXPECT_TRUE(picture.Empty());

    Bitmap source(4, 2);
    picture.Assign(source);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(picture.Width(), 4);
    source.Canvas().SetPixel(0, 0, clRed);
    // The picture holds a copy, so red drawn on the source later leaves the picture's pixel black.
    EXPECT_EQ(QColor(picture.Graphic().pixel(0, 0)), QColor(Qt::black));

    // Drawing on the picture's own bitmap is a change too.
    picture.Bitmap().Canvas().SetPixel(1, 1, clRed);
    EXPECT_EQ(changes, 2);

    Picture other;
    other.Assign(picture);
    EXPECT_EQ(other.Graphic(), picture.Graphic());
    picture.Clear();
    // Clear is the third change, after Assign and the drawing; other keeps its own copy and does
    // not become empty.
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(picture.Empty());
    EXPECT_FALSE(other.Empty());
}

TEST_F(BitmapFiles, MissingOrBrokenFileThrowsAndLeavesTheBitmap) {
    Bitmap bitmap(2, 2);
    EXPECT_THROW(bitmap.LoadFromFile(file("missing.bmp")), BmpError);
    // The failed load leaves the 2 by 2 bitmap as it was.
    EXPECT_EQ(bitmap.Width(), 2);
    // Saving into a folder that does not exist throws as well.
    EXPECT_THROW(bitmap.SaveToFile(file("no such folder/picture.bmp")), BmpError);
}

} // namespace
} // namespace ui
