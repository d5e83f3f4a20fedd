/*
 * Tests the lookup of the program's named bitmaps and the scoped overrides that replace them.
 * resourceBitmap is checked for each listed name's size and 8-bit indexed format, for matching
 * names without regard to case, and for throwing ui::ResourceNotFound carrying the name it was
 * given. The ResourceBitmapOverride tests check that overrides nest with the innermost winning,
 * that each one's end brings back what was there before, that one can add a name the program
 * lacks, and that a null image makes a name unfound while it lives.
 */
#include "platform/ui/resource_bitmaps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ui::resourceBitmap;
using ui::ResourceBitmapOverride;

// Builds a solid RGB32 image of one colour, so a bitmap returned under an override can be compared
// with an equal, freshly made image.
QImage plain(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Pairs a bitmap name with the size the program's layouts expect of it.
struct ProgramBitmap {
    const char* name;
    QSize size;
};

// The sizes the controls and windows are laid out for.
constexpr ProgramBitmap programBitmaps[] = {
    {"LEVEL", {129, 53}},        {"LED_ON", {14, 14}},        {"LED_OFF", {14, 14}},
    {"VL256_1BACK", {65, 65}},   {"VL256_2BACK", {65, 65}},   {"VL256PP", {13, 13}},
    {"VSETKA_LOG2", {20, 578}},  {"VSETKA_LOG3", {20, 1156}}, {"VSETKA_LINE2", {20, 218}},
    {"VSETKA_LINE3", {20, 436}}, {"H_SETKA11", {900, 10}},    {"H_SETKA31", {1000, 10}},
    {"H_SETKA41", {880, 10}},    {"H_SETKA51", {960, 10}},    {"POINTER_LEFT", {13, 7}},
    {"POINTER_MIDDLE", {13, 7}}, {"POINTER_RIGHT", {13, 7}},  {"KEY_UP", {25, 21}},
    {"KEY_DOWN", {25, 21}},      {"ENTER_UP", {70, 22}},      {"ENTER_DOWN", {70, 22}},
    {"START_UP", {70, 22}},      {"START_DOWN", {70, 22}},    {"RECORD_UP", {70, 22}},
    {"RECORD_DOWN", {70, 22}},   {"FLAG0", {60, 40}},         {"FLAG1", {60, 40}},
    {"FLAG5", {60, 40}},
};

// Every entry must come back at its listed size, as an 8-bit indexed image with at most 256
// palette entries; the name is streamed into each failure so the failing bitmap is identified.
TEST(ResourceBitmapTest, GivesEveryProgramBitmapAtItsSizeIn256Colours) {
    for (const ProgramBitmap& bitmap : programBitmaps) {
        const QImage image = resourceBitmap(bitmap.name);
        EXPECT_EQ(image.size(), bitmap.size) << bitmap.name;
        EXPECT_EQ(image.format(), QImage::Format_Indexed8) << bitmap.name;
        EXPECT_LE(image.colorCount(), 256) << bitmap.name;
    }
}

// The whole images are compared, so the lower-case and mixed-case spellings must give the very
// same picture as the upper-case one.
TEST(ResourceBitmapTest, MatchesNamesWithoutCase) {
    EXPECT_EQ(resourceBitmap("vl256pp"), resourceBitmap("VL256PP"));
    EXPECT_EQ(resourceBitmap("Led_Off"), resourceBitmap("LED_OFF"));
}

// An unknown name, a name with a file extension and one with a folder prefix are all refused, so
// lookup takes bare names only; each error must keep the name as given and quote it in its
// message.
TEST(ResourceBitmapTest, RefusesANameItHasNoBitmapFor) {
    for (const char* name : {"DIGCHAR", "", "LEVEL.png", "pictures/LEVEL"}) {
        try {
            resourceBitmap(name);
            // Reached only when the call returned instead of throwing.
            ADD_FAILURE() << "no error for \"" << name << '"';
        } catch (const ui::ResourceNotFound& error) {
            EXPECT_EQ(error.name(), name);
            EXPECT_THAT(error.what(), ::testing::HasSubstr('"' + std::string(name) + '"'));
        }
    }
}

// The outer override is made with a lower-case spelling and the inner with upper case, so
// overrides also match without case; the inner one hides the outer one only for LED_ON, and
// LED_OFF keeps the program's 14 by 14 bitmap.
TEST(ResourceBitmapOverrideTest, NestedOverridesWinInTurnAndRestoreTheProgramsBitmap) {
    const QImage programs = resourceBitmap("LED_ON");
    {
        const ResourceBitmapOverride outer("led_on", plain(2, 2, qRgb(255, 0, 0)));
        EXPECT_EQ(resourceBitmap("LED_ON"), plain(2, 2, qRgb(255, 0, 0)));
        {
            const ResourceBitmapOverride inner("LED_ON", plain(3, 3, qRgb(0, 0, 255)));
            EXPECT_EQ(resourceBitmap("Led_On"), plain(3, 3, qRgb(0, 0, 255)));
            EXPECT_EQ(resourceBitmap("LED_OFF").size(), QSize(14, 14));
        }
        EXPECT_EQ(resourceBitmap("LED_ON"), plain(2, 2, qRgb(255, 0, 0)));
    }
    EXPECT_EQ(resourceBitmap("LED_ON"), programs);
}

// A name absent from the program is served only while its override lives and is refused again once
// the override ends.
TEST(ResourceBitmapOverrideTest, GivesANameTheProgramHasNoneForOnlyWhileItLives) {
    {
        const ResourceBitmapOverride scale("SCALE_STRIP", plain(20, 214, qRgb(0, 0, 0)));
        EXPECT_EQ(resourceBitmap("SCALE_STRIP").size(), QSize(20, 214));
    }
    EXPECT_THROW(resourceBitmap("SCALE_STRIP"), ui::ResourceNotFound);
}

// A null image counts as no bitmap: it makes even a name the program has throw, until the override
// ends.
TEST(ResourceBitmapOverrideTest, ANullImageHidesTheProgramsBitmapWhileItLives) {
    {
        const ResourceBitmapOverride missing("LED_ON", QImage());
        EXPECT_THROW(resourceBitmap("led_on"), ui::ResourceNotFound);
    }
    EXPECT_EQ(resourceBitmap("LED_ON").size(), QSize(14, 14));
}

} // namespace
