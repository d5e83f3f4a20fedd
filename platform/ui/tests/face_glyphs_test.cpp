#include "platform/ui/face_glyphs.h"
#include "platform/ui/font.h"
#include "test_font.h"

#include <gtest/gtest.h>

#include <vector>

namespace ui {
namespace {

QFont testFace() {
    return toQFont(Font{.Name = test::testFontName, .Height = test::testFontCellHeight});
}

TEST(FaceGlyphs, PlacesEachCharacterAtTheAdvancesBeforeIt) {
    ASSERT_TRUE(test::installTestFont());
    FaceGlyphs face(testFace());
    std::vector<uint32_t> glyphs;
    std::vector<QPointF> positions;
    const int cell = test::testFontCellWidth;
    ASSERT_EQ(face.place(QStringLiteral("Ai A "), glyphs, positions), 5 * cell);
    EXPECT_EQ(positions,
              (std::vector<QPointF>{
                  {0, 0}, {cell, 0}, {2.0 * cell, 0}, {3.0 * cell, 0}, {4.0 * cell, 0}}));
    EXPECT_EQ(glyphs[0], glyphs[3]);
    EXPECT_NE(glyphs[0], glyphs[1]);
    EXPECT_EQ(face.place(QString(), glyphs, positions), 0);
    EXPECT_TRUE(glyphs.empty());
}

// What shaping does otherwise than glyph by glyph is left to it.
TEST(FaceGlyphs, LeavesToShapingWhatItPlacesOtherwise) {
    ASSERT_TRUE(test::installTestFont());
    FaceGlyphs face(testFace());
    std::vector<uint32_t> glyphs;
    std::vector<QPointF> positions;
    for (const char* utf8 : {"AB",           // a character the face lacks, from a fallback face
                             "A\tA", "A\nA", // tab stops, line breaks
                             "A\u00ADi",     // a soft hyphen
                             "A\u0301",      // a combining mark
                             "\u05D0",       // right to left
                             "A\u2192"}) {   // beyond the characters kept
        EXPECT_FALSE(face.place(QString::fromUtf8(utf8), glyphs, positions)) << utf8;
    }
    QFont kerned = testFace();
    kerned.setKerning(true);
    EXPECT_FALSE(FaceGlyphs(kerned).place(QStringLiteral("Ai"), glyphs, positions));
}

} // namespace
} // namespace ui
