// The stand-ins that other tests draw with must be exactly what they promise.
#include "platform/ui/testing/block_test_face.h"
#include "platform/ui/testing/text_pictures.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

using ui::testing::BlockTestFace;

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
