// The stand-ins that other tests draw with must be exactly what they promise.
#include "platform/ui/resource_bitmaps.h"
#include "platform/ui/testing/block_test_face.h"
#include "platform/ui/testing/synthetic_pictures.h"
#include "platform/ui/tests/text_pictures.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

using ui::testing::BlockTestFace;
using ui::testing::SyntheticPictures;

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
        for (const auto& bitmap : expected) {
            const QImage image = ui::resourceBitmap(bitmap.name);
            EXPECT_EQ(image.size(), bitmap.size) << bitmap.name;
            EXPECT_TRUE(isUniform(image, bitmap.colour)) << bitmap.name;
        }
    }
    EXPECT_EQ(ui::resourceBitmap("LEVEL"), programsFace);
}

// "A" and "Я" are blocks, the blank is empty, and "€", which the face lacks, is a block
// too: cells of 6 columns from x = 2 (so at 2, 8, 14 and 20), blocks of 5 by 8 from
// the cells' top at y = 1.
TEST(BlockTestFaceTest, DrawsBlocksWhereTheyCanBeWorkedOutByHand) {
    const BlockTestFace face;
    EXPECT_EQ(QFontInfo(BlockTestFace::font()).family(), BlockTestFace::family);
    const QFontMetrics metrics(BlockTestFace::font());
    EXPECT_EQ(metrics.height(), 10);
    EXPECT_EQ(metrics.horizontalAdvance(QString::fromUtf8("A Я€")), 24);

    const std::string expected = "..........................\n"
                                 "..#####.......#####.#####.\n"
                                 "..#####.......#####.#####.\n"
                                 "..#####.......#####.#####.\n"
                                 "..#####.......#####.#####.\n"
                                 "..#####.......#####.#####.\n"
                                 "..#####.......#####.#####.\n"
                                 "..#####.......#####.#####.\n"
                                 "..#####.......#####.#####.\n"
                                 "..........................\n"
                                 "..........................\n"
                                 "..........................\n";
    const QImage drawn = ui::test::drawnText(BlockTestFace::font(), QString::fromUtf8("A Я€"),
                                             {26, 12}, {2, 1 + BlockTestFace::ascent});
    EXPECT_EQ(ui::test::asRows(drawn), expected);
}

} // namespace
