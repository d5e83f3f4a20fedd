// Every window of the program as the operator sees it, with the longest values it shows:
// no caption cut, no control outside the part of the window that shows, no two shown
// controls over each other where the window does not place them so. Each window's
// picture is saved in the build folder (window_layout_<name>.png) to look at.
#include "workstation/analyzer/analyzer_form.h"
#include "workstation/analyzer/save_bmp_form.h"
#include "workstation/post/j_debug_wnd.h"
#include "workstation/post/ompk_basis.h"
#include "workstation/windows/ompk_decods.h"
#include "workstation/windows/ompk_scan_list.h"
#include "workstation/windows/ompk_scan_range.h"
#include "workstation/windows/ompk_set_analyzer.h"
#include "workstation/windows/scan_list_edit.h"

#include "display/j_spectrum.h"
#include "platform/ui/testing/layout_audit.h"
#include "platform/ui/testing/ui_test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

namespace workstation::test {
namespace {

using ui::testing::layoutFaults;
using ui::testing::LayoutRules;

// What the analyzer's layouts place over each other or past the window's edge.
LayoutRules analyzerRules(bool extended, bool histo) {
    LayoutRules rules{
        // The level strip's ruler column and the tick strip meet the screen's edges.
        .overlapping = {{"imgScale", "CRT"}, {"imgScale", "imgHorz"}},
        // The readout row's frame, the panel's top line, the frame of the
        // autocorrelation view.
        .underlays = {"brdrInfo", "Bevel1", "shAKF"},
        .outside = {},
    };
    if (!extended) {
        // The design's readout widths and separators, and its knob and gain bar.
        rules.overlapping.push_back({"vlaMark2", "brdrMark2"});
        rules.overlapping.push_back({"ValCod1", "tbAmpIF"});
        // Shown only where the wide panel reaches it.
        rules.outside << "bsPrint";
    }
    if (extended && !histo) {
        // The window narrows to leave the autocorrelation view out; the start button's
        // face ends one column under the frame.
        rules.outside << "shAKF"
                      << "btxAKF"
                      << "FACF"
                      << "laContrastAKF"
                      << "tbContrast"
                      << "laAverageAKF"
                      << "tbAverageAKF"
                      << "bsStart";
    }
    return rules;
}

void savePicture(ui::Control& window, const QString& name) {
    window.grab().save(QStringLiteral("window_layout_%1.png").arg(name));
}

void expectSound(ui::Control& window, const QString& name, const LayoutRules& rules = {}) {
    savePicture(window, name);
    std::string report;
    for (const std::string& fault : layoutFaults(name, window, rules)) {
        report += fault + '\n';
    }
    EXPECT_TRUE(report.empty()) << report;
}

class WindowLayoutTest : public ::testing::Test {
protected:
    ui::ApplicationScope application;
    ui::FakeTimersScope timers;
};

// The analyzer at the top of the band, recording with the link to the analysis post up,
// the decoder on and every readout at its longest.
struct AnalyzerCase {
    const char* name;
    bool extended;
    bool histo;
    float level1, level2;
};

TEST_F(WindowLayoutTest, AnalyzerInBothLayoutsShowsEveryReadoutWhole) {
    const AnalyzerCase cases[] = {
        {"analyzer_wide", true, false, -100.0f, -100.0f},
        {"analyzer_wide_acf", true, true, 0.0f, -100.0f},
        {"analyzer_normal", false, true, -100.0f, -100.0f},
    };
    for (const AnalyzerCase& each : cases) {
        TAnalyzerForm form(nullptr);
        form.SetnRpu(0);
        form.SetAmpIF(119);
        form.SetVSetkaShift(66);
        form.SetExtendedSpectr(each.extended);
        form.SetIsHisto(each.histo);
        form.SetRpuConnected(true);
        form.SetRpuType(0);
        form.SetFrequency(29999999);
        form.Init();
        form.SetMaxPosition(form.CRT().Width() - 1);
        form.SetLevel(-100.0f);
        form.SetCRT_LevelMarker_dB(-100.0f);
        form.LevelsByMarkers(each.level1, each.level2);
        form.SetIsSpectrAverage(true);
        form.SetSpectrCountAverage(32);
        form.SetBeatTone(-3000);
        form.SetBandLF(2);
        form.SetIsDecod(true);
        form.SetDistortionText(QStringLiteral("99.9 %"));
        form.SetPTAConnected(true);
        form.SetIsRecord(true);
        form.SetStartNetIQ(true);
        form.SetAutoRecord(true);
        form.SetIsScanList(true);
        form.SetScanByTimer(true);
        form.SetUseResetKC(true);
        form.SetIsOpu(true);
        expectSound(form, QString::fromLatin1(each.name), analyzerRules(each.extended, each.histo));
    }
}

TEST_F(WindowLayoutTest, SettingsPanelShowsEveryCaptionWhole) {
    TSetForm settings(nullptr);
    // Its lamps, labels and bars lie on the frames of their groups.
    const LayoutRules settingsRules{.overlapping = {},
                                    .underlays = {"gbAGC", "gbBandLF", "gbInput", "gbSquelch"},
                                    .outside = {}};
    settings.SetnRpu(0);
    settings.SetScanByTimerPeriod(3000);
    expectSound(settings, QStringLiteral("settings"), settingsRules);
}

TEST_F(WindowLayoutTest, DecoderWindowShowsEveryCaptionWhole) {
    TDecodForm decoder(nullptr);
    decoder.SetnRpu(0);
    decoder.SetDecodRecord(true);
    decoder.SetFullSize(true);
    expectSound(decoder, QStringLiteral("decoder"));
}

TEST_F(WindowLayoutTest, ScanWindowsShowEveryCaptionWhole) {
    TScanList entries{};
    TScanRange bounds{1000000, 29999999, 8000, 99999, 120};
    TScanListForm list(nullptr);
    entries.Count = 1;
    entries.List[0] = {0, 29999999, 8000, 45, 119, 40, 99999, 120};
    list.AddScanList(&entries);
    expectSound(list, QStringLiteral("scan_list"));

    TSLEditForm editor(nullptr);
    expectSound(editor, QStringLiteral("scan_list_entry"));

    TScanRangeForm range(nullptr);
    range.AddScanRange(&bounds);
    expectSound(range, QStringLiteral("scan_range"));
}

TEST_F(WindowLayoutTest, PictureWindowShowsEveryCaptionWhole) {
    // Pictures of the spectrum area of either layout.
    for (const QSize captured : {QSize(477, 300), QSize(877, 510)}) {
        ui::Bitmap captures(captured.width(), captured.height());
        captures.SetPixelFormat(ui::pf1bit);
        TSaveBmpForm picture(nullptr);
        picture.Init(0, 0, captures);
        picture.SetOperatorName(QStringLiteral("Оператор"));
        expectSound(picture, QStringLiteral("picture_%1").arg(captured.width()));
    }
}

TEST_F(WindowLayoutTest, ProgramWindowsShowEveryCaptionWhole) {
    TDebugForm debug(nullptr);
    expectSound(debug, QStringLiteral("debug"));

    TBasisForm bar(nullptr,
                   TBasisForm::TSeams{[] { return 2400.0; },
                                      [](TBasisForm&) { return std::unique_ptr<TBasisPost>(); }});
    expectSound(bar, QStringLiteral("main_bar"));
}

} // namespace
} // namespace workstation::test
