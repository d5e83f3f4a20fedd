// The canvas draws the readouts' captions from each face's own glyphs rather than shaping
// them: in every face the program writes with, each caption must cover the pixels the
// painter's own text drawing covers, and measure what its metrics measure.
#include "display/resources/generator/digital_faces.h"
#include "platform/ui/face_glyphs.h"
#include "platform/ui/font.h"
#include "platform/ui/format.h"
#include "platform/ui/memory_dc.h"
#include "platform/ui/system_fonts.h"
#include "platform/ui/testing/text_pictures.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

using display::generator::digitalFaceDesigns;

// The faces the windows, their descriptions and the display controls select, each also bold,
// as the extended readout row shows it.
std::vector<ui::Font> programFaces() {
    std::vector<ui::Font> faces;
    for (const auto& design : digitalFaceDesigns()) {
        faces.push_back(
            {.Name = QString::fromStdString(design.family), .Height = design.cellHeight});
    }
    // The forms' default face and its stand-ins at the heights the windows ask for; the
    // level meter's face, which the machine answers with another.
    for (const char* name : {"MS Sans Serif", "Tahoma", "Courier New", "DigChar"}) {
        for (const int height : {-11, -13, -16, 13, 16, 24}) {
            faces.push_back({.Name = QString::fromLatin1(name), .Height = height});
        }
    }
    const size_t regular = faces.size();
    for (size_t i = 0; i < regular; ++i) {
        ui::Font bold = faces[i];
        bold.Style = ui::fsBold;
        faces.push_back(bold);
    }
    return faces;
}

// The captions the analyzer writes with every block, over their ranges: levels and frequencies.
std::vector<QString> blockCaptions() {
    std::vector<QString> captions;
    for (int tenths = -1500; tenths <= 300; tenths += 17) {
        const double level = tenths / 10.0;
        for (const char* pattern : {"A1= %5.1f dB", "A2= %5.1f dB", "dA= %5.1f dB", "As= %5.1f дБ",
                                    "Lm= %5.2f dB", "dL= %5.2f dB"}) {
            captions.push_back(ui::Format(pattern, {level}));
        }
        captions.push_back(ui::Format("As= %.2d дБ", {tenths / 10}));
    }
    for (int hertz = 0; hertz <= 30'000'000; hertz += 987'653) {
        const double kilohertz = hertz / 1000.0;
        for (const char* pattern : {"Fs = %.3n", "F1= %.3n", "F2= %.3n"}) {
            captions.push_back(ui::Format(pattern, {kilohertz}));
        }
        captions.push_back(ui::Format("dF= %6d Гц", {hertz / 1000}));
    }
    return captions;
}

// The frequencies as the digit readouts show them.
std::vector<QString> digitCaptions() {
    std::vector<QString> captions;
    for (int hertz = 0; hertz <= 30'000'000; hertz += 487'651) {
        captions.push_back(ui::Format("%.3n", {hertz / 1000.0}));
        captions.push_back(ui::Format("%9.1n", {hertz / 1000.0}));
    }
    return captions;
}

// Fixed captions and those of the controls, blanks at either end, and text only shaping
// places: tabs, line breaks, ligatures, kerning pairs, combining marks, right to left, soft
// hyphens, characters a face lacks, beyond the table and of other scripts.
std::vector<QString> otherCaptions() {
    std::vector<QString> captions;
    for (int value = -5; value <= 99; value += 13) {
        captions.push_back(ui::Format("ПЧ %2d дБ", {value}));
        captions.push_back(ui::Format("Уср. %d", {value}));
        captions.push_back(ui::Format("%9.1n кГц", {value * 317.3}));
    }
    for (const char* utf8 : {"",
                             " ",
                             "   ",
                             "  lead",
                             "trail  ",
                             "  both  ",
                             "Контрастность АКФ",
                             "Усреднение АКФ",
                             "запись",
                             "РПУ",
                             "ОПУ",
                             "3.4 кГц",
                             "00.0 %",
                             "Пауза сканирования !",
                             "ЁЖЩЪЫЭЮЯ ёжщъыэюя",
                             "a\tb",
                             "x\ny",
                             "fi ffl WAV To T. ...",
                             "AV Ta Yo LT",
                             "е\u0301 a\u0308",
                             "שלום 12",
                             "x\u00ADy",
                             "1\u00A0234",
                             "№ 5 → ‰ ½",
                             "12\u204434",
                             "ﬁ",
                             "Ω µ ß ©",
                             "ελλάδα"}) {
        captions.push_back(QString::fromUtf8(utf8));
    }
    return captions;
}

// The caption as the painter draws it: the cell's top left at cell, black on white.
QImage paintersCaption(const QFont& face, const QString& caption, QSize size, QPoint cell) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(face);
    painter.setPen(Qt::black);
    painter.drawText(cell + QPoint(0, QFontMetrics(face).ascent()), caption);
    return image;
}

class CaptionFacesTest : public ::testing::Test {
protected:
    ui::SystemFonts fonts_;
};

TEST_F(CaptionFacesTest, DrawsAndMeasuresEveryCaptionAsThePainterDoes) {
    std::vector<QString> captions = blockCaptions();
    for (const auto& more : {digitCaptions(), otherCaptions()}) {
        captions.insert(captions.end(), more.begin(), more.end());
    }
    const QSize size(360, 36);
    const QPoint cell(5, 3);
    for (const ui::Font& font : programFaces()) {
        const QFont face = ui::toQFont(font);
        const QFontMetrics metrics(face);
        ui::MemoryDC dc(size.width(), size.height());
        dc.Font = font;
        dc.Font.Color = ui::clBlack;
        int differing = 0;
        for (const QString& caption : captions) {
            dc.Brush.Style = ui::bsSolid;
            dc.Brush.Color = ui::clWhite;
            dc.FillRect({0, 0, size.width(), size.height()});
            dc.Brush.Style = ui::bsClear;
            const int width = dc.TextWidth(caption);
            dc.TextOut(cell.x(), cell.y(), caption);
            dc.flush();
            const QImage expected = paintersCaption(face, caption, size, cell);
            const int expectedWidth = metrics.horizontalAdvance(caption);
            if (width == expectedWidth && dc.image() == expected) {
                continue;
            }
            // The first few as pictures: a picture of the difference says more than a count.
            if (++differing <= 3) {
                ADD_FAILURE() << font.Name.toStdString() << ' ' << font.Height << " style "
                              << int(font.Style) << " \"" << caption.toStdString() << "\" width "
                              << width << ", the painter's " << expectedWidth << "\ndrawn:\n"
                              << ui::test::asRows(dc.image()) << "the painter's:\n"
                              << ui::test::asRows(expected);
            }
        }
        EXPECT_EQ(differing, 0) << font.Name.toStdString() << ' ' << font.Height << " style "
                                << int(font.Style);
    }
}

// The captions written with every block must take the short way in the faces they are
// written in, or each costs a shaping again: the labels' face, bold in the extended row, and
// the digit readouts' faces.
TEST_F(CaptionFacesTest, PlacesTheBlocksCaptionsByTheirGlyphs) {
    struct Case {
        ui::Font font;
        std::vector<QString> captions;
    };
    std::vector<Case> cases{{ui::Font{}, blockCaptions()},
                            {ui::Font{.Style = ui::fsBold}, blockCaptions()}};
    for (const auto& design : digitalFaceDesigns()) {
        cases.push_back(
            {{.Name = QString::fromStdString(design.family), .Height = design.cellHeight},
             digitCaptions()});
    }
    std::vector<uint32_t> glyphs;
    std::vector<QPointF> positions;
    for (const Case& each : cases) {
        ui::FaceGlyphs face(ui::toQFont(each.font));
        for (const QString& caption : each.captions) {
            EXPECT_TRUE(face.place(caption, glyphs, positions).has_value())
                << each.font.Name.toStdString() << " style " << int(each.font.Style) << " \""
                << caption.toStdString() << '"';
        }
    }
}

} // namespace
