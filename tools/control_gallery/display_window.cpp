/*
 * Builds the display window from a table of control descriptions, sets up its panels and
 * indicators, and wires the keypad to a frequency entry and the buttons to the panels and the
 * feed. DisplayFeed keeps its own WindowControls and, on each timer tick or direct call, writes
 * one synthetic frame into every panel, the level meter and the autocorrelation view. Its frame
 * counter and keyed flag choose that frame. Controls are found by the names rows() gives them, and
 * makeDisplayWindow must create the feed before connectSwitches, whose radio handler holds a raw
 * pointer to it.
 */
#include "tools/control_gallery/display_window.h"

#include "display/enter_freq.h"
#include "display/histo.h"
#include "display/j_spectrum.h"
#include "display/level_disp.h"
#include "display/system_resources.h"
#include "display/val_cod.h"

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/radio_group.h"

#include "display/testing/synthetic_frames.h"

namespace gallery {

namespace {

using display::TACF;
using display::TJSpectrum;
using display::TLevelDisp;
using display::TValCod;
using ui::make;

constexpr int kClientWidth = 980;
constexpr int kClientHeight = 500;
constexpr int kFramesBeforeScreenshot = 60;

// The keypad's keys and the characters they give the entry.
struct Key {
    const char* name;
    const char* caption;
    char16_t character;
};
// The keypad's order is its left-to-right layout in rows(); each key's character, including '\b'
// and '\r', reaches the entry only through AddChar.
constexpr Key kKeys[] = {
    {"Key1", "1", u'1'},         {"Key2", "2", u'2'},     {"Key3", "3", u'3'},
    {"Key4", "4", u'4'},         {"Key5", "5", u'5'},     {"Key6", "6", u'6'},
    {"Key7", "7", u'7'},         {"Key8", "8", u'8'},     {"Key9", "9", u'9'},
    {"Key0", "0", u'0'},         {"KeyPoint", ".", u'.'}, {"KeyBack", "<", u'\b'},
    {"KeyEnter", "Ввод", u'\r'},
};

// The four panels of kPanelWidth×kPanelHeight form a 2×2 grid from (8,8), 409 pixels apart across
// and 208 down; every other function finds its controls by the names given here.
std::vector<ui::ControlDescription> rows() {
    std::vector<ui::ControlDescription> table = {
        {.name = "WavePanel",
         .kind = make<TJSpectrum>,
         .left = 8,
         .top = 8,
         .width = kPanelWidth,
         .height = kPanelHeight},
        {.name = "SpectrumPanel",
         .kind = make<TJSpectrum>,
         .left = 417,
         .top = 8,
         .width = kPanelWidth,
         .height = kPanelHeight},
        {.name = "ScrollPanel",
         .kind = make<TJSpectrum>,
         .left = 8,
         .top = 216,
         .width = kPanelWidth,
         .height = kPanelHeight},
        {.name = "WaterFallPanel",
         .kind = make<TJSpectrum>,
         .left = 417,
         .top = 216,
         .width = kPanelWidth,
         .height = kPanelHeight},
        {.name = "Level",
         .kind = make<TLevelDisp>,
         .left = 834,
         .top = 8,
         .width = 129,
         .height = 53},
        {.name = "LevelText",
         .kind = make<ui::Label>,
         .left = 834,
         .top = 66,
         .width = 130,
         .height = 13,
         .text = "Уровень:"},
        {.name = "Knob",
         .kind = make<TValCod>,
         .left = 834,
         .top = 88,
         .width = TValCod::kWidth,
         .height = TValCod::kHeight,
         .tag = 1},
        {.name = "KnobText",
         .kind = make<ui::Label>,
         .left = 904,
         .top = 112,
         .width = 70,
         .height = 13,
         .text = "Шаг: 0"},
        {.name = "Acf", .kind = make<TACF>, .left = 834, .top = 216, .width = 128, .height = 128},
        {.name = "EntryCaption",
         .kind = make<ui::Label>,
         .left = 8,
         .top = 430,
         .width = 90,
         .height = 13,
         .text = "Частота, кГц:"},
        {.name = "EntryText",
         .kind = make<ui::Label>,
         .left = 100,
         .top = 426,
         .width = 90,
         .height = 17,
         .text = "     .   ",
         .color = ui::clBlack},
        {.name = "Tuned",
         .kind = make<ui::Label>,
         .left = 220,
         .top = 430,
         .width = 190,
         .height = 13,
         .text = "Настроено: —"},
        {.name = "NextKind",
         .kind = make<ui::Button>,
         .left = 417,
         .top = 424,
         .width = 70,
         .height = 25,
         .text = "Вид"},
        {.name = "Signal",
         .kind = make<ui::RadioGroup>,
         .left = 500,
         .top = 420,
         .width = 318,
         .height = 40,
         .text = "Сигнал"},
    };
    int left = 8;
    for (const Key& key : kKeys) {
        // Keys sit in one row 2 pixels apart from x=8: the twelve 28-wide keys end at 8 + 12×30 =
        // 368, so Enter, 48 wide, spans 368 to 416.
        const int width = key.character == u'\r' ? 48 : 28;
        table.push_back({.name = key.name,
                         .kind = make<ui::Button>,
                         .left = left,
                         .top = 462,
                         .width = width,
                         .height = 26,
                         .text = key.caption});
        left += width + 2;
    }
    return table;
}

void setUpPanels(const ui::WindowControls& controls) {
    // Panel i starts as TCRTScreenKind(i), which is why kPanelNames lists the panels in kind
    // order; the same averaging, threshold and scroll height go to all four.
    for (size_t kind = 0; kind < std::size(kPanelNames); ++kind) {
        auto& panel = controls.get<TJSpectrum>(kPanelNames[kind]);
        panel.SetKind(display::TCRTScreenKind(kind));
        panel.SetAverage(2);
        panel.SetPorog(40);
        panel.SetScrollHeight(kPanelHeight / 2);
        // The kind's name over the picture, as the analyzer writes its own overlays.
        panel.OnPaint = [&panel](ui::Control*) {
            static constexpr const char* names[] = {"Wave", "Spectrum", "Scroll", "WaterFall"};
            ui::Canvas& canvas = panel.Canvas();
            canvas.Brush.Style = ui::bsClear;
            canvas.Font.Color = ui::clYellow;
            canvas.TextOut(4, 2, names[panel.Kind()]);
        };
    }
    // Extras only for the panels that start as wave and spectrum: the wave panel draws its maximum
    // in red and two vertical cursors at 120 and 180, the spectrum panel its maximum and one
    // horizontal cursor at 40.
    auto& wave = controls.get<TJSpectrum>("WavePanel");
    wave.SetDrawMax(true);
    wave.SetMaxKind(1);
    wave.SetMaxColor(ui::clRed);
    wave.SetPenColorHL(ui::clYellow);
    wave.VCursor1().SetVisible(true);
    wave.VCursor1().SetValue(120);
    wave.VCursor2().SetVisible(true);
    wave.VCursor2().SetValue(180);
    auto& spectrum = controls.get<TJSpectrum>("SpectrumPanel");
    spectrum.SetDrawMax(true);
    spectrum.HCursor1().SetVisible(true);
    spectrum.HCursor1().SetValue(40);
}

void setUpIndicators(const ui::WindowControls& controls) {
    auto& level = controls.get<TLevelDisp>("Level");
    level.SetOverPorog(100);
    level.SetAverage(4);
    auto& levelText = controls.get<ui::Label>("LevelText");
    // The caption shows the meter's averaged value each time the meter reports a change.
    level.OnChange = [&level, &levelText](ui::Control*) {
        levelText.SetCaption(QStringLiteral("Уровень: %1 дБ").arg(level.AverValue()));
    };

    auto& knob = controls.get<TValCod>("Knob");
    knob.SetPeriod(50);
    knob.SetStep(1);
    knob.SetBigStep(3);
    knob.SetRAccel(16);
    auto& knobText = controls.get<ui::Label>("KnobText");
    // The caption shows the knob's counter each time the knob's timer calls back;
    // stageForScreenshot moves that counter by five steps.
    knob.SetOnTimer([&knob, &knobText](ui::Control*, bool, bool) {
        knobText.SetCaption(QStringLiteral("Шаг: %1").arg(knob.Counter()));
    });

    auto& acf = controls.get<TACF>("Acf");
    acf.SetKind(display::THistoKind::hk64x64);
    acf.SetPixInBrick(2);
    acf.SetTau(0.5f);
    acf.SetContrast(0.5f);

    auto& signal = controls.get<ui::RadioGroup>("Signal");
    signal.SetItems({"Несущая на шуме", "Манипуляция"});
    signal.SetColumns(2);
    signal.SetItemIndex(0);
}

void connectEntry(DisplayWindow& window) {
    const ui::WindowControls& controls = window.controls;
    // The entry is created with the form as its parent and kept in the window as a plain pointer,
    // for stageForScreenshot to type into.
    window.entry = new display::TEnterFreq(window.form.get());
    display::TEnterFreq& entry = *window.entry;
    auto& text = controls.get<ui::Label>("EntryText");
    ui::Font digits;
    digits.Name = "Digital Char 17x10";
    digits.Height = 17;
    digits.Color = ui::clLime;
    text.SetFont(digits);
    entry.OnChangeText = [&text](const QString& value) { text.SetCaption(value); };
    // The blink: the readout dims and lights while an entry is open.
    entry.OnEditing = [&text](bool blink) {
        ui::Font font = text.Font();
        font.Color = blink ? ui::clGreen : ui::clLime;
        text.SetFont(font);
    };
    auto& tuned = controls.get<ui::Label>("Tuned");
    // A negative frequency is shown as the dash, the label's starting text; any other value is
    // shown in Hz.
    entry.OnNewFreq = [&tuned](int32_t frequency) {
        tuned.SetCaption(frequency < 0 ? QStringLiteral("Настроено: —")
                                       : QStringLiteral("Настроено: %1 Гц").arg(frequency));
    };
    for (const Key& key : kKeys) {
        const char16_t character = key.character;
        controls.get<ui::Button>(key.name).OnClick = [&entry, character](ui::Control*) {
            entry.AddChar(character);
        };
    }
}

void connectSwitches(DisplayWindow& window) {
    const ui::WindowControls& controls = window.controls;
    // The control map is captured by value: controls refers into the window that makeDisplayWindow
    // returns by value, so a captured reference would outlive it.
    controls.get<ui::Button>("NextKind").OnClick = [controls](ui::Control*) {
        for (const char* name : kPanelNames) {
            controls.get<TJSpectrum>(name).NextKind();
        }
    };
    // The feed's pointer stays valid when the window is moved out, since moving the unique_ptr
    // leaves the DisplayFeed where it is.
    DisplayFeed* feed = window.feed.get();
    auto& signal = controls.get<ui::RadioGroup>("Signal");
    // Item 1, Манипуляция, switches the feed to the keyed carrier; item 0 switches it back to the
    // carrier on noise.
    signal.OnClick = [feed, &signal](ui::Control*) { feed->setKeyed(signal.ItemIndex() == 1); };
}

} // namespace

DisplayFeed::DisplayFeed(const ui::WindowControls& controls) : controls_(controls) {}

DisplayFeed::~DisplayFeed() {
    // Kills this feed's timers, so no WMTimer call reaches a destroyed feed.
    ui::timerService().killTimers(*this);
}

void DisplayFeed::start() {
    // Timer 1 at kPeriodMs: 90 ms gives 1000 / 90 ≈ 11 frames a second, each tick arriving through
    // WMTimer at nextFrame.
    ui::timerService().setTimer(*this, 1, kPeriodMs);
}

void DisplayFeed::WMTimer(uintptr_t) {
    nextFrame();
}

void DisplayFeed::nextFrame() {
    for (const char* name : kPanelNames) {
        auto& panel = controls_.get<TJSpectrum>(name);
        // Each frame is sized by its own panel's point count and height, and ends with this
        // iteration, so the panel has to take what it needs during SetBuffer.
        const display::TMemBuffer frame =
            keyed_ ? synthetic::keyedCarrier(frame_, panel.PointCount(), panel.Height())
                   : synthetic::carrierOnNoise(frame_, panel.PointCount(), panel.Height());
        panel.SetBuffer(&frame);
    }
    controls_.get<TLevelDisp>("Level").SetValue(synthetic::levelSweep(frame_));
    // As with the frames, the matrix is local, so SetBufferI sees its data only for the length of
    // the call.
    const synthetic::AcfMatrix matrix = synthetic::autocorrelationRidge(frame_);
    controls_.get<TACF>("Acf").SetBufferI(matrix.data());
    // The counter advances after every control is fed, so all of them draw from the same frame
    // number in one call.
    ++frame_;
}

DisplayWindow makeDisplayWindow() {
    display::installResources();
    DisplayWindow window;
    window.form = std::make_unique<ui::Form>(nullptr);
    ui::Form& form = *window.form;
    form.SetBounds(60, 60, kClientWidth + ui::Form::kFrameWidth,
                   kClientHeight + ui::Form::kFrameHeight);
    form.SetCaption(kDisplayTitle);
    form.SetColor(ui::clBtnFace);
    const std::vector<ui::ControlDescription> table = rows();
    window.controls = ui::buildWindow(form, table);
    setUpPanels(window.controls);
    setUpIndicators(window.controls);
    // The feed is made after the controls are set up and before connectSwitches keeps a pointer to
    // it; nothing here starts its timer, so frames arrive only once the caller calls start().
    window.feed = std::make_unique<DisplayFeed>(window.controls);
    connectEntry(window);
    connectSwitches(window);
    return window;
}

void stageForScreenshot(DisplayWindow& window) {
    // Frames are fed by direct calls, not by the timer, so the staged picture does not depend on
    // timing.
    for (int frame = 0; frame < kFramesBeforeScreenshot; ++frame) {
        window.feed->nextFrame();
    }
    for (char16_t character : u"14250.5") {
        // Iterating over u"14250.5" also yields the literal's terminating zero, which is skipped
        // rather than sent to the entry.
        if (character != 0) {
            window.entry->AddChar(character);
        }
    }
    auto& knob = window.controls.get<TValCod>("Knob");
    for (int step = 0; step < 5; ++step) {
        knob.OneStep(true);
    }
}

} // namespace gallery
