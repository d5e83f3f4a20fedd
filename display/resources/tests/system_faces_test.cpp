/*
 * Checks that ui::SystemFonts installs each digital raster face under its own family name while it
 * lives, and takes those faces and its substitutes away again when it is destroyed. It also checks
 * that the windows' face names are answered with faces of fixed metrics, and that the application
 * font is set and then restored. Each design is checked against drawDigitalGlyph: drawn text must
 * match pixel for pixel, each character must advance one cell, and any size asked for gives the
 * face's one cell height. The embedded BDF file must also equal what bdfText makes from the design
 * now. Most tests rely on the SystemFontsTest fixture's fonts_ member to keep the faces installed,
 * while the lifetime and application tests build their own SystemFonts or ApplicationScope and
 * compare the state before and after. RasterFaceTest runs once per design.
 */
#include "platform/ui/system_fonts.h"

#include "display/resources/generator/digital_faces.h"
#include "display/resources/generator/face_file_name.h"
#include "platform/core/cp1251.h"
#include "platform/ui/bitmap_faces/bdf_writer.h"
#include "platform/ui/font.h"
#include "platform/ui/testing/text_pictures.h"
#include "platform/ui/testing/ui_test_support.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace display::generator {

// Names the face in a failed test's report.
void PrintTo(const DigitalFaceDesign& design, std::ostream* stream) {
    *stream << design.family;
}

} // namespace display::generator

namespace {

using display::generator::digitalFaceCharacters;
using display::generator::DigitalFaceDesign;
using display::generator::digitalFaceDesigns;
using ui::test::asRows;
using ui::test::drawnText;

QString familyOf(const DigitalFaceDesign& design) {
    return QString::fromStdString(design.family);
}

// The expected side of the installation check, with one entry per design; order does not matter
// because the comparison is unordered.
std::vector<std::string> designedFamilies() {
    std::vector<std::string> families;
    for (const DigitalFaceDesign& design : digitalFaceDesigns()) {
        families.push_back(design.family);
    }
    return families;
}

// Converts to std::string so that the gmock matcher compares like with like against
// designedFamilies().
std::vector<std::string> installedFamilies(const ui::SystemFonts& fonts) {
    std::vector<std::string> families;
    for (const QString& family : fonts.families()) {
        families.push_back(family.toStdString());
    }
    return families;
}

// Precondition: family must be one of the designed families, since the iterator find_if returns is
// dereferenced without a check.
const DigitalFaceDesign& designNamed(const std::string& family) {
    const auto& designs = digitalFaceDesigns();
    return *std::find_if(designs.begin(), designs.end(),
                         [&](const DigitalFaceDesign& design) { return design.family == family; });
}

// The face as the windows select it: by name, at its cell height, unsmoothed.
QFont rasterFace(const DigitalFaceDesign& design) {
    QFont font(familyOf(design));
    font.setPixelSize(design.cellHeight);
    // With smoothing off, every pixel drawn is pure black or white, so the drawing can equal
    // glyphSourceText's image exactly.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Builds one QString from code points; a code point outside the basic plane becomes a surrogate
// pair.
QString textOf(const std::vector<char32_t>& characters) {
    return QString::fromUcs4(characters.data(), static_cast<qsizetype>(characters.size()));
}

// The characters as the glyph source draws them, cell after cell along the baseline.
QImage glyphSourceText(const DigitalFaceDesign& design, const std::vector<char32_t>& characters,
                       QSize size, QPoint baseline) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The cell top is the baseline raised by the ascent; with the baseline (3, 2 + ascent) used
    // below, the first cell's top left is (3, 2).
    const QPoint cellTop = baseline - QPoint(0, design.ascent);
    for (size_t index = 0; index < characters.size(); ++index) {
        const auto glyph = display::generator::drawDigitalGlyph(design, characters[index]);
        // Cells abut with no gap, which matches the one-cell advance checked in
        // MeasuresAsItsCellForEveryCharacter; for example, index 2 starts 2 * cellWidth to the
        // right of the first cell.
        const QPoint cell = cellTop + QPoint(static_cast<int>(index) * design.cellWidth, 0);
        for (int y = 0; y < glyph.height(); ++y) {
            for (int x = 0; x < glyph.width(); ++x) {
                if (glyph.at(x, y)) {
                    image.setPixel(cell + QPoint(x, y), qRgb(0, 0, 0));
                }
            }
        }
    }
    return image;
}

// Draws the characters with the installed face and as the glyph source has them,
// with a margin round the text so that a glyph drawn out of place shows.
void expectDrawnAsTheGlyphSource(const QFont& font, const DigitalFaceDesign& design,
                                 const std::vector<char32_t>& characters) {
    // With a cellWidth of 9 and two characters, the image is 24 wide: 3 spare columns each side of
    // the cells and 2 spare rows above and below.
    const QSize size(static_cast<int>(characters.size()) * design.cellWidth + 6,
                     design.cellHeight + 4);
    const QPoint baseline(3, 2 + design.ascent);
    // Comparing asRows text rather than images makes a failure print both pictures row by row.
    EXPECT_EQ(asRows(drawnText(font, textOf(characters), size, baseline)),
              asRows(glyphSourceText(design, characters, size, baseline)))
        << design.family;
}

class SystemFontsTest : public ::testing::Test {
protected:
    ui::SystemFonts fonts_;
};

TEST_F(SystemFontsTest, InstallsEveryFaceUnderItsOwnName) {
    // Exactly the designed families must be installed, with none missing and none extra.
    EXPECT_THAT(installedFamilies(fonts_),
                ::testing::UnorderedElementsAreArray(designedFamilies()));
    for (const DigitalFaceDesign& design : digitalFaceDesigns()) {
        EXPECT_TRUE(QFontDatabase::families().contains(familyOf(design))) << design.family;
        // QFontInfo reports the face actually matched, so equality shows the name reached the
        // installed face and not a substitute.
        EXPECT_EQ(QFontInfo(rasterFace(design)).family().toStdString(), design.family);
    }
}

// The windows were laid out for these faces' widths: the stand-ins must keep them.
TEST_F(SystemFontsTest, AnswersTheWindowsFacesWithFacesOfTheirMetrics) {
    struct Case {
        const char* asked;
        int height;
        const char* drawnWith;
        int cellHeight;
        int digitWidth;
    };
    // Each case asks toQFont for a name and height and gives the family, line height and width of
    // "0" the result must have; for example, Courier New at -11 must come out as DejaVu Sans Mono,
    // 13 high, with 7-pixel digits.
    const Case cases[] = {
        {"MS Sans Serif", -11, "MS Sans Serif", 13, 6},
        {"MS Sans Serif", 13, "MS Sans Serif", 13, 6},
        {"Tahoma", -11, "Tahoma", 11, 6},
        {"Courier New", -11, "DejaVu Sans Mono", 13, 7},
        // The raster face has the one size; larger text keeps the proportions.
        {"MS Sans Serif", 24, "Tahoma", 24, 13},
    };
    for (const Case& each : cases) {
        const QFont font = ui::toQFont(ui::Font{.Name = each.asked, .Height = each.height});
        const QFontMetrics metrics(font);
        EXPECT_EQ(QFontInfo(font).family().toStdString(), each.drawnWith) << each.asked;
        EXPECT_EQ(metrics.height(), each.cellHeight) << each.asked << ' ' << each.height;
        EXPECT_EQ(metrics.horizontalAdvance(u'0'), each.digitWidth)
            << each.asked << ' ' << each.height;
    }
    // A readout the analyzer sizes for the top of the band, in the width it gives it.
    const QFontMetrics readout(ui::toQFont(ui::Font{}));
    // Taken in the default ui::Font, this caption must be exactly 75 pixels wide.
    EXPECT_EQ(readout.horizontalAdvance(QStringLiteral("F2= 29 999,999")), 75);
}

TEST_F(SystemFontsTest, DrawsEveryCharacterOfTheRussianCodePage) {
    for (const char* asked : {"MS Sans Serif", "Tahoma", "Courier New"}) {
        const QFontMetrics metrics(ui::toQFont(ui::Font{.Name = asked}));
        // Bytes 0xC0 to 0xFF of code page 1251 are the Cyrillic capital and small letters А to я.
        for (int byte = 0xC0; byte <= 0xFF; ++byte) {
            const char32_t letter = *platform::cp1251ToCodePoint(static_cast<unsigned char>(byte));
            EXPECT_TRUE(metrics.inFontUcs4(letter))
                << asked << " lacks U+" << std::hex << uint32_t(letter);
        }
        // Letters and signs outside that byte range that Russian text also uses.
        for (const char32_t sign : {U'Ё', U'ё', U'№', U'І', U'і', U'Ў', U'ў', U'Є', U'є'}) {
            EXPECT_TRUE(metrics.inFontUcs4(sign))
                << asked << " lacks U+" << std::hex << uint32_t(sign);
        }
    }
}

// Message boxes and the standard dialogs speak in the windows' face.
TEST(SystemFontsApplicationTest, GivesTheApplicationTheWindowsFaceWhileTheyLive) {
    // Read before SystemFonts exists so the last check can show that its destruction restores the
    // earlier font.
    const QFont before = QGuiApplication::font();
    {
        const ui::SystemFonts fonts;
        EXPECT_EQ(QFontInfo(QGuiApplication::font()).family(), QStringLiteral("MS Sans Serif"));
        EXPECT_EQ(QGuiApplication::font().pixelSize(), 11);
    }
    EXPECT_EQ(QGuiApplication::font(), before);
}

// A character the face lacks must not bring in a smoothed face from elsewhere when
// the caller forbids it.
TEST_F(SystemFontsTest, DrawsACharacterAFaceLacksAsTheFallbackGlyph) {
    const DigitalFaceDesign& design = designNamed("Digital Char 12x9");
    QFont font = rasterFace(design);
    // NoFontMerging stops a missing glyph from being taken from another font, so "x", which the
    // face lacks, must come out as the design's fallbackCharacter glyph.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));

    const QSize size(design.cellWidth + 6, design.cellHeight + 4);
    const QPoint baseline(3, 2 + design.ascent);
    EXPECT_EQ(
        asRows(drawnText(font, "x", size, baseline)),
        asRows(glyphSourceText(design, {display::generator::fallbackCharacter}, size, baseline)));
}

// No fixture here, so nothing else keeps the faces installed once the inner fonts is destroyed.
TEST(SystemFontsLifetimeTest, TakesItsFacesAndStandInsAwayAndInstallsThemAgain) {
    const DigitalFaceDesign& design = designNamed("Digital Char 21x14");
    {
        const ui::SystemFonts fonts;
        ASSERT_EQ(QFontInfo(rasterFace(design)).family().toStdString(), design.family);
    }
    for (const DigitalFaceDesign& removed : digitalFaceDesigns()) {
        EXPECT_FALSE(QFontDatabase::families().contains(familyOf(removed))) << removed.family;
    }
    // Once its family is gone, the same request resolves to some other face.
    EXPECT_NE(QFontInfo(rasterFace(design)).family().toStdString(), design.family);
    // The substitutes SystemFonts set for the windows' names are removed along with the faces.
    EXPECT_TRUE(QFont::substitutes("Tahoma").isEmpty());

    // A second instance must install everything again and draw as before.
    const ui::SystemFonts again;
    EXPECT_EQ(QFontInfo(rasterFace(design)).family().toStdString(), design.family);
    expectDrawnAsTheGlyphSource(rasterFace(design), design, {U'4', U'2'});
}

// Inherits fonts_, so each design's tests run with every face installed.
class RasterFaceTest : public SystemFontsTest,
                       public ::testing::WithParamInterface<DigitalFaceDesign> {};

TEST_P(RasterFaceTest, DrawsEveryGlyphPixelExactWithoutSmoothing) {
    expectDrawnAsTheGlyphSource(rasterFace(GetParam()), GetParam(), digitalFaceCharacters());
}

TEST_P(RasterFaceTest, MeasuresAsItsCellForEveryCharacter) {
    const DigitalFaceDesign& design = GetParam();
    const QFontMetrics metrics(rasterFace(design));
    EXPECT_EQ(metrics.height(), design.cellHeight);
    EXPECT_EQ(metrics.ascent(), design.ascent);
    EXPECT_EQ(metrics.descent(), design.cellHeight - design.ascent);
    for (const char32_t character : digitalFaceCharacters()) {
        EXPECT_EQ(metrics.horizontalAdvance(textOf({character})), design.cellWidth)
            << "U+" << std::hex << static_cast<unsigned>(character);
    }
    // This text is nine characters, including the no-break space; at one cell each it spans 9 *
    // cellWidth, or 81 pixels for a 9-pixel cell.
    EXPECT_EQ(metrics.horizontalAdvance(QString::fromUtf8("-12\u00A0345,6")), 9 * design.cellWidth);
}

// The windows ask for the faces at the sizes of their descriptions; each face has
// one size, and that is what they get.
TEST_P(RasterFaceTest, GivesItsOneSizeWhateverSizeIsAsked) {
    const DigitalFaceDesign& design = GetParam();
    // One size below the cell height and one above; both must resolve to the cell height and draw
    // unchanged.
    for (const int pixels : {8, 30}) {
        QFont font = rasterFace(design);
        font.setPixelSize(pixels);
        EXPECT_EQ(QFontInfo(font).pixelSize(), design.cellHeight) << pixels << " pixels";
        expectDrawnAsTheGlyphSource(font, design, {U'8', U'.'});
    }
    QFont byPoints = rasterFace(design);
    // A size in points must also give the face's one pixel size.
    byPoints.setPointSize(9);
    EXPECT_EQ(QFontInfo(byPoints).pixelSize(), design.cellHeight);
}

TEST_P(RasterFaceTest, EmbeddedFileIsWhatTheGlyphSourceMakesNow) {
    const DigitalFaceDesign& design = GetParam();
    // The resource name comes from faceFileName, the same function that names the generated file.
    QFile file(":/display/fonts/" +
               QString::fromStdString(display::generator::faceFileName(design.family)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << design.family;
    // Byte-for-byte equality, so any change in the glyph source without a regenerated file fails
    // here.
    EXPECT_EQ(file.readAll().toStdString(),
              ui::generator::bdfText(display::generator::digitalFace(design)))
        << "the committed face is stale: build the target display_fonts and commit its output";
}

// Test names may not contain spaces, so "Digital Char 12x9" becomes "Digital_Char_12x9".
std::string testName(const ::testing::TestParamInfo<DigitalFaceDesign>& info) {
    std::string name = info.param.family;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

// A "1" lights the right-hand segments, as a seven-segment display does: drawn on the
// left it would stand apart from the digit after it and read as "!" before a "4".
TEST_P(RasterFaceTest, DrawsTheOneOnTheRightHandSegments) {
    const DigitalFaceDesign& design = GetParam();
    // A blank design has no lit segments to check.
    if (design.blank) {
        GTEST_SKIP() << "a blank face";
    }
    const auto one = display::generator::drawDigitalGlyph(design, U'1');
    const auto eight = display::generator::drawDigitalGlyph(design, U'8');
    // Half the box width from its left edge; lit pixels of "1" must lie at or right of this
    // column.
    const int middleColumn = design.boxLeft + design.boxWidth / 2;
    // Assumes the box ends at the baseline: with an ascent of 10 and a box height of 8, rows above
    // 6 count as segment b and the rest as segment c.
    const int middleRow = design.ascent - design.boxHeight / 2;
    int litAbove = 0; // segment b
    int litBelow = 0; // segment c
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            if (one.at(x, y)) {
                (y < middleRow ? litAbove : litBelow) += 1;
                EXPECT_GE(x, middleColumn) << "at (" << x << ", " << y << ")";
                // Every pixel of "1" must also be lit in "8", so "1" uses only segment pixels.
                EXPECT_TRUE(eight.at(x, y)) << "off every segment at (" << x << ", " << y << ")";
            }
        }
    }
    // Both right-hand segments must show, not just one.
    EXPECT_GT(litAbove, 0);
    EXPECT_GT(litBelow, 0);
}

INSTANTIATE_TEST_SUITE_P(Faces, RasterFaceTest, ::testing::ValuesIn(digitalFaceDesigns()),
                         testName);

// The readouts select the raster faces by name; they exist exactly while the
// application object does.
TEST(Application, InstallsTheRasterFacesForItsLifeOnly) {
    // Listed by name rather than taken from the designs, so the count is compared against this
    // list's size.
    const QStringList faces{"Digital Char 12x6", "Digital Char 12x8", "Digital Char 12x9",
                            "Digital Char 17x10", "Digital Char 21x14"};
    const auto installed = [&] {
        const QStringList families = QFontDatabase::families();
        return std::count_if(faces.begin(), faces.end(),
                             [&](const QString& face) { return families.contains(face); });
    };
    // Requires that no earlier test left these faces installed in this process.
    ASSERT_EQ(installed(), 0);
    {
        // The faces are installed only while this scope object lives.
        const ui::ApplicationScope application;
        EXPECT_EQ(installed(), faces.size());
    }
    EXPECT_EQ(installed(), 0);
}

} // namespace
