// The stand-in pictures must be exactly what they promise, and give the system's own
// back when they go.
#include "display/testing/synthetic_pictures.h"
#include "platform/ui/resource_bitmaps.h"

#include <gtest/gtest.h>

namespace {

using synthetic::SyntheticPictures;

// Compares only the low 24 bits of each pixel and of the colour, so alpha never matters; an image
// with no pixels counts as uniform.
bool isUniform(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFFu) != (colour & 0xFFFFFFu)) {
                return false;
            }
        }
    }
    return true;
}

TEST(SyntheticPicturesTest, StandsInForEveryProgramBitmapAtItsSizeWhileItLives) {
    // Read before SyntheticPictures exists, so the last check can show that the program's own
    // meter face returns once the object is gone.
    const QImage programsFace = ui::resourceBitmap("LEVEL");
    {
        const SyntheticPictures pictures;
        const struct {
            const char* name;
            QSize size;
            QRgb colour;
        } expected[] = {
            {"LEVEL", {129, 53}, SyntheticPictures::meterFace},
            {"LED_ON", {14, 14}, SyntheticPictures::lampOn},
            {"LED_OFF", {14, 14}, SyntheticPictures::lampOff},
            {"VL256_1BACK", {65, 65}, SyntheticPictures::knob},
            {"VL256_2BACK", {65, 65}, SyntheticPictures::knob},
            {"VL256PP", {13, 13}, SyntheticPictures::dimple},
        };
        // While pictures lives, resourceBitmap must answer each name with a single-colour image of
        // the listed size.
        for (const auto& bitmap : expected) {
            const QImage image = ui::resourceBitmap(bitmap.name);
            EXPECT_EQ(image.size(), bitmap.size) << bitmap.name;
            EXPECT_TRUE(isUniform(image, bitmap.colour)) << bitmap.name;
        }
    }
    // The braces above end the pictures' life before this comparison.
    EXPECT_EQ(ui::resourceBitmap("LEVEL"), programsFace);
}

} // namespace
