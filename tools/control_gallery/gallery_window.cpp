/*
 * Builds the gallery's first window: a fixed table of descriptions becomes controls through
 * ui::buildWindow, then each fill function looks controls up by their table names and gives them
 * sample content. That content includes items, values, resource pictures, digit faces, a popup
 * menu and indicator settings. makeGalleryWindow installs the display resources before any fill
 * step, since those steps assign resource bitmaps and select the Digital Char faces. The flag's
 * bitmap list is created with the window and owned by it, and the flag image is given a pointer to
 * that list; the menu handlers capture the antenna label by reference.
 */
#include "tools/control_gallery/gallery_window.h"

#include "common/receiver_ranges.h"
#include "display/bi_state.h"
#include "display/bi_text.h"
#include "display/sm_image.h"
#include "display/system_resources.h"

#include "platform/ui/bevel.h"
#include "platform/ui/bitmap_image.h"
#include "platform/ui/bitmap_list.h"
#include "platform/ui/border.h"
#include "platform/ui/button.h"
#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/digit_display.h"
#include "platform/ui/edit.h"
#include "platform/ui/elapsed_clock.h"
#include "platform/ui/file_name_edit.h"
#include "platform/ui/gauge.h"
#include "platform/ui/group_box.h"
#include "platform/ui/label.h"
#include "platform/ui/list_box.h"
#include "platform/ui/memo.h"
#include "platform/ui/panel.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/radio_button.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/resource_bitmaps.h"
#include "platform/ui/shape.h"
#include "platform/ui/spin_edit.h"
#include "platform/ui/string_grid.h"
#include "platform/ui/track_bar.h"

#include <array>

namespace gallery {

namespace {

using display::TBiState;
using display::TBiText;
using display::TSmImage;
using ui::make;

// The right-hand column reaches 420 + 290 = 710, and the lowest controls end at 512 (424 + 88 for
// Group, 348 + 164 for LevelStrip), inside this 720×520 client area.
constexpr int kClientWidth = 720;
constexpr int kClientHeight = 520;

// Entries naming a parent go into that panel; the digit labels give no size because
// fillDigitReadouts turns on AutoSize, and Beat sits inside BeatBorder's 120×24 frame, 4 pixels in
// on each side.
const ui::ControlDescription rows[] = {
    {.name = "Title",
     .kind = make<ui::Label>,
     .left = 8,
     .top = 6,
     .width = 300,
     .height = 20,
     .text = kTitle,
     .fontSize = 12,
     .fontStyle = ui::fsBold},
    // The standard controls.
    {.name = "Caption",
     .kind = make<ui::Label>,
     .left = 8,
     .top = 34,
     .width = 180,
     .height = 13,
     .text = "Частота, кГц:"},
    {.name = "Frequency",
     .kind = make<ui::Edit>,
     .left = 8,
     .top = 50,
     .width = 180,
     .height = 21,
     .text = "14250,5"},
    {.name = "Start",
     .kind = make<ui::Button>,
     .left = 8,
     .top = 78,
     .width = 90,
     .height = 25,
     .text = "Пуск"},
    {.name = "Record",
     .kind = make<ui::CheckBox>,
     .left = 8,
     .top = 110,
     .width = 180,
     .height = 17,
     .text = "Запись"},
    {.name = "Am",
     .kind = make<ui::RadioButton>,
     .left = 8,
     .top = 130,
     .width = 180,
     .height = 17,
     .text = "АМ"},
    {.name = "Band",
     .kind = make<ui::RadioGroup>,
     .left = 8,
     .top = 152,
     .width = 180,
     .height = 70,
     .text = "Полоса"},
    {.name = "Mode", .kind = make<ui::ComboBox>, .left = 8, .top = 228, .width = 180, .height = 21},
    {.name = "Channels",
     .kind = make<ui::ListBox>,
     .left = 8,
     .top = 256,
     .width = 180,
     .height = 70},
    {.name = "Step", .kind = make<ui::SpinEdit>, .left = 8, .top = 332, .width = 100, .height = 21},
    {.name = "Level",
     .kind = make<ui::TrackBar>,
     .left = 8,
     .top = 360,
     .width = 180,
     .height = 30},
    {.name = "Folder",
     .kind = make<ui::FileNameEdit>,
     .left = 8,
     .top = 396,
     .width = 180,
     .height = 21},
    {.name = "Group",
     .kind = make<ui::GroupBox>,
     .left = 8,
     .top = 424,
     .width = 180,
     .height = 88,
     .text = "Группа"},
    {.name = "Log", .kind = make<ui::Memo>, .left = 200, .top = 34, .width = 200, .height = 90},
    {.name = "Scan",
     .kind = make<ui::StringGrid>,
     .left = 200,
     .top = 132,
     .width = 200,
     .height = 110},
    {.name = "Panel",
     .kind = make<ui::Panel>,
     .left = 200,
     .top = 250,
     .width = 200,
     .height = 40,
     .text = "Панель"},
    {.name = "Bevel", .kind = make<ui::Bevel>, .left = 200, .top = 298, .width = 200, .height = 4},
    // The raster faces.
    {.name = "DigitsPanel",
     .kind = make<ui::Panel>,
     .left = 420,
     .top = 8,
     .width = 290,
     .height = 110,
     .color = kDigitBackground},
    {.name = "Digits12x6",
     .kind = make<ui::Label>,
     .parent = "DigitsPanel",
     .left = 6,
     .top = 4,
     .text = kDigits},
    {.name = "Digits12x8",
     .kind = make<ui::Label>,
     .parent = "DigitsPanel",
     .left = 6,
     .top = 20,
     .text = kDigits},
    {.name = "Digits12x9",
     .kind = make<ui::Label>,
     .parent = "DigitsPanel",
     .left = 6,
     .top = 36,
     .text = kDigits},
    {.name = "Digits17x10",
     .kind = make<ui::Label>,
     .parent = "DigitsPanel",
     .left = 6,
     .top = 54,
     .text = kDigits},
    {.name = "Digits21x14",
     .kind = make<ui::Label>,
     .parent = "DigitsPanel",
     .left = 6,
     .top = 78,
     .text = kDigits},
    // The display controls and the system's pictures.
    {.name = "Meter", .kind = make<TSmImage>, .left = 420, .top = 128, .width = 129, .height = 53},
    {.name = "Knob", .kind = make<TSmImage>, .left = 560, .top = 128, .width = 65, .height = 65},
    {.name = "KnobPressed",
     .kind = make<TSmImage>,
     .left = 635,
     .top = 128,
     .width = 75,
     .height = 75},
    {.name = "LampStretched",
     .kind = make<TSmImage>,
     .left = 420,
     .top = 190,
     .width = 28,
     .height = 28},
    {.name = "LampOn", .kind = make<TBiState>, .left = 456, .top = 197, .width = 14, .height = 14},
    {.name = "LampOff", .kind = make<TBiState>, .left = 476, .top = 197, .width = 14, .height = 14},
    {.name = "Numbered",
     .kind = make<TBiState>,
     .left = 500,
     .top = 190,
     .width = 40,
     .height = 28,
     .text = "7",
     .fontStyle = ui::fsBold},
    {.name = "Plain",
     .kind = make<TBiText>,
     .left = 420,
     .top = 230,
     .width = 70,
     .height = 22,
     .text = "Обзор"},
    {.name = "Checked",
     .kind = make<TBiText>,
     .left = 496,
     .top = 230,
     .width = 70,
     .height = 22,
     .text = "Память"},
    {.name = "Default",
     .kind = make<TBiText>,
     .left = 572,
     .top = 230,
     .width = 70,
     .height = 22,
     .text = "Сброс"},
    {.name = "Disabled",
     .kind = make<TBiText>,
     .left = 648,
     .top = 230,
     .width = 62,
     .height = 22,
     .text = "Стоп"},
    {.name = "Readout",
     .kind = make<TBiText>,
     .left = 420,
     .top = 260,
     .width = 140,
     .height = 28,
     .text = kDigits},
    // The main bar's flag from its list by index, and the lamps.
    {.name = "Flag",
     .kind = make<ui::BitmapImage>,
     .left = 420,
     .top = 300,
     .width = 60,
     .height = 40},
    {.name = "LampListOff",
     .kind = make<ui::BitmapLamp>,
     .left = 490,
     .top = 300,
     .width = 14,
     .height = 14},
    {.name = "LampListOn",
     .kind = make<ui::BitmapLamp>,
     .left = 510,
     .top = 300,
     .width = 14,
     .height = 14},
    // The analyzer's scale strips, pointers and button faces.
    {.name = "LevelStrip",
     .kind = make<TSmImage>,
     .left = 420,
     .top = 348,
     .width = 20,
     .height = 164},
    {.name = "TickStrip",
     .kind = make<TSmImage>,
     .left = 450,
     .top = 348,
     .width = 260,
     .height = 10},
    {.name = "PointerLeft",
     .kind = make<TSmImage>,
     .left = 450,
     .top = 360,
     .width = 13,
     .height = 7},
    {.name = "PointerMiddle",
     .kind = make<TSmImage>,
     .left = 574,
     .top = 360,
     .width = 13,
     .height = 7},
    {.name = "PointerRight",
     .kind = make<TSmImage>,
     .left = 697,
     .top = 360,
     .width = 13,
     .height = 7},
    {.name = "KeyButton",
     .kind = make<TBiState>,
     .left = 450,
     .top = 376,
     .width = 25,
     .height = 21,
     .text = "5"},
    {.name = "EnterButton",
     .kind = make<TBiState>,
     .left = 482,
     .top = 376,
     .width = 70,
     .height = 22,
     .text = "Ввод"},
    {.name = "StartButton",
     .kind = make<TBiState>,
     .left = 560,
     .top = 376,
     .width = 70,
     .height = 22,
     .text = "Старт"},
    {.name = "RecordButton",
     .kind = make<TBiState>,
     .left = 638,
     .top = 376,
     .width = 70,
     .height = 22,
     .text = "Запись"},
    // A right click opens the antennas' menu.
    {.name = "Antenna",
     .kind = make<ui::Label>,
     .left = 200,
     .top = 310,
     .width = 200,
     .height = 16,
     .text = "Антенна 1 (меню: правая кнопка)"},
    // Shapes, a border, a gauge, a digit display and an elapsed-time clock.
    {.name = "IndicatorPanel",
     .kind = make<ui::Panel>,
     .left = 200,
     .top = 334,
     .width = 210,
     .height = 84,
     .color = ui::clBlack},
    {.name = "RecordDot",
     .kind = make<ui::Shape>,
     .parent = "IndicatorPanel",
     .left = 8,
     .top = 9,
     .width = 14,
     .height = 14},
    {.name = "Frame",
     .kind = make<ui::Shape>,
     .parent = "IndicatorPanel",
     .left = 30,
     .top = 4,
     .width = 40,
     .height = 24},
    {.name = "Beat",
     .kind = make<ui::DigitDisplay>,
     .parent = "IndicatorPanel",
     .left = 84,
     .top = 8,
     .width = 112,
     .height = 16},
    {.name = "BeatBorder",
     .kind = make<ui::Border>,
     .parent = "IndicatorPanel",
     .left = 80,
     .top = 4,
     .width = 120,
     .height = 24},
    {.name = "AmpIF",
     .kind = make<ui::Gauge>,
     .parent = "IndicatorPanel",
     .left = 8,
     .top = 36,
     .width = 192,
     .height = 14},
    {.name = "Session",
     .kind = make<ui::ElapsedClock>,
     .parent = "IndicatorPanel",
     .left = 8,
     .top = 60,
     .width = 80,
     .height = 16},
};

// A two-look button face: a raised or pressed bevel on the panel colour.
QImage buttonFace(int width, int height, bool pressed) {
    ui::Bitmap face(width, height);
    ui::Canvas& canvas = face.Canvas();
    canvas.Brush.Color = ui::clSilver;
    canvas.FillRect({0, 0, width, height});
    canvas.Pen.Color = pressed ? ui::clGray : ui::clWhite;
    // For 40×28 raised: white from (0,27) up to (0,0) and across to (40,0), then grey along the
    // bottom to (39,27) and up the right edge to (39,-1); pressed swaps the two colours, so the
    // face looks sunk.
    const std::array<QPoint, 3> topLeft{QPoint(0, height - 1), QPoint(0, 0), QPoint(width, 0)};
    canvas.Polyline(topLeft);
    canvas.Pen.Color = pressed ? ui::clWhite : ui::clGray;
    const std::array<QPoint, 3> bottomRight{QPoint(0, height - 1), QPoint(width - 1, height - 1),
                                            QPoint(width - 1, -1)};
    canvas.Polyline(bottomRight);
    return face.image();
}

// Gives each standard control a state that shows what it can hold: a choice made, a value within a
// range, lines in the log, a filled grid.
void fillStandardControls(const ui::WindowControls& controls) {
    // The items are set before the index that points into them; index 1 selects 6 кГц.
    controls.get<ui::RadioGroup>("Band").SetItems({"3 кГц", "6 кГц", "12 кГц"});
    controls.get<ui::RadioGroup>("Band").SetItemIndex(1);
    controls.get<ui::CheckBox>("Record").SetChecked(true);
    controls.get<ui::RadioButton>("Am").SetChecked(true);
    auto& mode = controls.get<ui::ComboBox>("Mode");
    mode.SetItems({"АМ", "ЧМ", "ВБП", "НБП", "ТЛГ"});
    // Index 2 picks ВБП, the third of the five modes.
    mode.SetItemIndex(2);
    controls.get<ui::ListBox>("Channels")
        .SetItems({"Канал 1: 4625,0", "Канал 2: 7039,5", "Канал 3: 14250,5", "Канал 4: 21000,0"});
    // Index 2 selects the third channel, 14250,5, the same frequency the Frequency edit and the
    // log show.
    controls.get<ui::ListBox>("Channels").SetItemIndex(2);
    auto& step = controls.get<ui::SpinEdit>("Step");
    step.SetMaxValue(1000);
    step.SetValue(25);
    auto& level = controls.get<ui::TrackBar>("Level");
    level.SetMax(100);
    level.SetPosition(40);
    controls.get<ui::FileNameEdit>("Folder").SetText("d:\\Запись\\");
    auto& log = controls.get<ui::Memo>("Log");
    log.AddLine("12:00:01.5 Приёмник 1 включён");
    log.AddLine("12:00:02.0 Частота 14250,5 кГц");
    log.AddLine("12:00:03.7 Запись начата");
    auto& scan = controls.get<ui::StringGrid>("Scan");
    // Three columns by five rows, with row 0 fixed as the header, leaving rows 1 to 4 for data.
    scan.SetColCount(3);
    scan.SetRowCount(5);
    scan.SetFixedRows(1);
    const QStringList header{"№", "Частота", "Вид"};
    for (int col = 0; col < 3; ++col) {
        scan.SetCells(col, 0, header[col]);
    }
    for (int row = 1; row < 5; ++row) {
        scan.SetCells(0, row, QString::number(row));
        // Frequencies 4000 + row × 2625 give 6625, 9250, 11875 and 14500, each written with a ,0
        // decimal part; odd rows are АМ, even rows ТЛГ.
        scan.SetCells(1, row, QString::number(4000 + row * 2625) + ",0");
        scan.SetCells(2, row, row % 2 != 0 ? "АМ" : "ТЛГ");
    }
}

// Each readout label takes its face and cell height from its kDigitReadouts entry, in kDigitColor
// on kDigitBackground like the panel behind it, and sizes itself to its text.
void fillDigitReadouts(const ui::WindowControls& controls) {
    for (const DigitReadout& readout : kDigitReadouts) {
        auto& label = controls.get<ui::Label>(readout.name);
        ui::Font font;
        font.Name = readout.face;
        font.Height = readout.cellHeight;
        font.Color = kDigitColor;
        label.SetColor(kDigitBackground);
        label.SetFont(font);
        label.SetAutoSize(true);
    }
}

void fillDisplayControls(const ui::WindowControls& controls) {
    // KnobPressed is centred in its 75×75 box, while LampStretched is stretched to fill 28×28, so
    // the two placement settings can be compared; Meter and Knob use neither.
    controls.get<TSmImage>("Meter").Picture().Assign(ui::resourceBitmap("LEVEL"));
    controls.get<TSmImage>("Knob").Picture().Assign(ui::resourceBitmap("VL256_1BACK"));
    auto& pressed = controls.get<TSmImage>("KnobPressed");
    pressed.SetCenter(true);
    pressed.Picture().Assign(ui::resourceBitmap("VL256_2BACK"));
    auto& stretched = controls.get<TSmImage>("LampStretched");
    stretched.SetStretch(true);
    stretched.Picture().Assign(ui::resourceBitmap("LED_ON"));
    // Both lamps get the same two pictures, LED_OFF first and LED_ON second; only LampOn is
    // switched to mode 1, so the pair differs by mode alone.
    for (const char* name : {"LampOn", "LampOff"}) {
        auto& lamp = controls.get<TBiState>(name);
        lamp.Picture1().Assign(ui::resourceBitmap("LED_OFF"));
        lamp.Picture2().Assign(ui::resourceBitmap("LED_ON"));
    }
    controls.get<TBiState>("LampOn").SetMode(1);
    auto& numbered = controls.get<TBiState>("Numbered");
    // The generated faces match Numbered's 40×28 box: raised as the first picture, pressed as the
    // second.
    numbered.Picture1().Assign(buttonFace(40, 28, false));
    numbered.Picture2().Assign(buttonFace(40, 28, true));
    numbered.SetMode(1);

    // All five text buttons share yellow on navy; then one each shows checked, default with a
    // frame, and disabled, and Readout switches to the digit face, lime on black.
    for (const char* name : {"Plain", "Checked", "Default", "Disabled", "Readout"}) {
        auto& button = controls.get<TBiText>(name);
        button.SetColor(ui::clYellow);
        button.SetPenColor(ui::clNavy);
    }
    controls.get<TBiText>("Checked").SetChecked(true);
    controls.get<TBiText>("Default").SetDefault(true);
    controls.get<TBiText>("Default").SetFramed(true);
    controls.get<TBiText>("Disabled").SetEnabled(false);
    auto& readout = controls.get<TBiText>("Readout");
    ui::Font font;
    font.Name = "Digital Char 17x10";
    font.Height = 17;
    readout.SetFont(font);
    readout.SetColor(ui::clLime);
    readout.SetPenColor(ui::clBlack);
    readout.SetFramed(true);
}

void fillBitmapImages(const ui::WindowControls& controls, ui::BitmapList& flags) {
    // Three resources go into the list in order, so index 2 selects the third, FLAG5.
    flags.AddResources({"FLAG0", "FLAG1", "FLAG5"});
    auto& flag = controls.get<ui::BitmapImage>("Flag");
    flag.SetBitmaps(&flags);
    flag.SetBitmapIndex(2);
    // Only LampListOn is switched on; LampListOff keeps its initial state.
    controls.get<ui::BitmapLamp>("LampListOn").SetOn(true);
}

// Gives the scale strips and pointers their resource pictures, then the four state buttons their
// up and down faces.
void fillAnalyzerPictures(const ui::WindowControls& controls) {
    controls.get<TSmImage>("LevelStrip").Picture().Assign(ui::resourceBitmap("VSETKA_LOG2"));
    controls.get<TSmImage>("TickStrip").Picture().Assign(ui::resourceBitmap("H_SETKA31"));
    controls.get<TSmImage>("PointerLeft").Picture().Assign(ui::resourceBitmap("POINTER_LEFT"));
    controls.get<TSmImage>("PointerMiddle").Picture().Assign(ui::resourceBitmap("POINTER_MIDDLE"));
    controls.get<TSmImage>("PointerRight").Picture().Assign(ui::resourceBitmap("POINTER_RIGHT"));
    const struct {
        const char* control;
        const char* face;
    } buttons[] = {{"KeyButton", "KEY"},
                   {"EnterButton", "ENTER"},
                   {"StartButton", "START"},
                   {"RecordButton", "RECORD"}};
    // Each button's two faces are the resource name plus _UP and _DOWN, so KeyButton gets KEY_UP
    // and KEY_DOWN.
    for (const auto& button : buttons) {
        auto& state = controls.get<TBiState>(button.control);
        state.Picture1().Assign(ui::resourceBitmap(std::string(button.face) + "_UP"));
        state.Picture2().Assign(ui::resourceBitmap(std::string(button.face) + "_DOWN"));
    }
    // Only KeyButton, whose text is 5, uses the Digital Char 12x9 face; StartButton alone is put
    // in mode 1.
    ui::Font keypad;
    keypad.Name = "Digital Char 12x9";
    keypad.Height = 12;
    controls.get<TBiState>("KeyButton").SetFont(keypad);
    controls.get<TBiState>("StartButton").SetMode(1);
}

// Radio items of one group: the choice checks itself and names the antenna.
void fillPopupMenu(ui::Form& form, const ui::WindowControls& controls) {
    // The menu is created with the form as parent and handed to the label through menu(); this
    // function keeps no pointer to it.
    auto* menu = new ui::PopupMenu(&form);
    auto& antenna = controls.get<ui::Label>("Antenna");
    for (int tag = 0; tag < 3; ++tag) {
        // Tags 0 to 2 with captions Антенна 1 to 3; each handler checks its own item and copies
        // its caption onto the label, replacing the label's starting text after the first choice.
        ui::MenuItem& item = menu->Add(QString("Антенна %1").arg(tag + 1), tag);
        item.SetRadioItem(true);
        item.OnClick = [&antenna](ui::MenuItem& sender) {
            sender.SetChecked(true);
            antenna.SetCaption(sender.Caption());
        };
    }
    // The separator and the disabled Сортировать item are added after the loop, so they get no
    // handler.
    menu->Add(ui::MenuItem::kSeparator);
    menu->Add("Сортировать").SetEnabled(false);
    // The first antenna starts checked, matching the label's starting Антенна 1.
    menu->Items(0).SetChecked(true);
    antenna.SetPopupMenu(menu->menu());
}

void fillIndicators(const ui::WindowControls& controls) {
    auto& dot = controls.get<ui::Shape>("RecordDot");
    dot.SetType(ui::stCircle);
    dot.SetBrushColor(ui::clRed);
    dot.SetPenColor(ui::clMaroon);
    dot.SetHint("Автозапись");
    dot.SetShowHint(true);
    auto& frame = controls.get<ui::Shape>("Frame");
    // A clear brush leaves only the yellow outline, so the panel's black shows through the frame.
    frame.SetBrush(ui::Brush{ui::clBlack, ui::bsClear});
    frame.SetPenColor(ui::clYellow);
    auto& beat = controls.get<ui::DigitDisplay>("Beat");
    // The range allows four digits either way, so −1200 lies inside it.
    beat.SetRange(-9999, 9999);
    beat.SetValue(-1200);
    auto& gauge = controls.get<ui::Gauge>("AmpIF");
    // The gauge takes its range from the receiver's IF attenuation limits, and its progress of 71
    // is set after that range.
    gauge.SetRange(plrm1::kSettingLimits.attIF.min, plrm1::kSettingLimits.attIF.max);
    gauge.SetProgress(71);
    auto& session = controls.get<ui::ElapsedClock>("Session");
    ui::Font face;
    face.Name = "Digital Char 12x9";
    face.Height = 12;
    face.Color = ui::clAqua;
    session.SetFont(face);
    session.SetActive(true);
}

} // namespace

GalleryWindow makeGalleryWindow() {
    display::installResources();
    // The members are given in the struct's order: the form, an empty control map, then the flag
    // list that fillBitmapImages fills.
    GalleryWindow window{
        std::make_unique<ui::Form>(nullptr), {}, std::make_unique<ui::BitmapList>()};
    ui::Form& form = *window.form;
    // Placed at (40,40), with the form's frame added to the 720×520 client area.
    form.SetBounds(40, 40, kClientWidth + ui::Form::kFrameWidth,
                   kClientHeight + ui::Form::kFrameHeight);
    form.SetCaption(kTitle);
    window.controls = ui::buildWindow(form, rows);
    fillStandardControls(window.controls);
    fillDigitReadouts(window.controls);
    fillDisplayControls(window.controls);
    fillBitmapImages(window.controls, *window.flags);
    fillAnalyzerPictures(window.controls);
    fillPopupMenu(form, window.controls);
    fillIndicators(window.controls);
    return window;
}

} // namespace gallery
