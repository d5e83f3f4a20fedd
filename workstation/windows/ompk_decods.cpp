/*
 * Builds the decoder window from the kDecodDesign table, fills its radio groups, bars and preset
 * list, and wires each control to commands raised to the parent through OnCommand2Parent. Moving a
 * bar or clicking the CW conditioner raises its command at once and lights Apply. The other radio
 * groups only light Apply. Apply (or a click on rgRegim) gathers the radio groups into
 * FDecodParams, sends that record's address and dims the button. Decoded bytes arrive through
 * AddDecodData, are converted from code page 1251 and appended to the memo, which keeps its newest
 * kMaxLines lines. Closing sends the parameters with Regim 0 and hides the window.
 */
#include "workstation/windows/ompk_decods.h"

#include "display/bi_state.h"
#include "platform/core/cp1251.h"
#include "platform/ui/bitmap_image.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/group_box.h"
#include "platform/ui/label.h"
#include "platform/ui/memo.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/resource_bitmaps.h"
#include "platform/ui/shift_state.h"
#include "platform/ui/track_bar.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace workstation {
namespace {

using ui::make;
using Row = ui::ControlDescription;

// Caption colors of Apply for its two states; the design row starts it in the enabled color.
constexpr ui::TColor kApplyEnabledColor{0x008000};
constexpr ui::TColor kApplyDisabledColor{0x808080};
// At most this many characters are taken from one TDecodData record, whatever its Count says.
constexpr int kMaxCharsPerRecord = 16;

// One control a line: name, kind, parent, left, top, width, height, then what it shows.
// clang-format off
const std::array kDecodDesign = {
    Row{.name = "rrEdit", .kind = make<ui::Memo>, .left = 0, .top = 0, .width = 509, .height = 210, .color = ui::clBlack, .fontColor = ui::clLime},
    Row{.name = "GroupBox1", .kind = make<ui::GroupBox>, .left = 4, .top = 212, .width = 200, .height = 62, .text = QStringLiteral("Сдвиг частоты ТЛГ, Гц")},
    Row{.name = "tbStlg", .kind = make<ui::TrackBar>, .parent = "GroupBox1", .left = 4, .top = 16, .width = 150, .height = 40},
    Row{.name = "laStlg", .kind = make<ui::Label>, .parent = "GroupBox1", .left = 158, .top = 24, .width = 38, .height = 13, .text = QStringLiteral("1200")},
    Row{.name = "GroupBox2", .kind = make<ui::GroupBox>, .left = 208, .top = 212, .width = 200, .height = 62, .text = QStringLiteral("Скорость ТЛГ, Бод")},
    Row{.name = "tbVtlg", .kind = make<ui::TrackBar>, .parent = "GroupBox2", .left = 4, .top = 16, .width = 150, .height = 40},
    Row{.name = "laVtlg", .kind = make<ui::Label>, .parent = "GroupBox2", .left = 158, .top = 24, .width = 38, .height = 13, .text = QStringLiteral("2400")},
    Row{.name = "biDecodRecord", .kind = make<ui::BitmapLamp>, .left = 410, .top = 220, .width = 14, .height = 14},
    Row{.name = "Label2", .kind = make<ui::Label>, .left = 426, .top = 220, .width = 83, .height = 13, .text = QStringLiteral("Запись в файл")},
    Row{.name = "biFullSize", .kind = make<ui::BitmapLamp>, .left = 410, .top = 246, .width = 14, .height = 14},
    Row{.name = "cbDecodType", .kind = make<ui::ComboBox>, .left = 426, .top = 243, .width = 82, .height = 21},
    Row{.name = "biDecodOn", .kind = make<ui::BitmapLamp>, .left = 410, .top = 262, .width = 14, .height = 14},
    Row{.name = "bsClear", .kind = make<display::TBiState>, .left = 432, .top = 266, .width = 74, .height = 20, .text = QStringLiteral("Очистить")},
    Row{.name = "rgRegim", .kind = make<ui::RadioGroup>, .left = 4, .top = 278, .width = 200, .height = 36, .text = QStringLiteral("Декодирование")},
    Row{.name = "rgCode", .kind = make<ui::RadioGroup>, .left = 208, .top = 278, .width = 140, .height = 36, .text = QStringLiteral("Вид кода")},
    Row{.name = "rgSizeSign", .kind = make<ui::RadioGroup>, .left = 4, .top = 316, .width = 200, .height = 36, .text = QStringLiteral("Размер знака, бит")},
    Row{.name = "rgTypeWork", .kind = make<ui::RadioGroup>, .left = 208, .top = 316, .width = 140, .height = 36, .text = QStringLiteral("Вид работы")},
    Row{.name = "rgControl", .kind = make<ui::RadioGroup>, .left = 4, .top = 354, .width = 200, .height = 36, .text = QStringLiteral("Вариант контроля ")},
    Row{.name = "rgAlphabet", .kind = make<ui::RadioGroup>, .left = 208, .top = 354, .width = 140, .height = 36, .text = QStringLiteral("Алфавит")},
    Row{.name = "biCWSignalConditioner", .kind = make<ui::BitmapLamp>, .left = 356, .top = 288, .width = 14, .height = 14},
    Row{.name = "Label1", .kind = make<ui::Label>, .left = 374, .top = 288, .width = 40, .height = 13, .text = QStringLiteral("Тлг +")},
    Row{.name = "bsSave", .kind = make<display::TBiState>, .left = 420, .top = 300, .width = 84, .height = 22, .text = QStringLiteral("Сохранить"), .fontColor = ui::clNavy},
    Row{.name = "bsApply", .kind = make<display::TBiState>, .left = 420, .top = 326, .width = 84, .height = 22, .text = QStringLiteral("Применить"), .fontColor = kApplyEnabledColor},
    Row{.name = "bsClose", .kind = make<display::TBiState>, .left = 420, .top = 352, .width = 84, .height = 22, .text = QStringLiteral("Закрыть"), .fontColor = ui::clRed},
    Row{.name = "biIsShow", .kind = make<ui::BitmapLamp>, .left = 356, .top = 320, .width = 14, .height = 14},
    Row{.name = "laPeriodAver", .kind = make<ui::Label>, .left = 374, .top = 320, .width = 30, .height = 13, .text = QStringLiteral("Aver")},
};
// clang-format on

struct DecodRadioItems {
    // The items and column count for one radio group, which the constructor applies by name.
    const char* name;
    QStringList items;
    int columns;
};

} // namespace

TDecodForm::TDecodForm(ui::Component* owner) : ui::Form(owner) {
    SetCaption(QStringLiteral("Декодирование РПУ"));
    SetBorderStyle(ui::bsSingle);
    SetBorderIcons(ui::biSystemMenu);
    SetFormStyle(ui::fsStayOnTop);
    SetColor(ui::clSilver);
    SetClientWidth(509);
    SetClientHeight(388);
    // Creates every control in the table under this form. All later control<T>(name) lookups
    // depend on it, so it runs before anything else touches a control.
    FControls = ui::buildWindow(*this, kDecodDesign);
    const DecodRadioItems groups[] = {
        {"rgRegim", {"Откл.", "Асинхр.", "Морзе"}, 3}, {"rgCode", {"МТК-5", "ASCII"}, 2},
        {"rgSizeSign", {"7.5", "9", "10", "11"}, 4},   {"rgTypeWork", {"Автом.", "Ручн."}, 2},
        {"rgControl", {"Нет", "Четн.", "Нечет."}, 3},  {"rgAlphabet", {"Рус.", "Лат."}, 2},
    };
    for (const DecodRadioItems& group : groups) {
        auto& radio = control<ui::RadioGroup>(group.name);
        radio.SetItems(group.items);
        radio.SetColumns(group.columns);
        // Each group starts at its first item, so an Apply before any change sends 0 in each of
        // these fields.
        radio.SetItemIndex(0);
    }
    auto& shift = control<ui::TrackBar>("tbStlg");
    shift.SetMax(1200);
    shift.SetFrequency(100);
    // Both bars start at their maximum, matching the labels' initial 1200 and 2400.
    shift.SetPosition(1200);
    auto& speed = control<ui::TrackBar>("tbVtlg");
    speed.SetMax(2400);
    speed.SetFrequency(200);
    speed.SetPosition(2400);
    auto& text = control<ui::Memo>("rrEdit");
    text.SetWantReturns(false);
    text.SetScrollBars(ui::ssVertical);
    control<ui::BitmapLamp>("biFullSize")
        .SetHint(QStringLiteral("Показать/спрятать настройки декодера"));
    control<ui::BitmapLamp>("biFullSize").SetShowHint(true);
    control<ui::ComboBox>("cbDecodType").SetStyle(ui::csDropDownList);
    // Every handler looks its controls up by name, so binding follows buildWindow. FormCreate then
    // loads the presets and hides the averaging lamp and its label.
    bindCommands();
    FormCreate();
}

void TDecodForm::FormCreate() {
    // The preset list must be filled before index 0 is selected.
    LoadPresets();
    control<ui::ComboBox>("cbDecodType").SetItemIndex(0);
    loadButtonFaces();
    control<ui::Control>("biIsShow").Hide();
    control<ui::Control>("laPeriodAver").Hide();
}

// The up and down key pictures are scaled to each button's size from the design, so every face
// fits its button.
void TDecodForm::loadButtonFaces() {
    const QImage up = ui::resourceBitmap("KEY_UP");
    const QImage down = ui::resourceBitmap("KEY_DOWN");
    for (const char* name : {"bsClear", "bsSave", "bsApply", "bsClose"}) {
        auto& button = control<display::TBiState>(name);
        const QSize size(button.Width(), button.Height());
        button.Picture1().Assign(up.scaled(size));
        button.Picture2().Assign(down.scaled(size));
    }
}

void TDecodForm::bindCommands() {
    auto& shift = control<ui::TrackBar>("tbStlg");
    // Each move raises Stlg or Vtlg with the new position right away and also lights Apply.
    shift.OnChange = [this, &shift](ui::Control*) {
        raise(ChannelCommand::Stlg, shift.Position());
        SetButtonApplyEnabled(true);
    };
    auto& speed = control<ui::TrackBar>("tbVtlg");
    speed.OnChange = [this, &speed](ui::Control*) {
        raise(ChannelCommand::Vtlg, speed.Position());
        SetButtonApplyEnabled(true);
    };
    control<ui::Control>("biCWSignalConditioner").OnClick = [this](ui::Control*) {
        // The flag is flipped first, so the raised value is the new state.
        SetCWSignalConditioner(!FCWSignalConditioner);
        raise(ChannelCommand::CWSignalConditioner, FCWSignalConditioner ? 1 : 0);
        SetButtonApplyEnabled(true);
    };
    control<ui::Control>("biDecodRecord").OnClick = [this](ui::Control*) {
        // Only a toggle request is raised; the lamp changes when SetDecodRecord is called.
        raise(ChannelCommand::ToggleDecodRecord, 0);
    };
    control<ui::Control>("biFullSize").OnClick = [this](ui::Control*) { SetFullSize(!FFullSize); };
    control<ui::Control>("biDecodOn").OnClick = [this](ui::Control*) { SetDecodOn(!FDecodOn); };
    auto& presets = control<ui::ComboBox>("cbDecodType");
    presets.OnSelect = [this, &presets](ui::Control*) {
        const int selected = presets.ItemIndex();
        // Item 0 stands for no preset, so the index is shifted down by one: item 3 applies preset
        // 2, and item 0 passes -1. A real preset also switches decoding on by setting the flag and
        // lamp directly; going through SetDecodOn would apply the preset a second time.
        ApplyPreset(selected - 1);
        if (selected >= 1) {
            FDecodOn = true;
            control<ui::BitmapLamp>("biDecodOn").SetOn(true);
        }
    };
    control<ui::Control>("rgRegim").OnClick = [this](ui::Control*) { regimClicked(); };
    // Changes in these groups wait for Apply; only rgRegim applies at once.
    for (const char* name : {"rgSizeSign", "rgTypeWork", "rgCode", "rgControl", "rgAlphabet"}) {
        control<ui::Control>(name).OnClick = [this](ui::Control*) { SetButtonApplyEnabled(true); };
    }
    control<ui::Control>("bsApply").OnClick = [this](ui::Control*) { Apply(); };
    control<ui::Control>("bsSave").OnClick = [this](ui::Control*) { SavePreset(); };
    control<ui::Control>("bsClear").OnClick = [this](ui::Control*) {
        control<ui::Memo>("rrEdit").Clear();
    };
    control<ui::Control>("bsClose").OnClick = [this](ui::Control*) { Close(); };
    // Closing hides the window rather than freeing it. It first sends the record with Regim 0, the
    // value of rgRegim's first item, and keeps the other fields as last applied.
    OnClose = [this](ui::Control*, ui::CloseAction& action) {
        FDecodParams.Regim = 0;
        raise(ChannelCommand::ApplyDecodParams, reinterpret_cast<intptr_t>(&FDecodParams));
        action = ui::caHide;
    };
    OnMouseWheel = [this](ui::Control*, ui::ShiftState state, int delta, QPoint mousePos,
                          bool& handled) {
        // Every wheel turn over the form is consumed, but only a turn over one of the two bars
        // moves it.
        handled = true;
        if (ui::Control* under = ui::FindControlWindowAt(mousePos)) {
            const QString name = under->Name();
            if (name == QStringLiteral("tbStlg") || name == QStringLiteral("tbVtlg")) {
                stepBarByWheel(name.toStdString(), delta, (state & ui::ssShift) != 0);
            }
        }
    };
}

void TDecodForm::stepBarByWheel(std::string_view name, int delta, bool shift) {
    auto& bar = control<ui::TrackBar>(name);
    // One step per wheel event, ten with Shift; the sign of delta sets the direction, and zero
    // counts as up. At position 1200, a Shift turn with negative delta asks for 1190.
    const int step = shift ? 10 : 1;
    bar.SetPosition(bar.Position() + (delta >= 0 ? step : -step));
}

void TDecodForm::raise(ChannelCommand code, intptr_t argument) {
    raiseCommand(OnCommand2Parent, code, argument);
}

void TDecodForm::SetnRpu(int value) {
    // Appends to the current caption, so each call adds another number. The number shown is value
    // + 1, so 0 shows as № 1.
    SetCaption(Caption() + QStringLiteral("  № %1").arg(value + 1));
}

// Keeps the field, the bar and the label showing the same value.
void TDecodForm::SetStlg(int value) {
    FStlg = value;
    control<ui::TrackBar>("tbStlg").SetPosition(value);
    control<ui::Label>("laStlg").SetCaption(QString::number(FStlg));
}

void TDecodForm::SetVtlg(int value) {
    FVtlg = value;
    control<ui::TrackBar>("tbVtlg").SetPosition(value);
    control<ui::Label>("laVtlg").SetCaption(QString::number(FVtlg));
}

void TDecodForm::SetCWSignalConditioner(bool value) {
    FCWSignalConditioner = value;
    control<ui::BitmapLamp>("biCWSignalConditioner").SetOn(value);
}

void TDecodForm::SetDecodRecord(bool value) {
    FDecodRecord = value;
    control<ui::BitmapLamp>("biDecodRecord").SetOn(value);
}

void TDecodForm::SetFullSize(bool value) {
    FFullSize = value;
    // The height switches between kFullHeight and kShortHeight; the lamp shows which one is
    // current.
    SetHeight(value ? kFullHeight : kShortHeight);
    control<ui::BitmapLamp>("biFullSize").SetOn(value);
}

void TDecodForm::SetButtonApplyEnabled(bool value) {
    auto& apply = control<display::TBiState>("bsApply");
    apply.SetEnabled(value);
    ui::Font font = apply.Font();
    // The caption color follows the state, so Apply shows whether there are changes to apply.
    font.Color = value ? kApplyEnabledColor : kApplyDisabledColor;
    apply.SetFont(font);
}

void TDecodForm::SetDecodOn(bool value) {
    FDecodOn = value;
    control<ui::BitmapLamp>("biDecodOn").SetOn(value);
    // Turning on applies the selected preset, with item 0 passing -1. Turning off only moves
    // rgRegim to its first item without calling Apply, so nothing is raised here.
    if (value) {
        ApplyPreset(control<ui::ComboBox>("cbDecodType").ItemIndex() - 1);
    } else {
        control<ui::RadioGroup>("rgRegim").SetItemIndex(0);
    }
}

void TDecodForm::AddDecodParams(const TDecodParams& params) {
    // The record is packed: its fields are read by value, never bound to a reference.
    control<ui::RadioGroup>("rgSizeSign").SetItemIndex(params.SizeSign);
    control<ui::RadioGroup>("rgTypeWork").SetItemIndex(params.TypeWork);
    control<ui::RadioGroup>("rgCode").SetItemIndex(params.Code);
    control<ui::RadioGroup>("rgControl").SetItemIndex(params.Control);
    control<ui::RadioGroup>("rgAlphabet").SetItemIndex(params.Alphabet);
    // rgRegim has three items, so any Regim above 2 shows as the last. Apply sends item 2 as 3, so
    // a received 3 shows as item 2 again.
    control<ui::RadioGroup>("rgRegim").SetItemIndex(std::min(int32_t{params.Regim}, 2));
}

void TDecodForm::AddDecodData(const TDecodData& data) {
    // A record with no characters, or a count the link never sends, shows nothing.
    if (data.Count <= 0) {
        return;
    }
    // Count is capped at 16, and the text stops at the first zero byte. A Count of 40 reads at
    // most 16 bytes; a zero at index 5 gives 5 characters.
    const size_t taken = std::min<size_t>(static_cast<size_t>(data.Count), kMaxCharsPerRecord);
    const std::string_view bytes(data.Data, strnlen(data.Data, taken));
    appendText(QString::fromStdString(platform::cp1251ToUtf8(bytes)));
}

void TDecodForm::appendText(const QString& text) {
    auto& edit = control<ui::Memo>("rrEdit");
    edit.AppendText(text);
    // One record may bring several line breaks: the text keeps its newest lines whatever
    // came at once.
    edit.DeleteFirstLines(edit.LineCount() - kMaxLines);
    // The caret moves to the end and the memo scrolls, so the newest line stays in view.
    edit.CaretToEnd();
    edit.ScrollLines(1);
}

void TDecodForm::regimClicked() {
    // A separator line marks each switch to a decoding mode, and the choice is then applied at
    // once.
    if (control<ui::RadioGroup>("rgRegim").ItemIndex() > 0) {
        appendText(QStringLiteral("-------------------------------------------\n"));
    }
    Apply();
}

void TDecodForm::Apply() {
    const int regim = control<ui::RadioGroup>("rgRegim").ItemIndex();
    // Item 2 is sent as 3; items 0 and 1 go as they are.
    FDecodParams.Regim = regim == 2 ? 3 : regim;
    FDecodParams.SizeSign = control<ui::RadioGroup>("rgSizeSign").ItemIndex();
    FDecodParams.TypeWork = control<ui::RadioGroup>("rgTypeWork").ItemIndex();
    FDecodParams.Code = control<ui::RadioGroup>("rgCode").ItemIndex();
    FDecodParams.Control = control<ui::RadioGroup>("rgControl").ItemIndex();
    FDecodParams.Alphabet = control<ui::RadioGroup>("rgAlphabet").ItemIndex();
    FDecodParams.InPC = 0;
    // The argument is the address of the member record, not a copy of it.
    raise(ChannelCommand::ApplyDecodParams, reinterpret_cast<intptr_t>(&FDecodParams));
    // Apply stays dim until the next change.
    SetButtonApplyEnabled(false);
}

} // namespace workstation
