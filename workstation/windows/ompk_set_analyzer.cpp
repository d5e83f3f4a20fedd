/*
 * Builds the receiver-channel settings window from the kSetDesign table, then adjusts it in code
 * and wires it to the channel. The constructor runs in a fixed order: buildWindow fills FControls,
 * FormCreate sets ranges, lists and visibility, and bindCommands attaches the handlers, each of
 * which ends in raise and so in OnCommand2Parent. The setters go the other way: each stores its
 * field, then moves the matching lamp, bar, combo or spin edit. Every control is found by name
 * through control(), so a name used in a handler or setter must match a row of kSetDesign.
 */
#include "workstation/windows/ompk_set_analyzer.h"

#include "display/sm_image.h"
#include "platform/ui/bitmap_image.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/group_box.h"
#include "platform/ui/label.h"
#include "platform/ui/resource_bitmaps.h"
#include "platform/ui/spin_edit.h"
#include "platform/ui/tick_scale.h"
#include "platform/ui/track_bar.h"

#include <QStringList>

#include <array>
#include <cmath>
#include <span>
#include <string_view>

namespace workstation {
namespace {

using ui::make;
using Row = ui::ControlDescription;

using namespace std::string_view_literals;
// Lamp groups that each act as one choice: lightByTag and lampCommand both go by each lamp's Tag
// from kSetDesign, not by its place in the array.
constexpr std::array kAGCLamps = {"biAGC0"sv, "biAGC1"sv, "biAGC2"sv, "biAGC3"sv, "biAGC4"sv};
constexpr std::array kBandLFLamps = {"biBandLF0"sv, "biBandLF1"sv, "biBandLF2"sv};
// Tags here are not in array order: biInputKCFT carries 6 and the four intermediate-frequency
// lamps carry 2 to 5, so SetInput(6) lights biInputKCFT and a click on it sends Input with 6.
constexpr std::array kInputLamps = {"biInputAnt"sv,   "biInputKC"sv,    "biInputKCFT"sv,
                                    "biInputIF128"sv, "biInputIF215"sv, "biInputIF455"sv,
                                    "biInputIFuser"sv};

// One control a line: name, kind, parent, left, top, width, height, then what it shows.
// clang-format off
const std::array kSetDesign = {
    Row{.name = "gbAGC", .kind = make<ui::GroupBox>, .left = 2, .top = 0, .width = 225, .height = 46, .text = QStringLiteral("АРУ, сек")},
    Row{.name = "biAGC0", .kind = make<ui::BitmapLamp>, .left = 14, .top = 16, .width = 14, .height = 14, .tag = 0},
    Row{.name = "biAGC1", .kind = make<ui::BitmapLamp>, .left = 56, .top = 16, .width = 14, .height = 14, .tag = 1},
    Row{.name = "biAGC2", .kind = make<ui::BitmapLamp>, .left = 98, .top = 16, .width = 14, .height = 14, .tag = 2},
    Row{.name = "biAGC3", .kind = make<ui::BitmapLamp>, .left = 140, .top = 16, .width = 14, .height = 14, .tag = 3},
    Row{.name = "biAGC4", .kind = make<ui::BitmapLamp>, .left = 182, .top = 16, .width = 14, .height = 14, .tag = 4},
    Row{.name = "laAGC0", .kind = make<ui::Label>, .left = 10, .top = 30, .width = 30, .height = 13, .text = QStringLiteral("0.02")},
    Row{.name = "laAGC1", .kind = make<ui::Label>, .left = 54, .top = 30, .width = 30, .height = 13, .text = QStringLiteral("0.1")},
    Row{.name = "laAGC2", .kind = make<ui::Label>, .left = 96, .top = 30, .width = 30, .height = 13, .text = QStringLiteral("0.5")},
    Row{.name = "laAGC3", .kind = make<ui::Label>, .left = 138, .top = 30, .width = 30, .height = 13, .text = QStringLiteral("1.0")},
    Row{.name = "laAGC4", .kind = make<ui::Label>, .left = 180, .top = 30, .width = 30, .height = 13, .text = QStringLiteral("5.0")},
    Row{.name = "gbBandLF", .kind = make<ui::GroupBox>, .left = 2, .top = 48, .width = 225, .height = 46, .text = QStringLiteral("Полоса НЧ")},
    Row{.name = "biBandLF0", .kind = make<ui::BitmapLamp>, .left = 14, .top = 64, .width = 14, .height = 14, .tag = 0},
    Row{.name = "biBandLF1", .kind = make<ui::BitmapLamp>, .left = 84, .top = 64, .width = 14, .height = 14, .tag = 1},
    Row{.name = "biBandLF2", .kind = make<ui::BitmapLamp>, .left = 154, .top = 64, .width = 14, .height = 14, .tag = 2},
    Row{.name = "laBandLF0", .kind = make<ui::Label>, .left = 10, .top = 78, .width = 60, .height = 13, .text = QStringLiteral("Откл.")},
    Row{.name = "laBandLF1", .kind = make<ui::Label>, .left = 80, .top = 78, .width = 60, .height = 13, .text = QStringLiteral("2.5 кГц")},
    Row{.name = "laBandLF2", .kind = make<ui::Label>, .left = 150, .top = 78, .width = 60, .height = 13, .text = QStringLiteral("3.4 кГц")},
    Row{.name = "gbInput", .kind = make<ui::GroupBox>, .left = 2, .top = 96, .width = 225, .height = 68, .text = QStringLiteral("Вход")},
    Row{.name = "biInputAnt", .kind = make<ui::BitmapLamp>, .left = 14, .top = 112, .width = 14, .height = 14, .tag = 0},
    Row{.name = "biInputKC", .kind = make<ui::BitmapLamp>, .left = 84, .top = 112, .width = 14, .height = 14, .tag = 1},
    Row{.name = "biInputKCFT", .kind = make<ui::BitmapLamp>, .left = 154, .top = 112, .width = 14, .height = 14, .tag = 6},
    Row{.name = "laInputAnt", .kind = make<ui::Label>, .left = 30, .top = 112, .width = 50, .height = 13, .text = QStringLiteral("Антенна")},
    Row{.name = "laInputKC", .kind = make<ui::Label>, .left = 100, .top = 112, .width = 50, .height = 13, .text = QStringLiteral("КС")},
    Row{.name = "laInputKCFT", .kind = make<ui::Label>, .left = 170, .top = 112, .width = 50, .height = 13, .text = QStringLiteral("КС ЧТ")},
    Row{.name = "laFixStep", .kind = make<ui::Label>, .left = 10, .top = 127, .width = 200, .height = 13},
    Row{.name = "biInputIF128", .kind = make<ui::BitmapLamp>, .left = 14, .top = 143, .width = 14, .height = 14, .tag = 2},
    Row{.name = "biInputIF215", .kind = make<ui::BitmapLamp>, .left = 64, .top = 143, .width = 14, .height = 14, .tag = 3},
    Row{.name = "biInputIF455", .kind = make<ui::BitmapLamp>, .left = 114, .top = 143, .width = 14, .height = 14, .tag = 4},
    Row{.name = "biInputIFuser", .kind = make<ui::BitmapLamp>, .left = 164, .top = 143, .width = 14, .height = 14, .tag = 5},
    Row{.name = "laInputIF128", .kind = make<ui::Label>, .left = 30, .top = 143, .width = 30, .height = 13, .text = QStringLiteral("128")},
    Row{.name = "laInputIF215", .kind = make<ui::Label>, .left = 80, .top = 143, .width = 30, .height = 13, .text = QStringLiteral("215")},
    Row{.name = "laInputIF455", .kind = make<ui::Label>, .left = 130, .top = 143, .width = 30, .height = 13, .text = QStringLiteral("415")},
    Row{.name = "laInputIFuser", .kind = make<ui::Label>, .left = 180, .top = 143, .width = 30, .height = 13, .text = QStringLiteral("выб.")},
    Row{.name = "biFixStep", .kind = make<ui::BitmapLamp>, .left = 14, .top = 196, .width = 14, .height = 14},
    Row{.name = "laFixStepLamp", .kind = make<ui::Label>, .left = 30, .top = 196, .width = 68, .height = 13, .text = QStringLiteral("Фикс. шаг")},
    Row{.name = "cbFixStep", .kind = make<ui::ComboBox>, .left = 102, .top = 193, .width = 68, .height = 21},
    Row{.name = "laFixStepHz", .kind = make<ui::Label>, .left = 174, .top = 196, .width = 20, .height = 13, .text = QStringLiteral("Гц")},
    Row{.name = "gbSquelch", .kind = make<ui::GroupBox>, .left = 2, .top = 166, .width = 225, .height = 100, .text = QStringLiteral("Шумоподавитель")},
    Row{.name = "biSquelch", .kind = make<ui::BitmapLamp>, .left = 14, .top = 186, .width = 14, .height = 14},
    Row{.name = "laSquelch", .kind = make<ui::Label>, .left = 30, .top = 186, .width = 30, .height = 13, .text = QStringLiteral("Вкл.")},
    Row{.name = "laSquelchThr", .kind = make<ui::Label>, .left = 70, .top = 178, .width = 80, .height = 13, .text = QStringLiteral("Порог, дБ")},
    Row{.name = "tbSquelchThr", .kind = make<ui::TrackBar>, .left = 62, .top = 192, .width = 160, .height = 22},
    Row{.name = "laSquelchThrScale", .kind = make<ui::Label>, .left = 66, .top = 214, .width = 156, .height = 13, .text = QStringLiteral("-9  0    20     40   60    80   99")},
    Row{.name = "laSquelchTime", .kind = make<ui::Label>, .left = 10, .top = 234, .width = 10, .height = 13, .text = QStringLiteral("t")},
    Row{.name = "tbSquelchTime", .kind = make<ui::TrackBar>, .left = 22, .top = 228, .width = 170, .height = 22},
    Row{.name = "laSquelchTimeUnit", .kind = make<ui::Label>, .left = 194, .top = 234, .width = 28, .height = 13, .text = QStringLiteral("сек")},
    Row{.name = "laSquelchTimeScale", .kind = make<ui::Label>, .left = 26, .top = 250, .width = 166, .height = 13, .text = QStringLiteral("0.1    1.0   2.0    3.0   4.0   5.0")},
    Row{.name = "laThrAGC", .kind = make<ui::Label>, .left = 10, .top = 270, .width = 150, .height = 13, .visible = false},
    Row{.name = "tbThrAGC", .kind = make<ui::TrackBar>, .left = 6, .top = 284, .width = 200, .height = 22, .visible = false},
    Row{.name = "laThrAGCScale", .kind = make<ui::TickScale>, .left = 10, .top = 306, .width = 196, .height = 13, .text = QStringLiteral("0     5    10   15   20"), .visible = false},
    Row{.name = "gbAKC", .kind = make<ui::GroupBox>, .left = 2, .top = 268, .width = 225, .height = 46, .text = QStringLiteral("АКС")},
    Row{.name = "cbAKCTime", .kind = make<ui::ComboBox>, .left = 150, .top = 284, .width = 60, .height = 21},
    Row{.name = "laAKCTime", .kind = make<ui::Label>, .left = 10, .top = 288, .width = 136, .height = 13, .text = QStringLiteral("Время измерения, сек")},
    Row{.name = "biAutoRecord", .kind = make<ui::BitmapLamp>, .left = 14, .top = 322, .width = 14, .height = 14},
    Row{.name = "laAutoRecord", .kind = make<ui::Label>, .left = 30, .top = 322, .width = 80, .height = 13, .text = QStringLiteral("Автозапись")},
    Row{.name = "biScanningStopFind", .kind = make<ui::BitmapLamp>, .left = 14, .top = 340, .width = 14, .height = 14, .visible = false},
    Row{.name = "laScanningStopFind", .kind = make<ui::Label>, .left = 30, .top = 340, .width = 180, .height = 13, .text = QStringLiteral("Сканирование с остановкой"), .visible = false},
    Row{.name = "laScanByTimerPeriod", .kind = make<ui::Label>, .left = 10, .top = 326, .width = 130, .height = 13, .text = QStringLiteral("Период сканирования"), .visible = false},
    Row{.name = "seScanByTimerPeriod", .kind = make<ui::SpinEdit>, .left = 140, .top = 322, .width = 56, .height = 21, .visible = false},
    Row{.name = "laScanByTimerPeriodUnit", .kind = make<ui::Label>, .left = 200, .top = 326, .width = 24, .height = 13, .text = QStringLiteral("сек"), .visible = false},
    Row{.name = "laClientAK", .kind = make<ui::Label>, .left = 10, .top = 352, .width = 150, .height = 13, .text = QStringLiteral("Канал антенного комутатора"), .visible = false},
    Row{.name = "cdChannelClientAK", .kind = make<ui::ComboBox>, .left = 160, .top = 348, .width = 40, .height = 21, .visible = false},
    Row{.name = "imgClose", .kind = make<display::TSmImage>, .left = 208, .top = 354, .width = 16, .height = 16, .visible = false},
};
// clang-format on

} // namespace

// The order matters: control() looks names up in FControls, so buildWindow must come before
// FormCreate and bindCommands; and FormCreate sets the starting bar positions and the AGC
// threshold before any OnChange handler exists, so building the window raises no command.
TSetForm::TSetForm(ui::Component* owner) : ui::Form(owner) {
    SetCaption(QStringLiteral("Настройки"));
    SetBorderStyle(ui::bsSingle);
    SetBorderIcons(ui::biSystemMenu);
    SetFormStyle(ui::fsStayOnTop);
    SetClientWidth(229);
    SetHeight(kHeight);
    FControls = ui::buildWindow(*this, kSetDesign);
    FormCreate();
    bindCommands();
    // Each time the window is shown its height goes back to kHeight.
    OnShow = [this](ui::Control*) { SetHeight(kHeight); };
    // Like a popup: gone as soon as another window is active.
    OnDeactivate = [this](ui::Control*) { Hide(); };
}

// Sets what the design table cannot hold: track bar ranges, combo lists, spin edit limits, the
// close picture, and which rows are visible and where.
void TSetForm::FormCreate() {
    // The threshold bar spans -9 to 99, the same span as the laSquelchThr scale text.
    auto& squelchThr = control<ui::TrackBar>("tbSquelchThr");
    squelchThr.SetMin(-9);
    squelchThr.SetMax(99);
    squelchThr.SetPosition(7);
    // 1 to 50 against a scale labelled 0.1 to 5.0, so one step reads as a tenth on that scale and
    // the start position 7 as 0.7.
    auto& squelchTime = control<ui::TrackBar>("tbSquelchTime");
    squelchTime.SetMin(1);
    squelchTime.SetMax(50);
    squelchTime.SetPosition(7);
    // Only the maximum is set here; ticks every 5 positions, and the TickScale is bound to follow
    // them.
    auto& thrAGC = control<ui::TrackBar>("tbThrAGC");
    thrAGC.SetMax(20);
    thrAGC.SetFrequency(5);
    thrAGC.SetPosition(7);
    control<ui::TickScale>("laThrAGCScale").FollowTicks(thrAGC);

    // Items stand for indexes in the AKCTime command: the handler sends ItemIndex × 500 and
    // SetAKCTime divides by 500, so item 2 goes out as 1000 and 1000 comes back as item 2.
    auto& akcTime = control<ui::ComboBox>("cbAKCTime");
    akcTime.SetStyle(ui::csDropDownList);
    akcTime.SetItems({"0.5", "1.0", "1.5", "2.0"});
    akcTime.SetItemIndex(0);
    // Eighty items, "1" to "80"; the combo index, one less than the shown number, is what
    // ClientAKChannel sends and what SetClientAK_Channel takes.
    auto& clientAK = control<ui::ComboBox>("cdChannelClientAK");
    clientAK.SetStyle(ui::csDropDownList);
    QStringList channels;
    for (int channel = 1; channel <= 80; ++channel) {
        channels << QString::number(channel);
    }
    clientAK.SetItems(channels);

    // The step list is parsed once into FFixSteps in the same order, so an index into FFixSteps is
    // an index into the combo; "5000" becomes 5000 at index 0.
    auto& fixStep = control<ui::ComboBox>("cbFixStep");
    fixStep.SetStyle(ui::csDropDownList);
    fixStep.SetItems({"5000", "2000", "1000", "500", "200", "100", "50", "10", "5", "1"});
    for (const QString& item : fixStep.Items()) {
        FFixSteps.push_back(item.toInt());
    }

    // Half-second steps from 0.5 to 5.0 with typing disabled, so only the arrow buttons change the
    // value, and their clicks are the only handlers bound to this edit.
    auto& period = control<ui::SpinEdit>("seScanByTimerPeriod");
    period.SetValueType(ui::vtFloat);
    period.SetDecimal(1);
    period.SetMinValue(0.5);
    period.SetMaxValue(5.0);
    period.SetIncrement(0.5);
    period.SetValue(0.5);
    period.SetEditorEnabled(false);

    // The close image gets its bitmap from the resource named CLOSE and a hover hint; bindCommands
    // binds its click to the Close command.
    auto& close = control<display::TSmImage>("imgClose");
    close.Picture().Assign(ui::resourceBitmap("CLOSE"));
    close.SetHint(QStringLiteral("Закрыть программу"));
    close.SetShowHint(true);

    // The intermediate-frequency lamps and labels are hidden but keep their tags, so SetInput with
    // 2 to 5 still lights one of them out of sight.
    for (const char* name : {"biInputIF128", "biInputIF215", "biInputIF455", "biInputIFuser",
                             "laInputIF128", "laInputIF215", "laInputIF455", "laInputIFuser"}) {
        control<ui::Control>(name).Hide();
    }
    // laFixStep has no text in the design and gets its caption here.
    control<ui::Label>("laFixStep").SetCaption(QStringLiteral("Шаг перестройки РПУ"));
    // The fixed step takes the row of the hidden intermediate-frequency inputs.
    control<ui::Control>("biFixStep").SetTop(143);
    control<ui::Control>("laFixStepLamp").SetTop(143);
    control<ui::Control>("laFixStepHz").SetTop(143);
    // The combo is 21 pixels tall against the 14-pixel lamp and labels, so it sits 3 pixels higher
    // to line up their middles.
    control<ui::Control>("cbFixStep").SetTop(140);
    for (const char* name :
         {"laScanByTimerPeriod", "seScanByTimerPeriod", "laScanByTimerPeriodUnit", "imgClose"}) {
        control<ui::Control>(name).Show();
    }
    // Hiding the autorecord row and the AKC group frees the places that the scan-period row and
    // the AGC threshold controls take in the design.
    for (const char* name : {"biAutoRecord", "laAutoRecord", "gbAKC", "cbAKCTime", "laAKCTime"}) {
        control<ui::Control>(name).Hide();
    }
    for (const char* name : {"laThrAGC", "tbThrAGC", "laThrAGCScale"}) {
        control<ui::Control>(name).Show();
    }
    // Fills the empty laThrAGC caption from the bar's start position 7 and stores FThrAGC; no
    // command goes out because bindCommands has not run yet.
    SetThrAGC(thrAGC.Position());
}

// None of these handlers sets a lamp or a field; what the window shows changes only when the
// channel calls a setter.
void TSetForm::bindCommands() {
    // Binds each lamp in names to the same code with that lamp's Tag as argument, so a click on
    // biAGC3 raises TimeAGC with 3.
    const auto lampCommand = [this](std::span<const std::string_view> names, ChannelCommand code) {
        for (const std::string_view name : names) {
            control<ui::Control>(name).OnClick = [this, code](ui::Control* sender) {
                raise(code, sender->Tag());
            };
        }
    };
    lampCommand(kAGCLamps, ChannelCommand::TimeAGC);
    lampCommand(kBandLFLamps, ChannelCommand::BandLF);
    lampCommand(kInputLamps, ChannelCommand::Input);
    // For the toggles and the close image the argument is always 0; the code alone says what was
    // clicked.
    const auto clickCommand = [this](const char* name, ChannelCommand code) {
        control<ui::Control>(name).OnClick = [this, code](ui::Control*) { raise(code, 0); };
    };
    clickCommand("biSquelch", ChannelCommand::ToggleSquelch);
    clickCommand("biScanningStopFind", ChannelCommand::ToggleScanningStopFind);
    clickCommand("biAutoRecord", ChannelCommand::ToggleAutoRecord);
    clickCommand("biFixStep", ChannelCommand::ToggleFixStep);
    clickCommand("imgClose", ChannelCommand::Close);

    // Sends the bar's position on each change, e.g. tbSquelchThr at its left end raises SquelchThr
    // with -9; for tbThrAGC this handler leaves laThrAGC as it is, only SetThrAGC rewrites it.
    const auto barCommand = [this](const char* name, ChannelCommand code) {
        auto& bar = control<ui::TrackBar>(name);
        bar.OnChange = [this, code, &bar](ui::Control*) { raise(code, bar.Position()); };
    };
    barCommand("tbSquelchThr", ChannelCommand::SquelchThr);
    barCommand("tbSquelchTime", ChannelCommand::SquelchTime);
    barCommand("tbThrAGC", ChannelCommand::ThrAGC);

    // Sends the item index, not the shown number: picking "1" sends 0.
    auto& clientAK = control<ui::ComboBox>("cdChannelClientAK");
    clientAK.OnSelect = [this, &clientAK](ui::Control*) {
        raise(ChannelCommand::ClientAKChannel, clientAK.ItemIndex());
    };
    auto& akcTime = control<ui::ComboBox>("cbAKCTime");
    akcTime.OnSelect = [this, &akcTime](ui::Control*) {
        raise(ChannelCommand::AKCTime, akcTime.ItemIndex() * 500);
    };
    // Unlike the other combos this sends the item text as a number, e.g. "500" sends 500, which
    // SetFixStepValue finds again through FFixSteps.
    auto& fixStep = control<ui::ComboBox>("cbFixStep");
    fixStep.OnSelect = [this, &fixStep](ui::Control*) {
        raise(ChannelCommand::FixStepValue, fixStep.Text().toInt());
    };

    // Sends the edit's value at the time of the click in milliseconds: 1.5 goes out as 1500.
    auto& period = control<ui::SpinEdit>("seScanByTimerPeriod");
    const auto periodCommand = [this, &period](ui::Control*) {
        // Whole milliseconds, halves to even.
        raise(ChannelCommand::ScanByTimerPeriod,
              static_cast<intptr_t>(std::nearbyint(period.Value() * 1000.0)));
    };
    period.OnTopClick = periodCommand;
    period.OnBottomClick = periodCommand;
}

// The single exit for commands: every handler bound in bindCommands passes its code and argument
// through here to raiseCommand with OnCommand2Parent.
void TSetForm::raise(ChannelCommand code, intptr_t argument) {
    raiseCommand(OnCommand2Parent, code, argument);
}

// Looks the lamp up by name on each call; name must be a BitmapLamp row of kSetDesign.
void TSetForm::setLamp(std::string_view name, bool on) {
    control<ui::BitmapLamp>(name).SetOn(on);
}

// Tags within each group are distinct, so at most one lamp ends up lit; a value with no matching
// tag, e.g. SetTimeAGC(7), darkens the whole group.
void TSetForm::lightByTag(std::span<const std::string_view> names, int value) {
    for (const std::string_view name : names) {
        auto& lamp = control<ui::BitmapLamp>(name);
        lamp.SetOn(lamp.Tag() == value);
    }
}

// Appends to the caption as it is now rather than replacing it, and shows value + 1: channel 0
// reads as РПУ № 1.
void TSetForm::SetnRpu(int value) {
    FnRpu = value;
    SetCaption(Caption() + QStringLiteral("  РПУ № %1").arg(value + 1));
}

void TSetForm::SetTimeAGC(int value) {
    FTimeAGC = value;
    lightByTag(kAGCLamps, value);
}

void TSetForm::SetBandLF(int value) {
    FBandLF = value;
    lightByTag(kBandLFLamps, value);
}

// lightByTag first lights the hidden intermediate-frequency lamp and darkens biInputAnt; for
// values 2 to 5 the step below turns biInputAnt back on, so it is the visible lamp for those
// inputs.
void TSetForm::SetInput(int value) {
    FInput = value;
    lightByTag(kInputLamps, value);
    // The intermediate-frequency inputs come through the antenna socket.
    if (value >= 2 && value <= 5) {
        setLamp("biInputAnt", true);
    }
}

// value is a combo index, 0 for the item "1".
void TSetForm::SetClientAK_Channel(int value) {
    FClientAK_Channel = value;
    control<ui::ComboBox>("cdChannelClientAK").SetItemIndex(value);
}

void TSetForm::SetSquelch(bool value) {
    FSquelch = value;
    setLamp("biSquelch", value);
}

void TSetForm::SetSquelchThr(int value) {
    FSquelchThr = value;
    control<ui::TrackBar>("tbSquelchThr").SetPosition(value);
}

void TSetForm::SetSquelchTime(int value) {
    FSquelchTime = value;
    control<ui::TrackBar>("tbSquelchTime").SetPosition(value);
}

// Unlike the squelch setters this also rewrites laThrAGC: 12 gives the caption Порог АРУ, 12 дБ.
void TSetForm::SetThrAGC(int value) {
    FThrAGC = value;
    control<ui::TrackBar>("tbThrAGC").SetPosition(value);
    control<ui::Label>("laThrAGC").SetCaption(QStringLiteral("Порог АРУ, %1 дБ").arg(FThrAGC));
}

// Integer division picks the item: 1000 selects item 2, and so does 1200, while FAKCTime keeps
// 1200.
void TSetForm::SetAKCTime(int value) {
    FAKCTime = value;
    control<ui::ComboBox>("cbAKCTime").SetItemIndex(value / 500);
}

void TSetForm::SetScanningStopFind(bool value) {
    FScanningStopFind = value;
    setLamp("biScanningStopFind", value);
}

void TSetForm::SetAutoRecord(bool value) {
    FAutoRecord = value;
    setLamp("biAutoRecord", value);
}

void TSetForm::SetIsFixStep(bool value) {
    FIsFixStep = value;
    setLamp("biFixStep", value);
}

// Selects the first item whose number equals value; a value not in the list, e.g. 300, is stored
// in FFixStepValue but leaves the combo on its previous item.
void TSetForm::SetFixStepValue(int value) {
    FFixStepValue = value;
    for (size_t index = 0; index < FFixSteps.size(); ++index) {
        if (FFixSteps[index] == value) {
            control<ui::ComboBox>("cbFixStep").SetItemIndex(static_cast<int>(index));
            return;
        }
    }
}

// value is in milliseconds: 2500 shows as 2.5.
void TSetForm::SetScanByTimerPeriod(int value) {
    FScanByTimerPeriod = value;
    control<ui::SpinEdit>("seScanByTimerPeriod").SetValue(value / 1000.0);
}

} // namespace workstation
