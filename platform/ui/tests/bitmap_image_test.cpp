/*
 * Tests of BitmapList, which holds pictures of one size by index, and of the controls that show
 * them. BitmapImage draws the indexed picture of its list. BitmapLamp takes its off and on
 * pictures from the program's resources, which ResourceBitmapOverride replaces here. The fixture
 * places each control on a shown 100 by 100 form painted black, and shown grabs the control as the
 * window system paints it, so every pixel not covered by a picture reads as the parent's black.
 */
#include "platform/ui/bitmap_image.h"
#include "platform/ui/resource_bitmaps.h"

#include "platform/ui/testing/pixel_grid.h"
#include "platform/ui/testing/ui_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ui {
namespace {

// A solid RGB32 picture in one colour, so whole pixels can be compared through toQRgb.
QImage filled(int width, int height, TColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(toQRgb(color));
    return image;
}

// What the image shows on the screen, painted as the window system asks for it.
QImage shown(Control& control) {
    return control.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

class BitmapImages : public ::testing::Test {
protected:
    BitmapImages() : form_(shownForm(100, 100)) { form_->SetColor(clBlack); }

    template <typename ImageType>
    ImageType& place(int width, int height) {
        // The form is given as owner and made parent, and Loaded runs after the bounds are set;
        // the test keeps only a reference.
        auto* image = new ImageType(form_.get());
        image->SetParent(form_.get());
        image->SetBounds(10, 10, width, height);
        image->Loaded();
        return *image;
    }

    std::unique_ptr<Form> form_;
};

TEST(BitmapList, HoldsPicturesOfOneSizeByIndex) {
    BitmapList list;
    EXPECT_TRUE(list.Size().isEmpty());
    list.Add(filled(3, 2, clRed));
    list.Add(filled(3, 2, clLime));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Size(), QSize(3, 2));
    EXPECT_EQ(list.Bitmap(1).pixel(2, 1), toQRgb(clLime));
    // An index past the end or below zero gives a null image and does not throw.
    EXPECT_TRUE(list.Bitmap(2).isNull());
    EXPECT_TRUE(list.Bitmap(-1).isNull());
    // The first picture fixes the size. A picture of another size or a null image throws and
    // leaves the count at 2, until Clear lets a new size in.
    EXPECT_THROW(list.Add(filled(2, 3, clRed)), std::invalid_argument);
    EXPECT_THROW(list.Add(QImage()), std::invalid_argument);
    EXPECT_EQ(list.Count(), 2);
    list.Clear();
    list.Add(filled(2, 3, clRed));
    EXPECT_EQ(list.Size(), QSize(2, 3));
}

TEST_F(BitmapImages, ShowTheIndexedPictureAtTheTopLeftOnTheParentsColour) {
    BitmapList list;
    list.Add(filled(2, 2, clRed));
    list.Add(filled(2, 2, clLime));
    auto& image = place<BitmapImage>(3, 3);
    image.SetBitmaps(&list);
    // The 2 by 2 picture fills the top left of the 3 by 3 control, and the right column and bottom
    // row keep the parent's black.
    EXPECT_EQ(test::pixelGrid(shown(image)), "RR.\nRR.\n...\n");
    image.SetBitmapIndex(1);
    EXPECT_EQ(test::pixelGrid(shown(image)), "GG.\nGG.\n...\n");
    image.SetBitmapIndex(2);
    // Index 2 is past the two pictures, so nothing is drawn over the parent.
    EXPECT_EQ(test::pixelGrid(shown(image)), "...\n...\n...\n");
}

TEST_F(BitmapImages, FollowTheirListAndForgetItWhenItGoes) {
    auto list = std::make_unique<BitmapList>();
    auto& image = place<BitmapImage>(2, 1);
    image.SetBitmaps(list.get());
    EXPECT_EQ(test::pixelGrid(shown(image)), "..\n");
    list->Add(filled(1, 1, clBlue));
    // A picture added to the list after SetBitmaps shows without setting the list again.
    EXPECT_EQ(test::pixelGrid(shown(image)), "B.\n");
    list.reset();
    // Destroying the list clears the image's pointer to it, so the repaint draws no picture.
    EXPECT_EQ(image.Bitmaps(), nullptr);
    image.Repaint();
    EXPECT_EQ(test::pixelGrid(shown(image)), "..\n");
}

TEST_F(BitmapImages, ALampShowsTheProgramsOffAndOnPictures) {
    ResourceBitmapOverride off("LED_OFF", filled(BitmapLamp::kSize, BitmapLamp::kSize, clMaroon));
    ResourceBitmapOverride on("LED_ON", filled(BitmapLamp::kSize, BitmapLamp::kSize, clYellow));
    auto* lamp = new BitmapLamp(form_.get());
    lamp->SetParent(form_.get());
    lamp->Loaded();
    // The lamp takes its 14 by 14 size from its pictures.
    EXPECT_EQ(QSize(lamp->Width(), lamp->Height()), QSize(14, 14));
    EXPECT_FALSE(lamp->On());
    EXPECT_EQ(shown(*lamp).pixel(13, 13), toQRgb(clMaroon));
    lamp->SetOn(true);
    // On shows index 1, the on picture, and off shows index 0.
    EXPECT_EQ(lamp->BitmapIndex(), 1);
    EXPECT_EQ(shown(*lamp).pixel(0, 0), toQRgb(clYellow));
}

TEST_F(BitmapImages, ALampRefusesMissingOrMisfitPictures) {
    ResourceBitmapOverride on("LED_ON", filled(BitmapLamp::kSize, BitmapLamp::kSize, clYellow));
    {
        // An empty picture counts as missing. The inner scope ends this override before a second
        // LED_OFF override is made.
        ResourceBitmapOverride off("LED_OFF", QImage());
        EXPECT_THROW(BitmapLamp{nullptr}, ResourceNotFound);
    }
    ResourceBitmapOverride off("LED_OFF", filled(16, 16, clMaroon));
    // A 16 by 16 picture, unlike the 14 by 14 the lamp takes, is refused.
    EXPECT_THROW(BitmapLamp{nullptr}, std::invalid_argument);
}

} // namespace
} // namespace ui
