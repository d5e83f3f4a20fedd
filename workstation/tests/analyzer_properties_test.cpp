/*
 * Checks the analyzer window's property setters, which the channel writes. Each setter must keep
 * the value its getter returns and show it on the matching control, clamping or rounding input
 * that is out of range. Most tests write a value and then read both the getter and a named
 * control. Some also check the commands the owner records. Several write a sequence on one form,
 * so the later checks also cover the change from the earlier state.
 */
#include "workstation/tests/analyzer_fixture.h"

#include "display/bi_state.h"
#include "display/bi_text.h"
#include "display/histo.h"
#include "display/j_spectrum.h"
#include "display/level_disp.h"
#include "platform/ui/bitmap_image.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/digit_display.h"
#include "platform/ui/elapsed_clock.h"
#include "platform/ui/label.h"
#include "platform/ui/shape.h"
#include "platform/ui/track_bar.h"

#include <functional>

namespace workstation::test {
namespace {

using AnalyzerPropertiesTest = AnalyzerTest;

// Reads the caption of the label with this name from the form's controls.
QString caption(TAnalyzerForm& form, std::string_view name) {
    return form.Controls().get<ui::Label>(name).Caption();
}

// Each switch the channel writes, and what it shows on and off.
TEST_F(AnalyzerPropertiesTest, EachSwitchShowsItsStateBothWays) {
    // set writes the switch, kept reads it back through the getter, and shown reads what the
    // window displays for it.
    struct Row {
        const char* what;
        std::function<void(TAnalyzerForm&, bool)> set;
        std::function<bool(TAnalyzerForm&)> kept;
        std::function<bool(TAnalyzerForm&)> shown;
    };
    // Builds a reader for the lamp of the given name, keeping the pointer to the name literal.
    const auto lamp = [](const char* name) {
        return [name](TAnalyzerForm& f) { return f.Controls().get<ui::BitmapLamp>(name).On(); };
    };
    const auto visible = [](const char* name) {
        return [name](TAnalyzerForm& f) { return f.Controls().get<ui::Control>(name).Visible(); };
    };
    const Row rows[] = {
        {"scan list", &TAnalyzerForm::SetIsScanList, &TAnalyzerForm::IsScanList,
         lamp("biIsScanList")},
        {"scan range", &TAnalyzerForm::SetIsScanRange, &TAnalyzerForm::IsScanRange,
         lamp("biIsScanRange")},
        {"scan by timer", &TAnalyzerForm::SetScanByTimer, &TAnalyzerForm::ScanByTimer,
         lamp("biScanByTimer")},
        {"returning size", &TAnalyzerForm::SetReTurningSize, &TAnalyzerForm::ReTurningSize,
         lamp("biReturningSize")},
        {"network analyzer", &TAnalyzerForm::SetStartNetIQ, &TAnalyzerForm::StartNetIQ,
         visible("shNetAnlzrConnected")},
        {"automatic recording", &TAnalyzerForm::SetAutoRecord, &TAnalyzerForm::AutoRecord,
         [](TAnalyzerForm& f) {
             // Automatic recording shows as a red shape brush.
             return f.Controls().get<ui::Shape>("shAutoRecord").Brush().Color == ui::clRed;
         }},
        {"decoder", &TAnalyzerForm::SetIsDecod, &TAnalyzerForm::IsDecod,
         [](TAnalyzerForm& f) {
             // The decoder shows as red text on its button, and the distortion label is visible
             // exactly when it does.
             const bool red =
                 f.Controls().get<display::TBiState>("bsDecods").Font().Color == ui::clRed;
             EXPECT_EQ(f.Controls().get<ui::Label>("laDistortion").Visible(), red);
             return red;
         }},
        {"maximum hold", &TAnalyzerForm::SetIsMaxSpectr, &TAnalyzerForm::IsMaxSpectr,
         [](TAnalyzerForm& f) {
             // Maximum hold checks the button and the screen's drawing of the maximum together.
             EXPECT_EQ(f.Controls().get<display::TBiText>("btxMax").Checked(), f.CRT().DrawMax());
             return f.CRT().DrawMax();
         }},
        {"antenna switch connected", &TAnalyzerForm::SetClientAK_Connect,
         &TAnalyzerForm::ClientAK_Connect,
         [](TAnalyzerForm& f) {
             return f.Controls().get<display::TBiText>("btxAnt").Color() == ui::clBlue;
         }},
        {"histogram", &TAnalyzerForm::SetIsHisto, &TAnalyzerForm::IsHisto,
         [](TAnalyzerForm& f) {
             // The histogram widens the window by 205 pixels, from 483 to 688.
             EXPECT_EQ(f.Width(), f.IsHisto() ? 688 : 483);
             return f.Controls().get<display::TBiText>("btxHisto").Checked();
         }},
        {"reset button", &TAnalyzerForm::SetUseResetKC, &TAnalyzerForm::UseResetKC,
         visible("bsResetKC")},
        {"matching unit", &TAnalyzerForm::SetIsAKC, &TAnalyzerForm::IsAKC,
         [](TAnalyzerForm& f) { return f.Controls().get<display::TBiText>("btxAKC").Checked(); }},
        {"matching unit button", [](TAnalyzerForm& f, bool on) { f.SetAKCEnabled(on); },
         [](TAnalyzerForm& f) { return f.Controls().get<display::TBiText>("btxAKC").Visible(); },
         visible("btxAKC")},
        {"matching unit result", [](TAnalyzerForm& f, bool on) { f.SetAKCResultReal(on); },
         [](TAnalyzerForm& f) {
             // A real result shows lime, and any colour other than silver counts as shown.
             return f.Controls().get<ui::Label>("laAKC").Font().Color == ui::clLime;
         },
         [](TAnalyzerForm& f) {
             return f.Controls().get<ui::Label>("laAKC").Font().Color != ui::clSilver;
         }},
    };
    for (const Row& row : rows) {
        // True, false, true checks both directions, the first write starting from whatever state
        // the form began in.
        for (const bool on : {true, false, true}) {
            row.set(*form, on);
            EXPECT_EQ(row.kept(*form), on) << row.what;
            EXPECT_EQ(row.shown(*form), on) << row.what << (on ? " on" : " off");
        }
    }
}

TEST_F(AnalyzerPropertiesTest, TheReceiverLinksButtonsFollowTheConnectionAndTheResetButton) {
    const bool cases[][2] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& [connected, useReset] : cases) {
        // These two writes leave the reset button shown and in the opposite state to the coming
        // connection, so the checks can tell whether hiding it stopped the update.
        form->SetUseResetKC(true);
        form->SetSMOConnected(!connected);
        form->SetUseResetKC(useReset);
        form->SetSMOConnected(connected);
        EXPECT_EQ(form->SMOConnected(), connected);
        // The link buttons follow the connection whether the reset button is shown or not.
        EXPECT_EQ(control<display::TBiState>("bsK1").Enabled(), connected);
        EXPECT_EQ(control<display::TBiState>("bsK2").Enabled(), connected);
        // A hidden reset button keeps the state it had.
        EXPECT_EQ(control<display::TBiState>("bsResetKC").Enabled(),
                  useReset ? connected : !connected)
            << connected << " " << useReset;
    }
}

TEST_F(AnalyzerPropertiesTest, ValuesOfTheBarsAndTheClampedBeatTone) {
    form->SetAmpLF(17);
    EXPECT_EQ(form->AmpLF(), 17);
    EXPECT_EQ(control<ui::TrackBar>("tbAmpLF").Position(), 17);
    form->SetAttIF(23);
    EXPECT_EQ(form->AttIF(), 23);
    EXPECT_EQ(control<ui::TrackBar>("tbAmpIF").Position(), 23);
    // The beat tone is clamped to -3000 to 3000, ends included, and the bar and the digit display
    // get the clamped value.
    const std::pair<int, int> tones[] = {{-3001, -3000}, {-3000, -3000}, {250, 250}, {3001, 3000}};
    for (const auto& [written, kept] : tones) {
        form->SetBeatTone(written);
        EXPECT_EQ(form->BeatTone(), kept) << written;
        EXPECT_EQ(control<ui::TrackBar>("tbBeatTone").Position(), kept) << written;
        EXPECT_EQ(control<ui::DigitDisplay>("vnBeatTone").Value(), kept) << written;
    }
}

TEST_F(AnalyzerPropertiesTest, AnOperatorPanelCallBringsTheWindowUp) {
    form->Hide();
    // An operator panel call shows the hidden window and its label; clearing it hides the label
    // but leaves the window up.
    form->SetIsOpu(true);
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(control<ui::Label>("laIsOpu").Visible());
    form->SetIsOpu(false);
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(control<ui::Label>("laIsOpu").Visible());
}

TEST_F(AnalyzerPropertiesTest, AveragingCountIsAPowerOfTwoBetweenTwoAndThirtyTwo) {
    // The count is rounded down to a power of two and held within 2 to 32: 1 and 3 give 2, 20 and
    // 24 give 16, and 33 gives 32.
    const std::pair<int, int> cases[] = {{1, 2}, {3, 2}, {20, 16}, {24, 16}, {33, 32}};
    for (const auto& [written, kept] : cases) {
        SCOPED_TRACE(written);
        owner.commands.clear();
        form->SetSpectrCountAverage(written);
        EXPECT_EQ(form->SpectrCountAverage(), kept);
        // Each write sends the kept count once, even when it differs from the value written.
        EXPECT_EQ(owner.argumentsOf(ChannelCommand::SpectrAverage), (std::vector<intptr_t>{kept}));
        EXPECT_EQ(control<ui::ComboBox>("cbSpectrAverage").Text(), QString::number(kept));
    }
}

TEST_F(AnalyzerPropertiesTest, AveragingSwitchSetsDelayTextAndScreen) {
    form->SetSpectrCountAverage(16);
    form->SetIsSpectrAverage(false);
    // With averaging off, the delay is 90 and the screen averages 1; with it on, the delay is 90
    // times the count (1440 for 16), and the screen averages the count.
    EXPECT_EQ(form->ClearSpectrDelay(), 90);
    EXPECT_EQ(control<display::TBiText>("btxSpectrAverage").Text(), QStringLiteral("Усред."));
    EXPECT_EQ(form->CRT().Average(), 1);
    owner.commands.clear();
    form->SetIsSpectrAverage(true);
    EXPECT_EQ(form->ClearSpectrDelay(), 1440);
    // The caption then carries the count, in a form that differs between the two-digit 16 and the
    // one-digit 4.
    EXPECT_EQ(control<display::TBiText>("btxSpectrAverage").Text(), QStringLiteral("Уср 16"));
    EXPECT_TRUE(control<display::TBiText>("btxSpectrAverage").Checked());
    EXPECT_EQ(form->CRT().Average(), 16);
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::IsSpectrAverage), (std::vector<intptr_t>{1}));
    form->SetSpectrCountAverage(4);
    EXPECT_EQ(control<display::TBiText>("btxSpectrAverage").Text(), QStringLiteral("Уср. 4"));
    EXPECT_EQ(form->CRT().Average(), 4);
}

// A restore writes the switch before the count: the delay must follow the count too.
TEST_F(AnalyzerPropertiesTest, ClearDelayFollowsACountWrittenAfterTheSwitch) {
    form->SetIsSpectrAverage(true);
    form->SetSpectrCountAverage(16);
    EXPECT_EQ(form->ClearSpectrDelay(), 1440);
    form->SetSpectrCountAverage(8);
    // Halving the count to 8 halves the delay to 720, still 90 per averaged spectrum.
    EXPECT_EQ(form->ClearSpectrDelay(), 720);
}

TEST_F(AnalyzerPropertiesTest, DemodulationChecksItsButtonAndTheBeatToneBar) {
    // Mode 1 checks the CW button and enables the beat-tone bar with a navy gutter.
    form->SetRegimDemod(1);
    EXPECT_TRUE(control<display::TBiText>("btxCW").Checked());
    EXPECT_FALSE(control<display::TBiText>("btxAM").Checked());
    EXPECT_TRUE(control<ui::TrackBar>("tbBeatTone").Enabled());
    EXPECT_EQ(control<ui::TrackBar>("tbBeatTone").GutterColor(), ui::clNavy);
    // Mode 4 checks none of the five demodulation buttons and greys out the bar.
    form->SetRegimDemod(4);
    for (const char* name : {"btxAM", "btxCW", "btxUSB", "btxLSB", "btxFM"}) {
        EXPECT_FALSE(control<display::TBiText>(name).Checked()) << name;
    }
    EXPECT_FALSE(control<ui::TrackBar>("tbBeatTone").Enabled());
    EXPECT_EQ(control<ui::TrackBar>("tbBeatTone").GutterColor(), ui::clSilver);
}

TEST_F(AnalyzerPropertiesTest, LevelShowsByLayout) {
    form->SetAmpIF(100);
    form->SetLevel(-5.0f);
    // In the normal layout the level shows as whole dB, with two digits after a minus sign: -5
    // gives -05, and 10.26 gives 10.
    EXPECT_EQ(caption(*form, "vlaMax"), QStringLiteral("As= -05 дБ"));
    form->SetLevel(10.26f);
    EXPECT_EQ(caption(*form, "vlaMax"), QStringLiteral("As= 10 дБ"));
    form->SetExtendedSpectr(true);
    form->SetLevel(10.26f);
    // The wide layout shows one decimal, 10.3, while the level display takes the whole 10.
    EXPECT_EQ(caption(*form, "vlaMax"), QStringLiteral("As=  10.3 дБ"));
    EXPECT_EQ(control<display::TLevelDisp>("LevelDisp1").Value(), 10);
}

TEST_F(AnalyzerPropertiesTest, MarkerLevelsKeepALabelWithoutAMeasurement) {
    form->SetAmpIF(100);
    form->LevelsByMarkers(1.0f, 2.0f);
    // kNoLevel for both leaves the marker captions at their last values, 1.0 and 2.0, while the
    // difference reads 0.0.
    form->LevelsByMarkers(TAnalyzerForm::kNoLevel, TAnalyzerForm::kNoLevel);
    EXPECT_EQ(caption(*form, "laLevelMark1"), QStringLiteral("A1=   1.0 dB"));
    EXPECT_EQ(caption(*form, "laLevelMark2"), QStringLiteral("A2=   2.0 dB"));
    EXPECT_EQ(caption(*form, "laLevelDiff"), QStringLiteral("dA=   0.0 dB"));
}

TEST_F(AnalyzerPropertiesTest, TextsOfTheSmallerProperties) {
    const std::pair<int, const char*> bands[] = {
        {0, "Откл."}, {1, "2.5 кГц"}, {2, "3.4 кГц"}, {3, ""}};
    for (const auto& [band, text] : bands) {
        form->SetBandLF(band);
        EXPECT_EQ(caption(*form, "laBandLF"), QString::fromUtf8(text));
    }
    form->SetRpuType(1);
    EXPECT_EQ(form->RpuType(), 1);
    // Receiver types 1 and 0 each show their own name.
    EXPECT_EQ(caption(*form, "laRpuType"), QStringLiteral("K-517"));
    EXPECT_TRUE(control<ui::Label>("laRpuType").Visible());
    form->SetRpuType(0);
    EXPECT_EQ(form->RpuType(), 0);
    EXPECT_EQ(caption(*form, "laRpuType"), QStringLiteral("П-М1"));
    form->SetStart(true);
    EXPECT_EQ(control<display::TBiState>("bsStart").Text(), QStringLiteral("Стоп"));
    EXPECT_EQ(control<display::TBiState>("bsStart").Font().Color, ui::clMaroon);
    form->SetClientAK_Channel(4);
    // Channel 4 is shown counting from one, as 5.
    EXPECT_EQ(caption(*form, "laClientAK_Channel"), QStringLiteral("5"));
    form->SetAKCResult(QStringLiteral("КСВ 1.2"));
    form->SetIsAKC(false);
    // With the matching unit off, the result caption is empty even though a result was written.
    EXPECT_EQ(caption(*form, "laAKC"), QString());
    form->SetDistortionText(QStringLiteral("12.5 %"));
    EXPECT_EQ(form->DistortionText(), QStringLiteral("12.5 %"));
    form->SetKnobHint(QStringLiteral("Перестройка 50 Гц"));
    EXPECT_EQ(form->KnobHint(), QStringLiteral("Перестройка 50 Гц"));
}

TEST_F(AnalyzerPropertiesTest, RecordingShowsAnalysisOnlyWithThePost) {
    const bool cases[][2] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& [record, post] : cases) {
        form->SetIsRecord(record);
        form->SetPTAConnected(post);
        // The analysis button needs both recording and the post; the recording label and the
        // record button's mode follow recording alone.
        EXPECT_EQ(control<display::TBiState>("bsToAnalysis").Visible(), record && post);
        EXPECT_EQ(control<ui::Label>("laIsRecord").Visible(), record);
        EXPECT_EQ(control<display::TBiState>("bsRecord").Mode(), record ? 1 : 0);
    }
}

TEST_F(AnalyzerPropertiesTest, AntennaIsClampedAndNamed) {
    form->SetClientAK_Enabled(true);
    EXPECT_TRUE(control<display::TBiText>("btxAnt").Visible());
    // The antenna is held within 0 to 11 and named from one: -1 gives antenna 0, shown as 1, and
    // 12 gives 11, shown as 12; btxAnt0 is checked only for antenna 0.
    form->SetClientAK_Antenna(-1);
    EXPECT_EQ(form->ClientAK_Antenna(), 0);
    EXPECT_EQ(control<display::TBiText>("btxAnt").Text(), QStringLiteral("Антенна 1"));
    EXPECT_TRUE(control<display::TBiText>("btxAnt0").Checked());
    form->SetClientAK_Antenna(12);
    EXPECT_EQ(form->ClientAK_Antenna(), 11);
    EXPECT_EQ(control<display::TBiText>("btxAnt").Text(), QStringLiteral("Антенна 12"));
    EXPECT_FALSE(control<display::TBiText>("btxAnt0").Checked());
}

TEST_F(AnalyzerPropertiesTest, MarkerBandTakesTheBandButtonUntilTheSpanChanges) {
    form->SetBandRpuByMarkers(3200);
    // The marker band replaces the band button's caption, grouped by thousands, until a sub-band
    // write brings back the sub-band's own caption.
    EXPECT_EQ(control<display::TBiText>("btxBand01").Text(), QStringLiteral("3 200"));
    form->SetSubBand(1);
    EXPECT_EQ(control<display::TBiText>("btxBand01").Text(), QStringLiteral("8 кГц"));
}

TEST_F(AnalyzerPropertiesTest, AutocorrelationSettingsAreClamped) {
    // Contrast is capped at 255 and passed to the autocorrelation view divided by 8; the average
    // is held within 0 to 99 and becomes a tau of the average divided by 100.
    form->SetContrastACF(300);
    EXPECT_EQ(form->ContrastACF(), 255);
    EXPECT_FLOAT_EQ(form->ACF().Contrast(), 255.0f / 8.0f);
    form->SetAverageACF(-4);
    EXPECT_EQ(form->AverageACF(), 0);
    form->SetAverageACF(150);
    EXPECT_EQ(form->AverageACF(), 99);
    EXPECT_FLOAT_EQ(form->ACF().Tau(), 0.99f);
    EXPECT_EQ(control<ui::TrackBar>("tbAverageAKF").Position(), 99);
}

TEST_F(AnalyzerPropertiesTest, GainBarFollowsTheAgc) {
    // AGC disables the gain bar, greys its gutter and checks its button; switching AGC off
    // restores the navy gutter.
    form->SetIsAGC(true);
    EXPECT_FALSE(control<ui::TrackBar>("tbAmpIF").Enabled());
    EXPECT_EQ(control<ui::TrackBar>("tbAmpIF").GutterColor(), ui::clSilver);
    EXPECT_TRUE(control<display::TBiText>("btxAGC").Checked());
    form->SetIsAGC(false);
    EXPECT_TRUE(control<ui::TrackBar>("tbAmpIF").Enabled());
    EXPECT_EQ(control<ui::TrackBar>("tbAmpIF").GutterColor(), ui::clNavy);
}

} // namespace
} // namespace workstation::test
