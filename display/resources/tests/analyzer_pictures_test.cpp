// The analyzer's scale strips, pointers and button faces and the main bar's flags: the
// committed files against what the generator draws now, and the strips against the
// rows and tick spacings the spectrum screen's scales are computed for.
#include "display/resources/generator/analyzer_pictures.h"
#include "display/resources/generator/picture_list.h"

#include "platform/ui/resource_bitmaps.h"

#include <QDir>
#include <gtest/gtest.h>

#include <set>

namespace display::generator {
namespace {

// Converts the committed indexed picture to RGB32 so it compares pixel by pixel with the
// generator's output in the same format.
QImage embedded(const std::string& name) {
    return ui::resourceBitmap(name).convertToFormat(QImage::Format_RGB32);
}

TEST(GeneratedPicturesTest, EveryEmbeddedPictureIsWhatTheGeneratorDrawsNow) {
    std::set<QString> generated;
    for (const auto& [name, picture] : generatedPictures()) {
        SCOPED_TRACE(name);
        // Both sides are in RGB32, so the test compares colours rather than palettes or index
        // order.
        EXPECT_EQ(embedded(name), picture.convertToFormat(QImage::Format_RGB32));
        generated.insert(QString::fromStdString(name) + ".png");
    }
    const QStringList files = QDir(":/display/pictures").entryList(QDir::Files);
    // The committed folder must hold exactly one PNG for each generated name. A file left over
    // after a picture is dropped fails here, as does a missing one.
    EXPECT_EQ(std::set<QString>(files.begin(), files.end()), generated);
}

// The rows where the silver line of a label or a line alone is, and the rows with a
// label's ink just above them.
TEST(ScaleStripTest, VerticalStripsHaveTheirLinesAndLabelsOnTheirRowsOnly) {
    // For LOG2, 200 to -70 by 10 gives 28 labels ending at row 31 + 20 × 27 = 571. For LOG3, going
    // by 5 gives 55 labels ending at 31 + 20 × 54 = 1111.
    const struct {
        const char* name;
        int firstLabel, lastLabel, labelCount;
    } logarithmic[] = {{"VSETKA_LOG2", 31, 571, 28}, {"VSETKA_LOG3", 31, 1111, 55}};
    for (const VerticalStrip& strip : verticalStrips()) {
        SCOPED_TRACE(strip.name);
        const QImage picture = embedded(strip.name);
        std::vector<int> lineRows;
        std::vector<int> labelRows;
        for (int y = 0; y < picture.height(); ++y) {
            // Every row of the ruler column must be in ruler colour, so a line or label that
            // reaches it fails here.
            EXPECT_EQ(picture.pixel(stripRulerColumn, y), stripRuler) << y;
            if (picture.pixel(0, y) == stripLabelLine) {
                lineRows.push_back(y);
            }
            // A label's foot is one row above its line.
            for (int x = 0; x < stripLabelLineEnd; ++x) {
                // A label's five rows run from its line's row minus 6 down to minus 2, so ink two
                // rows above a line marks a label. The break records each row only once.
                if (y + 2 < picture.height() && picture.pixel(x, y) == stripLabelInk &&
                    picture.pixel(0, y + 2) == stripLabelLine) {
                    labelRows.push_back(y + 2);
                    break;
                }
            }
        }
        std::vector<int> expectedLines;
        std::vector<int> expectedLabels;
        for (const StripMark& mark : strip.marks) {
            expectedLines.push_back(mark.row);
            if (mark.label) {
                expectedLabels.push_back(mark.row);
            }
        }
        // Lines are read top to bottom, but linearStrip puts the line-only marks after the
        // labelled ones, so the expected lines need sorting. The labelled marks already run in row
        // order in every strip.
        std::sort(expectedLines.begin(), expectedLines.end());
        EXPECT_EQ(lineRows, expectedLines);
        EXPECT_EQ(labelRows, expectedLabels);
        for (const auto& log : logarithmic) {
            if (std::string(log.name) == strip.name) {
                EXPECT_EQ(labelRows.front(), log.firstLabel);
                EXPECT_EQ(labelRows.back(), log.lastLabel);
                EXPECT_EQ(static_cast<int>(labelRows.size()), log.labelCount);
                EXPECT_EQ(strip.marks.front().label, "200");
                EXPECT_EQ(strip.marks.back().label, "-70");
            }
        }
    }
    // Index 2 depends on the order in verticalStrips. marks[3] is the fourth labelled row, 148,
    // which takes labels[3].
    const VerticalStrip& line2 = verticalStrips()[2];
    ASSERT_EQ(line2.name, std::string("VSETKA_LINE2"));
    EXPECT_EQ(line2.marks[3].row, 148);
    EXPECT_EQ(line2.marks[3].label, "-10");
}

TEST(ScaleStripTest, HorizontalStripsTickAtTheirSpacingFromColumnZero) {
    const struct {
        const char* name;
        std::vector<int> firstFull;
        std::vector<int> firstHalf;
    } expected[] = {
        {"H_SETKA11", {0, 46, 93, 139}, {23, 70, 116}},
        {"H_SETKA31", {0, 93, 186}, {19, 37, 56, 74, 111}},
        {"H_SETKA41", {0, 37, 74, 111}, {}},
        {"H_SETKA51", {0, 74, 149}, {37, 111}},
    };
    // expected is indexed in step with horizontalStrips, so both lists must keep the same order.
    for (size_t i = 0; i < horizontalStrips().size(); ++i) {
        const HorizontalStrip& strip = horizontalStrips()[i];
        SCOPED_TRACE(strip.name);
        ASSERT_EQ(strip.name, std::string(expected[i].name));
        const QImage picture = embedded(strip.name);
        std::vector<int> full;
        std::vector<int> half;
        for (int x = 0; x < picture.width(); ++x) {
            // Full ticks reach the bottom row; half ticks stop in the band, where the
            // full ticks' side marks stand too.
            if (picture.pixel(x, horizontalStripHeight - 1) == stripTick) {
                full.push_back(x);
            } else if (picture.pixel(x, 0) == stripTick &&
                       (x == 0 || picture.pixel(x - 1, horizontalStripHeight - 1) != stripTick) &&
                       (x + 1 == picture.width() ||
                        picture.pixel(x + 1, horizontalStripHeight - 1) != stripTick)) {
                // A tick-coloured band pixel next to a full tick's column is that tick's side
                // mark, so a pixel counts as a half tick only when neither neighbour reaches the
                // bottom row.
                half.push_back(x);
            }
            // The row just below the band must not be in ruler colour, so the band is exactly
            // stripBandRows high.
            EXPECT_NE(picture.pixel(x, stripBandRows), stripRuler);
        }
        EXPECT_EQ(full, fullTickColumns(strip));
        EXPECT_EQ(half, halfTickColumns(strip));
        EXPECT_TRUE(
            std::equal(expected[i].firstFull.begin(), expected[i].firstFull.end(), full.begin()));
        EXPECT_TRUE(
            std::equal(expected[i].firstHalf.begin(), expected[i].firstHalf.end(), half.begin()));
        // The full tick at column 0 covers columns -1 to 1 in the band, clipped to 0 and 1, so
        // column 2 of the top row shows the ruler.
        EXPECT_EQ(picture.pixel(full[0] + 2, 0), stripRuler);
    }
}

// The analyzer places each pointer's left column under the screen column it marks.
TEST(PointerPictureTest, PointsUpWithItsTipOnItsFirstColumn) {
    const struct {
        const char* name;
        QRgb colour;
    } pointers[] = {{"POINTER_LEFT", edgePointerColour},
                    {"POINTER_MIDDLE", centrePointerColour},
                    {"POINTER_RIGHT", edgePointerColour}};
    for (const auto& pointer : pointers) {
        SCOPED_TRACE(pointer.name);
        const QImage picture = embedded(pointer.name);
        for (int x = 0; x < pointerSize.width(); ++x) {
            // Row 0 covers column 0 only, so the tip is a single pixel.
            EXPECT_EQ(picture.pixel(x, 0), x == 0 ? pointer.colour : stripBackground);
        }
        EXPECT_EQ(picture.pixel(0, pointerSize.height() - 1), pointer.colour);
    }
}

TEST(ButtonFacePictureTest, EachFaceHasItsColourUpAndAShadeDarkerDown) {
    for (const char* name : {"KEY", "ENTER", "START", "RECORD"}) {
        SCOPED_TRACE(name);
        const QImage up = embedded(std::string(name) + "_UP");
        const QImage down = embedded(std::string(name) + "_DOWN");
        const QPoint middle(up.width() / 2, up.height() / 2);
        EXPECT_LT(qGray(down.pixel(middle)), qGray(up.pixel(middle)));
        // Raised: light top left, dark bottom right; sunken the other way round.
        EXPECT_GT(qGray(up.pixel(1, 1)), qGray(up.pixel(up.width() - 2, up.height() - 2)));
        EXPECT_LT(qGray(down.pixel(1, 1)), qGray(down.pixel(down.width() - 2, down.height() - 2)));
    }
    // The reduction pins no colour for button faces, yet this pixel of the raised START face must
    // still carry buttonFaceColour exactly.
    EXPECT_EQ(embedded("START_UP").pixel(35, 11), buttonFaceColour(ButtonFace::Start));
}

} // namespace
} // namespace display::generator
