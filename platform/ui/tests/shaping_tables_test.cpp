#include "platform/ui/font.h"
#include "platform/ui/shaping_tables.h"
#include "test_font.h"

#include <QFile>
#include <QRawFont>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

// The faces' layout tables as HarfBuzz reads them: a real face with ligatures, a face built
// without layout tables, and the same real face with its substitutions damaged.
namespace ui {
namespace {

const char* const kFaceWithLigatures = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

QByteArray faceFile() {
    QFile file(QString::fromLatin1(kFaceWithLigatures));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

uint32_t glyphOf(const QRawFont& font, char16_t character) {
    const QChar asQChar(character);
    quint32 index = 0;
    int count = 1;
    font.glyphIndexesForChars(&asQChar, 1, &index, &count);
    return index;
}

bool inSet(const GlyphSet& glyphs, uint32_t glyph) {
    return glyph < glyphs.size() && glyphs[glyph];
}

uint16_t bigEndian16(const QByteArray& data, qsizetype at) {
    return uint16_t(uchar(data[at]) << 8 | uchar(data[at + 1]));
}

// The face file with its "GSUB" table cut short in its header.
QByteArray withSubstitutionsDamaged(QByteArray data) {
    const uint16_t tableCount = bigEndian16(data, 4);
    for (qsizetype record = 12; record < 12 + 16 * qsizetype(tableCount); record += 16) {
        if (data.mid(record, 4) == "GSUB") {
            data.replace(record + 12, 4, QByteArray("\0\0\0\2", 4));
        }
    }
    return data;
}

TEST(ShapingTables, TakeTheGlyphsWhereALigatureMayStart) {
    const QRawFont font(faceFile(), 12);
    ASSERT_TRUE(font.isValid()) << kFaceWithLigatures;
    const std::optional<GlyphSet> glyphs = glyphsShapingMayChange(font);
    ASSERT_TRUE(glyphs);
    EXPECT_TRUE(inSet(*glyphs, glyphOf(font, u'f'))) << "the start of the ligature fi";
    // Glyphs that only the face's substitutions take as input.
    for (const char16_t substituted : {u'!', u'?', u'/'}) {
        EXPECT_TRUE(inSet(*glyphs, glyphOf(font, substituted))) << char(substituted);
    }
    EXPECT_TRUE(inSet(*glyphs, glyphOf(font, u'\u0301'))) << "a combining mark";
    // Glyphs no lookup of the face takes as input, nor a mark.
    for (const char16_t plain : {u'.', u',', u'-', u'=', u'+', u'%'}) {
        EXPECT_FALSE(inSet(*glyphs, glyphOf(font, plain))) << char(plain);
    }
}

TEST(ShapingTables, AFaceWithoutLayoutTablesChangesNoGlyph) {
    ASSERT_TRUE(test::installTestFont());
    const QRawFont font = QRawFont::fromFont(
        toQFont(Font{.Name = test::testFontName, .Height = test::testFontCellHeight}));
    ASSERT_TRUE(font.isValid());
    ASSERT_TRUE(font.fontTable("GSUB").isEmpty() && font.fontTable("GPOS").isEmpty());
    const std::optional<GlyphSet> glyphs = glyphsShapingMayChange(font);
    ASSERT_TRUE(glyphs);
    EXPECT_EQ(std::count(glyphs->begin(), glyphs->end(), true), 0);
}

// A damaged face is drawn by shaping, whatever it holds.
TEST(ShapingTables, ADamagedTableSendsTheTextToShaping) {
    const QRawFont font(withSubstitutionsDamaged(faceFile()), 12);
    ASSERT_TRUE(font.isValid());
    ASSERT_FALSE(font.fontTable("GSUB").isEmpty());
    EXPECT_FALSE(glyphsShapingMayChange(font));
}

} // namespace
} // namespace ui
