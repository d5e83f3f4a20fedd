/*
 * Checks how the analyzer window paints its spectrum screen and scales. It covers grid rows and
 * the level strip as they follow attenuation and gain, the logarithmic and linear layouts, the
 * level marker line, the cursor readouts with the commands they send to the owner, the horizontal
 * strip's offset, the threshold and the status texts. The fixture sets gain 100, grid shift 66, a
 * connected receiver and the logarithmic scale. Each check repaints the screen and reads back its
 * pixels, a control's properties or the recorded commands.
 */
#include "workstation/tests/analyzer_fixture.h"

#include "display/bi_text.h"
#include "display/j_spectrum.h"
#include "display/sm_image.h"
#include "platform/ui/label.h"
#include "platform/ui/track_bar.h"

namespace workstation::test {
namespace {

// The spectrum screen as the window paints it, without a frame.
class AnalyzerScalesTest : public AnalyzerTest {
protected:
    // Every expected row, offset and level below is taken from this starting state.
    AnalyzerScalesTest() {
        form->SetAmpIF(100);
        form->SetVSetkaShift(66);
        form->SetRpuConnected(true);
        form->SetIsLogarithm(true);
    }
    // All helpers read through here, so a check made right after a setter sees that setter's
    // effect on the painted surface.
    const QImage& painted() {
        form->CRT().UpToDate();
        return form->CRT().Surface();
    }
    QRgb at(int x, int y) { return painted().pixel(x, y); }
    // How many pixels of a row hold the colour.
    int countInRow(int y, ui::TColor color) {
        const QImage& image = painted();
        int count = 0;
        for (int x = 0; x < image.width(); ++x) {
            // The UI colour is converted and compared as an exact RGB value, so a pixel whose
            // colour has been changed by XOR drawing no longer counts.
            count += image.pixel(x, y) == ui::toQRgb(color) ? 1 : 0;
        }
        return count;
    }
    // QRect's right() and bottom() are the last column and row inside the area, hence the
    // inclusive bounds.
    int countIn(QRect area, ui::TColor color) {
        const QImage& image = painted();
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                count += image.pixel(x, y) == ui::toQRgb(color) ? 1 : 0;
            }
        }
        return count;
    }
    // The scale strip is taller than its control (578 or 1156 rows in the logarithmic layouts),
    // and this offset tells how far up it has been moved.
    int picTop() { return control<display::TSmImage>("imgScale").PicTop(); }
};

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kGrey = qRgb(128, 128, 128);

TEST_F(AnalyzerScalesTest, GridRowsOfTheNormalLayoutFollowTheBasisLevel) {
    // With no attenuation and gain 100 the basis is -177, and the grey row lies at 177 with white
    // rows 20 rows above and below it.
    EXPECT_EQ(form->cBasisLevel(), -177);
    // On the row 20 rows below the grey one, columns 1 and 5 are white and column 2 between them
    // is black.
    EXPECT_EQ(at(1, 197), kWhite);
    EXPECT_EQ(at(5, 197), kWhite);
    EXPECT_EQ(at(2, 197), qRgb(0, 0, 0));
    EXPECT_EQ(at(1, 177), kGrey);
    EXPECT_EQ(at(1, 157), kWhite);
    // The screen draws its traces from the same basis: (210 - 177) × 2.
    EXPECT_EQ(form->CRT().BasisLevel(), 66);
    // The top ticks of the normal layout are 93 columns apart. They are white at row 2 and black
    // at row 4.
    for (int x : {14, 107, 200, 293, 386}) {
        EXPECT_EQ(at(x, 2), kWhite) << x;
        EXPECT_EQ(at(x, 4), qRgb(0, 0, 0)) << x;
    }
    // 15 dB raises the basis from -177 to -162, and the grey row moves down 30 rows from 177 to
    // 207, two rows per dB.
    form->SetAttHF(15);
    EXPECT_EQ(form->cBasisLevel(), -162);
    EXPECT_EQ(at(1, 207), kGrey);
    EXPECT_EQ(at(1, 187), kWhite);
}

TEST_F(AnalyzerScalesTest, GridRowsOfTheExtendedLayout) {
    form->SetExtendedSpectr(true);
    struct Case {
        int attenuation;
        int y1;
        QRgb colour1;
        int y2;
        QRgb colour2;
    };
    // In the wide layout the rows are 40 apart and move 4 rows per dB. 5 dB takes the grey row
    // from 353 to 373, and 10 dB takes it to 393, where a white row lay at 0 dB.
    const Case cases[] = {
        {0, 393, kWhite, 353, kGrey}, {10, 393, kGrey, 353, kWhite}, {5, 413, kWhite, 373, kGrey}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.attenuation);
        form->SetAttHF(each.attenuation);
        EXPECT_EQ(at(1, each.y1), each.colour1);
        EXPECT_EQ(at(1, each.y2), each.colour2);
    }
    // The screen draws its traces from the same basis: (2 × -164 + 420) × 2.
    EXPECT_EQ(form->cBasisLevel(), -164);
    EXPECT_EQ(form->CRT().BasisLevel(), 184);
    // The wide layout's ticks are 185 or 186 columns apart and two rows tall, white at rows 2 and
    // 6 with black row 4 between.
    for (int x : {29, 214, 400, 586, 771}) {
        EXPECT_EQ(at(x, 2), kWhite) << x;
        EXPECT_EQ(at(x, 6), kWhite) << x;
        EXPECT_EQ(at(x, 4), qRgb(0, 0, 0)) << x;
    }
}

TEST_F(AnalyzerScalesTest, LevelScaleSlidesWithTheAttenuation) {
    // The strip's top is twice the basis: -177 gives -354, and after 3 dB the basis of -174 gives
    // -348.
    EXPECT_EQ(picTop(), -354);
    form->SetAttHF(3);
    EXPECT_EQ(picTop(), -348);
    // The bar steps by 3 dB.
    EXPECT_EQ(control<ui::TrackBar>("tbAttHF").Position(), 1);
    EXPECT_EQ(control<display::TSmImage>("imgScale").Picture().Height(), 578);
    form->SetAttHF(0);
    form->SetExtendedSpectr(true);
    // The wide strip is doubled to 1156 rows and moves 4 rows per dB: 3 dB takes -678 to -666.
    EXPECT_EQ(picTop(), -678);
    EXPECT_EQ(control<display::TSmImage>("imgScale").Picture().Height(), 1156);
    form->SetAttHF(3);
    EXPECT_EQ(picTop(), -666);
    // With 3 dB still set, the linear layout uses its own 436-row strip and places it at the top.
    form->SetIsLogarithm(false);
    EXPECT_EQ(picTop(), 0);
    EXPECT_EQ(control<display::TSmImage>("imgScale").Picture().Height(), 436);
}

TEST_F(AnalyzerScalesTest, LinearGridRowsMatchTheLinearStrip) {
    const QRgb silver = qRgb(192, 192, 192);
    struct Case {
        bool extended;
        std::vector<std::pair<int, QRgb>> rows;
    };
    const Case cases[] = {
        {false,
         {{10, kWhite},
          {40, silver},
          {70, kWhite},
          {110, kWhite},
          {149, kWhite},
          {170, kWhite},
          {190, kWhite},
          {200, silver}}},
        {true,
         {{10, kWhite},
          {70, silver},
          {130, kWhite},
          {209, kWhite},
          {287, kWhite},
          {329, kWhite},
          {370, kWhite},
          {393, silver}}},
    };
    // Column 1 is black except on grid rows. The rows found there, top to bottom, must match the
    // marks of each layout's linear strip.
    for (const Case& each : cases) {
        SCOPED_TRACE(each.extended);
        form->SetExtendedSpectr(each.extended);
        form->SetIsLogarithm(false);
        const QImage& image = painted();
        std::vector<std::pair<int, QRgb>> rows;
        // Below the top row, where the empty max-hold trace lies.
        for (int y = 1; y < image.height(); ++y) {
            if (image.pixel(1, y) != qRgb(0, 0, 0)) {
                rows.emplace_back(y, image.pixel(1, y));
            }
        }
        EXPECT_EQ(rows, each.rows);
    }
}

// Each picture starts on black: a marker line moved off the top row leaves nothing there.
TEST_F(AnalyzerScalesTest, EveryPictureStartsOnBlack) {
    // (66 - 13.5) dB at 4 pixels per dB is the full 210-pixel height: the top row.
    form->SetCRT_LevelMarker_dB(-13.5f);
    // At -13.5 dB the marker lies on row 0, so that row holds money green. Moved to -20 dB, the
    // marker must leave row 0 with no green, so nothing remains from the earlier picture.
    EXPECT_GT(countInRow(0, ui::clMoneyGreen), 0);
    form->SetCRT_LevelMarker_dB(-20.0f);
    EXPECT_EQ(countInRow(0, ui::clMoneyGreen), 0);
}

// Gain below 71 dB counts as that much more attenuation on the level scale.
TEST_F(AnalyzerScalesTest, GainBelowSeventyOneCountsAsAttenuation) {
    struct Case {
        int attenuation;
        int gain;
        int basisLevel;
        int picTop;
    };
    // Gain 65 is 6 below 71 and raises the basis by 6, from -177 to -171 (strip top -342).
    // Attenuation 3 with gain 70 adds 3 + 1, giving -173 and -346.
    const Case cases[] = {{0, 71, -177, -354}, {0, 65, -171, -342}, {3, 70, -173, -346}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.gain);
        form->SetAttHF(each.attenuation);
        form->SetAmpIF(each.gain);
        EXPECT_EQ(form->cBasisLevel(), each.basisLevel);
        EXPECT_EQ(picTop(), each.picTop);
    }
}

TEST_F(AnalyzerScalesTest, LevelMarkerStaysOnItsLevelAndDrawsOneXorLine) {
    form->SetExtendedSpectr(true);
    form->SetCRT_LevelMarker_dB(-12.34f);
    // The painted row is 420 minus this value: 420 - 215 = 205.
    EXPECT_EQ(form->CRT_LevelMarker(), 215);
    EXPECT_EQ(control<ui::Label>("laLevelMark").Caption(), QStringLiteral("Lm= -13.09 dB"));
    // Money green on black, but where the two marker lines cross it.
    const int crossed = 801 - 2;
    EXPECT_EQ(countInRow(205, ui::clMoneyGreen), crossed);
    form->SetAttHF(3);
    // 3 dB lowers the value by 12, four per dB, so the line keeps its dB level and is painted at
    // 420 - 203 = 217.
    EXPECT_EQ(form->CRT_LevelMarker(), 203);
    EXPECT_EQ(countInRow(217, ui::clMoneyGreen), crossed);
    EXPECT_EQ(countInRow(205, ui::clMoneyGreen), 0);
    // The base marker at the same height would wipe the line out: it is not drawn.
    form->SetCRT_LevelMarkerBase_dB(-12.34f);
    form->SetShowDeltaLevel(true);
    EXPECT_EQ(countInRow(217, ui::clMoneyGreen), crossed);
    // In the linear scale no level marker line is drawn.
    form->SetIsLogarithm(false);
    EXPECT_EQ(countInRow(217, ui::clMoneyGreen), 0);
}

TEST_F(AnalyzerScalesTest, MarkerReadoutsAndTheirCommands) {
    form->SetExtendedSpectr(true);
    form->CRT().VCursor1().SetValue(200);
    form->CRT().VCursor2().SetValue(600);
    // Clearing the record after the cursors are placed leaves only the commands raised by the
    // frequency change.
    owner.commands.clear();
    form->SetFrequency(5000000);
    // The centre is column 400 and a column is about 10.77 Hz, so cursor 1, 200 columns below the
    // centre, reads 5000 - 2.154 kHz.
    EXPECT_EQ(control<ui::Label>("vlaMark1").Caption(), QStringLiteral("F1= 4 997.846"));
    EXPECT_EQ(control<ui::Label>("vlaMark2").Caption(), QStringLiteral("F2= 5 002.154"));
    EXPECT_EQ(control<ui::Label>("vlaDeltaFreq").Caption(), QStringLiteral("dF=   4 308 Гц"));
    EXPECT_EQ(owner.codes(),
              (std::vector<ChannelCommand>{ChannelCommand::ACFTau, ChannelCommand::BandByMarkers,
                                           ChannelCommand::CursorsPos}));
    // ACFTau carries the cursor gap, 600 - 200 = 400. CursorsPos packs both positions as 600 ×
    // 65536 + 200 = 39321800.
    EXPECT_EQ(owner.commands[0].argument, 400);
    EXPECT_EQ(owner.commands[1].argument, 4308);
    EXPECT_EQ(owner.commands[2].argument, 39321800);
    EXPECT_EQ(form->MarkerBand(), 4308);
    // Receiver type 1 turns the same 400-column gap into 4324 Hz once the frequency is sent again.
    form->SetRpuType(1);
    form->SetFrequency(5000000);
    EXPECT_EQ(form->MarkerBand(), 4324);
}

TEST_F(AnalyzerScalesTest, MarkerBandAndEdgesWithTheRussianSeparators) {
    FormatSettingsScope russian{ui::FormatSettings{}};
    form->SetExtendedSpectr(true);
    form->CRT().VCursor1().SetValue(316);
    form->CRT().VCursor2().SetValue(484);
    form->SetFrequency(5000000);
    EXPECT_EQ(control<ui::Label>("vlaDeltaFreq").Caption(), QStringLiteral("dF=   1 810 Гц"));
    // Under these settings the edge and centre readouts group thousands with a no-break space and
    // use a comma for the decimals.
    EXPECT_EQ(control<display::TBiText>("btxLeft").Text(), QStringLiteral("4\u00A0995,691"));
    EXPECT_EQ(control<display::TBiText>("btxRight").Text(), QStringLiteral("5\u00A0004,309"));
    EXPECT_EQ(control<display::TBiText>("btxFreq").Text(), QStringLiteral("5\u00A0000,000"));
}

TEST_F(AnalyzerScalesTest, HorizontalScaleIsAlignedToRoundFrequencies) {
    struct Case {
        int frequency;
        int subBand;
        bool extended;
        int picLeft;
    };
    // Each offset depends on the frequency, the sub-band and the layout together.
    const Case cases[] = {{5000000, 0, true, -65},  {7000000, 2, false, -79},
                          {7000000, 3, true, -46},  {7000000, 3, false, -23},
                          {7123456, 4, true, -130}, {7123456, 1, false, -28}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.frequency);
        form->SetExtendedSpectr(each.extended);
        form->SetSubBand(each.subBand);
        form->SetFrequency(each.frequency);
        EXPECT_EQ(control<display::TSmImage>("imgHorz").PicLeft(), each.picLeft);
    }
}

TEST_F(AnalyzerScalesTest, SpanChangeRescalesTheMarkersAndLoadsTheStrip) {
    form->SetExtendedSpectr(true);
    auto& screen = form->CRT();
    screen.VCursor1().SetValue(300);
    screen.VCursor2().SetValue(600);
    // Each span change as the operator makes it (the key keeps the span before), then
    // the channel's write-back.
    keyState.keys.setModifiers(Qt::ShiftModifier);
    platform::Message shift2{0, ui::WM_KEYDOWN, '2', 0};
    bool handled = false;
    form->MessageHandler(shift2, handled);
    form->SetSubBand(1);
    EXPECT_EQ(screen.VCursor1().Value(), 200);
    EXPECT_EQ(screen.VCursor2().Value(), 800);
    EXPECT_TRUE(control<display::TBiText>("btxBand02").Checked());
    EXPECT_FALSE(control<display::TBiText>("btxBand01").Checked());
    // The horizontal strip is 900 columns wide at sub-band 1 and 1000 at sub-band 2.
    EXPECT_EQ(control<display::TSmImage>("imgHorz").Picture().Width(), 900);
    screen.VCursor1().SetValue(200);
    screen.VCursor2().SetValue(600);
    platform::Message shift1{0, ui::WM_KEYDOWN, '1', 0};
    form->MessageHandler(shift1, handled);
    form->SetSubBand(0);
    // Going back to sub-band 0 halves the offsets: 200 becomes 300 and 600 becomes 500.
    EXPECT_EQ(screen.VCursor1().Value(), 300);
    EXPECT_EQ(screen.VCursor2().Value(), 500);
    form->SetSubBand(2);
    EXPECT_EQ(control<display::TSmImage>("imgHorz").Picture().Width(), 1000);
}

TEST_F(AnalyzerScalesTest, ThresholdIsDoubledExceptForTheWaterfall) {
    form->SetCRT_Porog(48);
    // For the default kind the stored threshold is doubled, 48 to 96. The waterfall takes it
    // unchanged.
    EXPECT_EQ(form->CRT().Porog(), 96);
    form->CRT().SetKind(display::skWaterFall);
    form->SetCRT_Porog(48);
    EXPECT_EQ(form->CRT().Porog(), 48);
}

TEST_F(AnalyzerScalesTest, StatusTexts) {
    form->SetExtendedSpectr(true);
    // The wide layout's area where the maroon disconnection text appears.
    const QRect disconnected(340, 20, 161, 25);
    EXPECT_EQ(countIn(disconnected, ui::clMaroon), 0);
    form->SetRpuConnected(false);
    EXPECT_GT(countIn(disconnected, ui::clMaroon), 0);
    form->SetRpuConnected(true);
    const QRect scanning(5, 0, 200, 16);
    form->SetIsScanning(true);
    EXPECT_GT(countIn(scanning, ui::clBlue), 0);
    // When paused by a find, the blue scanning text goes and aqua text appears near column 700.
    form->SetScanningPause(true);
    form->SetScanningPauseByFind(true);
    EXPECT_EQ(countIn(scanning, ui::clBlue), 0);
    EXPECT_GT(countIn(QRect(700, 0, 100, 16), ui::clAqua), 0);
    // Paused without a find: blue again, from x = 220.
    form->SetScanningPauseByFind(false);
    form->SetScanningPause(true);
    EXPECT_EQ(countIn(QRect(0, 0, 220, 16), ui::clBlue), 0);
    EXPECT_GT(countIn(QRect(220, 0, 200, 16), ui::clBlue), 0);
    form->SetIsScanning(false);
    // Once scanning stops, no aqua is left anywhere in the top 50 rows.
    EXPECT_EQ(countIn(QRect(0, 0, 801, 50), ui::clAqua), 0);
}

// Each status text, at its place in either layout, ends inside the screen with a margin:
// the wide layout's "Обнаружил !" at 700 would run past its 801 columns.
TEST_F(AnalyzerScalesTest, StatusTextsEndInsideTheScreen) {
    struct State {
        const char* name;
        int controlSignal;
        bool connected, scanning, paused, found;
        ui::TColor color;
    };
    const State states[] = {
        {"control signal", 6, true, false, false, false, ui::clMaroon},
        {"disconnected", 0, false, false, false, false, ui::clMaroon},
        {"scanning", 0, true, true, false, false, ui::clBlue},
        {"found", 0, true, true, true, true, ui::clAqua},
        {"paused", 0, true, true, true, false, ui::clBlue},
    };
    for (const bool wide : {true, false}) {
        form->SetExtendedSpectr(wide);
        const int width = form->CRT().Width();
        for (const State& state : states) {
            form->SetControlSignal(state.controlSignal);
            form->SetRpuConnected(state.connected);
            form->SetIsScanning(state.scanning);
            form->SetScanningPause(state.paused);
            form->SetScanningPauseByFind(state.found);
            int rightmost = -1;
            for (int x = 0; x < width; ++x) {
                // Keeps the last column that has ink of the state's colour in the top 80 rows.
                rightmost = countIn(QRect(x, 0, 1, 80), state.color) > 0 ? x : rightmost;
            }
            EXPECT_GE(rightmost, 0) << state.name << (wide ? ", wide" : ", normal");
            // That last inked column must stay more than 3 columns inside the screen.
            EXPECT_LT(rightmost, width - 3) << state.name << (wide ? ", wide" : ", normal");
        }
    }
    // The whole text's advance too, from where its ink starts.
    form->SetExtendedSpectr(true);
    form->SetScanningPauseByFind(true);
    ui::Canvas& canvas = form->CRT().Canvas();
    // The found text is measured with a bold 16-pixel font.
    canvas.Font.Height = 16;
    canvas.Font.Style = ui::fsBold;
    const int found = canvas.TextWidth(QStringLiteral("Обнаружил !"));
    int leftmost = 0;
    // The first column with aqua in the top 16 rows is where the text's ink starts.
    while (leftmost < form->CRT().Width() && countIn(QRect(leftmost, 0, 1, 16), ui::clAqua) == 0) {
        ++leftmost;
    }
    EXPECT_LE(leftmost + found, form->CRT().Width());
}

} // namespace
} // namespace workstation::test
