/*
 * Builds the analyzer window from the design description, then FormCreate takes pointers to the
 * controls it uses most, creates the frequency entry and the ACF display, sets up every control
 * and binds their events. Almost every operator action becomes a ChannelCommand passed through
 * raise to the OnCommand2Parent callback; raisePoint adds a screen position, passed by address. A
 * few actions stay in the form: max hold, the delta-level readout, ACF contrast and averaging, and
 * the averaging list. Two one-shot timers clear the max trace and hide the averaging list.
 * bindCommands runs after bindKeypad, so its scan-button handlers replace the generic press and
 * release ones.
 */
#include "workstation/analyzer/analyzer_form.h"

#include "workstation/analyzer/analyzer_design.h"

#include "common/receiver_ranges.h"
#include "display/bi_state.h"
#include "display/bi_text.h"
#include "display/enter_freq.h"
#include "display/histo.h"
#include "display/j_spectrum.h"
#include "display/level_disp.h"
#include "display/sm_image.h"
#include "display/val_cod.h"
#include "platform/core/rounding.h"
#include "platform/ui/border.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/digit_display.h"
#include "platform/ui/format.h"
#include "platform/ui/key_state.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/resource_bitmaps.h"
#include "platform/ui/shape.h"
#include "platform/ui/spin_edit.h"
#include "platform/ui/track_bar.h"
#include "platform/ui/virtual_keys.h"

#include <algorithm>
#include <cmath>

namespace workstation {
namespace {

// The tuned frequency's background: yellow at rest, black and aqua by turns while the
// operator types an entry.
constexpr ui::TColor kFreqBackground = ui::clYellow;
// Alternates with black on each blink phase that the frequency entry reports while it is editing.
constexpr ui::TColor kEntryBlinkBackground = ui::clAqua;
// A 24-bit colour value used for a track bar's groove while the mouse is down on it.
constexpr ui::TColor kGutterPressed{0x00FFFF};
constexpr ui::TColor kGutterReleased = ui::clNavy;

// Replaces only the face name and cell height, keeping the control's other font settings such as
// colour and style.
void setFace(ui::Control& control, const char* name, int cellHeight) {
    ui::Font font = control.Font();
    font.Name = QString::fromLatin1(name);
    font.Height = cellHeight;
    control.SetFont(font);
}

// The digit face readouts show their digits in Color on PenColor, the table's font colour.
void takeFontColorAsPen(display::TSmGraphicControl& control) {
    // Copies the font colour into the pen colour, so the colour the design gave the font becomes
    // the colour these controls draw with.
    control.SetPenColor(control.Font().Color);
}

} // namespace

// The controls must exist before FormCreate, which looks every one of them up by its design name.
TAnalyzerForm::TAnalyzerForm(ui::Component* owner) : ui::Form(owner) {
    SetBorderStyle(ui::bsSingle);
    SetColor(ui::clSilver);
    SetCaption(QStringLiteral("Анализатор   РПУ"));
    SetClientWidth(682);
    SetClientHeight(433);
    FControls = ui::buildWindow(*this, analyzerDesign());
    FormCreate();
}

// The close handler raises nothing once the parent callback is cleared, because it checks the
// callback first.
TAnalyzerForm::~TAnalyzerForm() {
    OnCommand2Parent = nullptr;
}

void TAnalyzerForm::FormCreate() {
    // The system draws no themed caption here: the frame is the fixed nominal one.
    FHeightShift = 0;
    FCRT = &control<display::TJSpectrum>("CRT");
    FLevelDisp = &control<display::TLevelDisp>("LevelDisp1");
    FvlaMax = &control<ui::Label>("vlaMax");
    FvlaFreqOfMax = &control<ui::Label>("vlaFreqOfMax");
    FlaLevelMark1 = &control<ui::Label>("laLevelMark1");
    FlaLevelMark2 = &control<ui::Label>("laLevelMark2");
    FlaLevelDiff = &control<ui::Label>("laLevelDiff");
    FtbAmpIF = &control<ui::TrackBar>("tbAmpIF");
    FbtxAmpIF = &control<display::TBiText>("btxAmpIF");
    FimgScale = &control<display::TSmImage>("imgScale");
    // The entry collects keypad characters and reports text, blink phase, a new frequency or a
    // cancel through the callbacks set in bindKeypad.
    FEnterFreq = new display::TEnterFreq(this);
    FEnterFreq->SetParent(this);
    control<ui::Panel>("paSpectr").SetColor(ui::clBlack);
    FSubBand = 0;
    FContrastACF = 128;
    FAverageACF = 10;
    FFrequency = 5000000;
    // The max-clear delay starts at the per-frame constant.
    FClearSpectrDelay = kClearMaxMsPerFrame;
    // Set before bindControls and Init, both of which depend on the normal layout's band-step
    // table being in place.
    FparrBandDiscret = &BandDiscret(false, FRpuType);

    FACF = new display::TACF(this);
    FACF->SetName(QStringLiteral("FACF"));
    FACF->SetKind(display::THistoKind::hk64x64);
    FACF->SetPixInBrick(3);
    // The design width is kept; left 480 matches the normal layout, and applyLayoutTable moves it
    // to 880 in the wide one.
    FACF->SetBounds(480, 20, FACF->Width(), FACF->Height());
    FACF->SetParent(&control<ui::Panel>("paSpectr"));
    FACF->Loaded();

    bindControls();
    // Taken after bindControls, from the screen width the design gave CRT.
    FHalfWidth = FCRT->Width() / 2 + 1;
    SetRpuConnected(false);
    FVisibleEx = false;
    loadPictures();
    SetTop(100);
    SetLeft(100);

    // Shown here, then moved up with the scan row by the loop below.
    for (const char* name : {"biScanByTimer", "laScanByTimer"}) {
        control<ui::Control>(name).Show();
    }
    for (const char* name :
         {"bsK1", "bsK2", "bsQueue", "btxAnt", "Bevel2", "biReturningSize", "clockSession"}) {
        control<ui::Control>(name).Hide();
    }
    // The decoder button stays shown: it is the only way to the decoder window.
    for (const char* name :
         {"btxRetrainDown", "btxRetrainPause", "btxRetrainUp", "biIsScanList", "laIsScanList",
          "biIsScanRange", "laIsScanRange", "biScanByTimer", "laScanByTimer"}) {
        auto& moved = control<ui::Control>(name);
        // The scan row rises 32 pixels from its design top. When SetExtendedSpectr applies its
        // table, these controls get absolute tops in either layout.
        moved.SetTop(moved.Top() - 32);
    }
    auto& print = control<display::TBiState>("bsPrint");
    // bsPrint moves to left 800 and is shown explicitly.
    print.SetLeft(800);
    print.Show();

    makeMenus();
    bindKeypad();
    bindCommands();
    bindMouse();
}

void TAnalyzerForm::bindControls() {
    FCRT->SetPenColor(ui::clLime);
    FCRT->SetBackColor(ui::clBlack);
    FCRT->SetWaterFallPen(ui::clGreen);
    // Both vertical markers draw in XOR mode, so drawing a marker a second time over the same
    // column erases it. They start at columns 100 and 300 until Init centres them.
    FCRT->VCursor1().SetColor(ui::clRed);
    FCRT->VCursor1().SetMode(ui::pmXor);
    FCRT->VCursor1().SetVisible(true);
    FCRT->VCursor1().SetValue(100);
    FCRT->VCursor2().SetColor(ui::clYellow);
    FCRT->VCursor2().SetMode(ui::pmXor);
    FCRT->VCursor2().SetVisible(true);
    FCRT->VCursor2().SetValue(300);
    FCRT->HCursor1().SetValue(64);
    FCRT->HCursor1().SetVisible(false);
    FCRT->HCursor2().SetVisible(false);
    // Threshold 96 is the value SetExtendedSpectr doubles or halves on a change of layout.
    FCRT->SetPorog(96);
    FCRT->SetWaterNumber(401);
    FCRT->SetKind(display::skWave);
    FCRT->SetbfGlide(true);
    FCRT->SetScrollHeight(96);
    FCRT->SetDrawMax(true);
    FCRT->SetMaxColor(ui::clGray);
    FCRT->SetMaxKind(1);
    FCRT->SetStepX(1);
    FCRT->SetColorScroll(ui::clGray);
    FCRT->SetDrawImp(false);
    FCRT->SetMarkerGrid(false);
    FCRT->SetPenColorHL(ui::clLime);
    FCRT->OnBackPaint = [this](ui::Control*) { CRTBackPaint(); };
    FCRT->OnPaint = [this](ui::Control*) { CRTPaint(); };

    // The readouts use fixed-cell digit faces: 12-pixel cells for the edge frequencies, 21-pixel
    // cells for the tuned frequency.
    setFace(control<display::TBiText>("btxLeft"), "Digital Char 12x6", 12);
    setFace(control<display::TBiText>("btxRight"), "Digital Char 12x6", 12);
    setFace(control<display::TBiText>("btxFreq"), "Digital Char 21x14", 21);
    for (const char* name : {"btxLeft", "btxRight", "btxFreq"}) {
        takeFontColorAsPen(control<display::TBiText>(name));
    }

    auto& contrast = control<ui::TrackBar>("tbContrast");
    // The contrast range 20..255 starts at 128, the same as FContrastACF in FormCreate. Averaging
    // starts at 10, the same as FAverageACF.
    contrast.SetMin(20);
    contrast.SetMax(255);
    contrast.SetPosition(128);
    auto& averageAcf = control<ui::TrackBar>("tbAverageAKF");
    averageAcf.SetMax(99);
    averageAcf.SetPosition(10);
    auto& attHf = control<ui::TrackBar>("tbAttHF");
    attHf.SetOrientation(ui::trVertical);
    // Attenuation steps 0..15, which the track bar's change handler multiplies by 3.
    attHf.SetMax(15);
    control<ui::TrackBar>("tbAmpIF").SetMax(plrm1::kSettingLimits.attIF.max);
    auto& beatTone = control<ui::TrackBar>("tbBeatTone");
    beatTone.SetMin(plrm1::kSettingLimits.beatTone.min);
    beatTone.SetMax(plrm1::kSettingLimits.beatTone.max);
    control<ui::TrackBar>("tbAmpLF").SetMax(40);

    auto& average = control<ui::ComboBox>("cbSpectrAverage");
    average.SetStyle(ui::csDropDownList);
    // Item text is parsed as the averaging count when the list closes, so each entry must stay a
    // plain number.
    average.SetItems({"2", "4", "8", "16", "32"});
    auto& averageSpin = control<ui::SpinEdit>("seSpectrAverage");
    averageSpin.SetMinValue(1);
    averageSpin.SetMaxValue(16);

    auto& knob = control<display::TValCod>("ValCod1");
    // The knob repeats every 50 units with step 1 or 3. Its timer events reach knobStep, which
    // picks the frequency step.
    knob.SetPeriod(50);
    knob.SetStep(1);
    knob.SetBigStep(3);
    knob.SetRAccel(ui::VK_SHIFT);
    knob.SetHint(QStringLiteral("Перестройка 10 Гц\rс Shift 1 кГц\rс Ctrl 100 Гц"));
    knob.SetShowHint(true);
    auto& meter = control<display::TLevelDisp>("LevelDisp1");
    meter.SetOverPorog(120);
    meter.SetAverage(8);

    auto& frame = control<ui::Shape>("shAKF");
    frame.SetPenColor(ui::clYellow);
    frame.SetBrush(ui::Brush{ui::clBlack, ui::bsClear});
    for (const char* name :
         {"shAutoRecord", "shScanPause", "shSessionStart", "shNetAnlzrConnected"}) {
        auto& dot = control<ui::Shape>(name);
        dot.SetType(ui::stCircle);
        // Each status dot starts as a black circle. Two are recoloured at once: the network dot to
        // lime and the scan-pause dot to yellow.
        dot.SetBrushColor(ui::clBlack);
    }
    control<ui::Shape>("shNetAnlzrConnected").SetBrushColor(ui::clLime);
    control<ui::Shape>("shScanPause").SetBrushColor(ui::clYellow);
    control<ui::Shape>("shAutoRecord").SetHint(QStringLiteral("Автозапись"));
    control<ui::Shape>("shScanPause").SetHint(QStringLiteral("Пауза сканирования"));
    control<ui::Control>("biReturningSize").SetHint(QStringLiteral("Изменить размер"));
    control<ui::DigitDisplay>("vnBeatTone").SetRange(-9999, 9999);
    for (const char* name : {"brdrInfo", "brdrMark1", "brdrDeltaFreq", "brdrMark2", "brdrFreqOfMax",
                             "brdrMax", "brdrSpectrRight"}) {
        control<ui::Border>(name).SetColor(ui::clLime);
    }
}

// The keypad's digits share one face, the scan and channel buttons the Enter key's, the
// queue, analysis, decoder and print buttons the start button's, the reset button the
// record button's; a face is fitted to the button's size.
void TAnalyzerForm::loadPictures() {
    const auto faces = [this](const char* up, const char* down,
                              std::initializer_list<const char*> names) {
        const QImage upFace = ui::resourceBitmap(up);
        const QImage downFace = ui::resourceBitmap(down);
        for (const char* name : names) {
            auto& button = control<display::TBiState>(name);
            const QSize size(button.Width(), button.Height());
            button.Picture1().Assign(upFace.size() == size ? upFace : upFace.scaled(size));
            button.Picture2().Assign(downFace.size() == size ? downFace : downFace.scaled(size));
        }
    };
    faces("KEY_UP", "KEY_DOWN",
          {"bs1", "bs2", "bs3", "bs4", "bs5", "bs6", "bs7", "bs8", "bs9", "bs0", "bsComma"});
    faces("ENTER_UP", "ENTER_DOWN",
          {"bsEnter", "btxRetrainDown", "btxRetrainPause", "btxRetrainUp", "bsK1", "bsK2"});
    faces("START_UP", "START_DOWN", {"bsStart", "bsQueue", "bsToAnalysis", "bsDecods", "bsPrint"});
    faces("RECORD_UP", "RECORD_DOWN", {"bsRecord", "bsResetKC"});
    control<display::TSmImage>("imgLeft").Picture().Assign(ui::resourceBitmap("POINTER_LEFT"));
    control<display::TSmImage>("imgMiddle").Picture().Assign(ui::resourceBitmap("POINTER_MIDDLE"));
    control<display::TSmImage>("imgRight").Picture().Assign(ui::resourceBitmap("POINTER_RIGHT"));
}

// The digit buttons, the comma and Enter feed the frequency entry. Then every TBiState in the
// window gets the press and release look, and the entry's callbacks are bound to the frequency
// readout.
void TAnalyzerForm::bindKeypad() {
    for (const char* name :
         {"bs0", "bs1", "bs2", "bs3", "bs4", "bs5", "bs6", "bs7", "bs8", "bs9", "bsComma"}) {
        auto& button = control<display::TBiState>(name);
        setFace(button, "Digital Char 12x9", 12);
        button.OnChange = [this](ui::Control* sender) {
            auto& pressed = static_cast<display::TBiState&>(*sender);
            // Mode 0 is the released state, so a character is added once per release, and only if
            // the button's caption is not empty. The first character of the caption is the one
            // added.
            if (pressed.Mode() == 0 && !pressed.Text().isEmpty()) {
                FEnterFreq->AddChar(pressed.Text().at(0).unicode());
            }
        };
    }
    control<display::TBiState>("bsEnter").OnChange = [this](ui::Control* sender) {
        if (static_cast<display::TBiState&>(*sender).Mode() == 0) {
            // A carriage return tells the entry to finish.
            FEnterFreq->AddChar(u'\r');
        }
    };
    // A press shows the button down, the release lets it up: the keypad enters a
    // character at the release.
    for (ui::Control* each : FControls.all()) {
        // Every control the design built is checked, and only TBiState buttons get the handlers.
        auto* button = dynamic_cast<display::TBiState*>(each);
        if (button == nullptr) {
            continue;
        }
        button->OnMouseDown = [](ui::Control* sender, ui::MouseButton pressed, ui::ShiftState, int,
                                 int) {
            if (pressed == ui::mbLeft) {
                static_cast<display::TBiState*>(sender)->SetMode(1);
            }
        };
        // bsRecord gets no release handler, so a left press leaves it drawn down until its mode is
        // set elsewhere.
        if (button->Name() != QStringLiteral("bsRecord")) {
            button->OnMouseUp = [](ui::Control* sender, ui::MouseButton released, ui::ShiftState,
                                   int, int) {
                if (released == ui::mbLeft) {
                    static_cast<display::TBiState*>(sender)->SetMode(0);
                }
            };
        }
    }

    FEnterFreq->OnChangeText = [this](const QString& text) {
        control<display::TBiText>("btxFreq").SetText(text);
    };
    FEnterFreq->OnEditing = [this](bool blink) {
        const ui::TColor phase = blink ? ui::clBlack : kEntryBlinkBackground;
        // While editing, the background alternates black and aqua by blink phase. Otherwise it is
        // the yellow rest colour.
        control<display::TBiText>("btxFreq").SetPenColor(FEnterFreq->Editing() ? phase
                                                                               : kFreqBackground);
    };
    FEnterFreq->OnNewFreq = [this](int32_t frequency) {
        // -1 from the entry means no new value, and the current FFrequency is sent again with the
        // start request.
        raise(ChannelCommand::FrequencyAndStart, frequency == -1 ? FFrequency : frequency);
    };
    FEnterFreq->OnCancel = [this](ui::Control*) {
        auto& readout = control<display::TBiText>("btxFreq");
        // A cancelled entry restores the last frequency text and the yellow background.
        readout.SetText(FsFrequency);
        readout.SetPenColor(kFreqBackground);
    };
}

void TAnalyzerForm::bindCommands() {
    // Binds a click to a fixed command and argument. Both are captured by value, so every button
    // keeps its own pair.
    const auto click = [this](const char* name, ChannelCommand code, intptr_t argument = 0) {
        control<ui::Control>(name).OnClick = [this, code, argument](ui::Control*) {
            raise(code, argument);
        };
    };
    click("btxLog", ChannelCommand::ToggleLogarithm);
    click("btxAGC", ChannelCommand::ToggleAGC);
    click("btxHisto", ChannelCommand::ToggleHisto);
    click("bsStart", ChannelCommand::ToggleStart);
    click("bsRecord", ChannelCommand::ToggleRecord);
    click("btxAKC", ChannelCommand::ToggleAKC);
    click("btxRetrainPause", ChannelCommand::ScanStop);
    click("bsToAnalysis", ChannelCommand::SendToAnalyze);
    click("bsQueue", ChannelCommand::GetFromQueue);
    click("bsK1", ChannelCommand::ServiceK1);
    click("bsK2", ChannelCommand::ServiceK2);
    click("bsResetKC", ChannelCommand::ServiceResetKC);
    control<ui::Control>("btxMax").OnClick = [this](ui::Control*) {
        SetIsMaxSpectr(!FIsMaxSpectr);
    };
    for (const char* name : {"btxAM", "btxCW", "btxUSB", "btxLSB", "btxFM"}) {
        control<ui::Control>(name).OnClick = [this](ui::Control* sender) {
            // The design's Tag minus 10 is the demodulation mode sent. Each sub-band is its Tag
            // minus 1, each antenna its Tag minus 100.
            raise(ChannelCommand::RegimDemod, sender->Tag() - 10);
        };
    }
    for (const char* name : {"btxBand01", "btxBand02", "btxBand04", "btxBand05", "btxBand06"}) {
        control<ui::Control>(name).OnClick = [this](ui::Control* sender) {
            // The current sub-band is kept before the request, so the previous band is known after
            // the channel replies.
            FSubBandOld = FSubBand;
            raise(ChannelCommand::SubBand, sender->Tag() - 1);
        };
    }
    for (const char* name : {"btxAnt0", "btxAnt1", "btxAnt2"}) {
        control<ui::Control>(name).OnClick = [this](ui::Control* sender) {
            raise(ChannelCommand::Antenna, sender->Tag() - 100);
        };
    }
    control<ui::Control>("btxAnt").OnDblClick = [this](ui::Control*) {
        raise(ChannelCommand::AntennaDoubleClick);
    };
    // The scan buttons go down on any button; their tag is the direction.
    for (const char* name : {"btxRetrainUp", "btxRetrainDown"}) {
        auto& button = control<display::TBiState>(name);
        // These handlers replace the generic left-only pair from bindKeypad, which is why these
        // buttons react to any mouse button.
        button.OnMouseDown = [](ui::Control* sender, ui::MouseButton, ui::ShiftState, int, int) {
            static_cast<display::TBiState*>(sender)->SetMode(1);
        };
        button.OnMouseUp = [](ui::Control* sender, ui::MouseButton, ui::ShiftState, int, int) {
            static_cast<display::TBiState*>(sender)->SetMode(0);
        };
        button.OnClick = [this](ui::Control* sender) {
            // The Tag is sent as is, so the direction comes from the design's Tag.
            raise(ChannelCommand::ScanStart, sender->Tag());
        };
    }
    control<ui::Control>("bsPrint").OnClick = [this](ui::Control*) { SavePicture(); };
    click("biIsScanList", ChannelCommand::ToggleScanList);
    click("biIsScanRange", ChannelCommand::ToggleScanRange);
    click("biReturningSize", ChannelCommand::ToggleReTurningSize);
    click("biExtendedSpectr", ChannelCommand::ExtendedSpectrClick);
    control<ui::Control>("biScanByTimer").OnMouseDown = [this](ui::Control*, ui::MouseButton,
                                                               ui::ShiftState, int, int) {
        raise(ChannelCommand::ToggleScanByTimer);
    };
    control<ui::Control>("shAutoRecord").OnMouseDown = [this](ui::Control*, ui::MouseButton button,
                                                              ui::ShiftState, int, int) {
        if (button == ui::mbRight) {
            raise(ChannelCommand::ToggleAutoRecord);
        }
    };
    control<ui::Control>("vnBeatTone").OnMouseDown = [this](ui::Control*, ui::MouseButton button,
                                                            ui::ShiftState, int, int) {
        if (button == ui::mbRight) {
            // Right adds 10 and left subtracts 10, clamped to the beat-tone limits. For example,
            // at max - 4 a right click sends max, not max + 6.
            raise(ChannelCommand::BeatTone,
                  std::min(FBeatTone + 10, plrm1::kSettingLimits.beatTone.max));
        } else if (button == ui::mbLeft) {
            raise(ChannelCommand::BeatTone,
                  std::max(FBeatTone - 10, plrm1::kSettingLimits.beatTone.min));
        }
    };
    control<ui::Control>("bsDecods").OnClick = [this](ui::Control* sender) {
        // The decoder window opens at the button's position, converted to screen coordinates by
        // raisePoint.
        raisePoint(ChannelCommand::ShowDecodWindow, sender->Left(), sender->Top());
    };
    control<ui::Control>("laLevelMark").OnClick = [this](ui::Control*) {
        SetShowDeltaLevel(!FShowDeltaLevel);
    };
    control<ui::Control>("btxExtendedSpectr").OnMouseDown =
        [this](ui::Control*, ui::MouseButton button, ui::ShiftState, int, int) {
            if (button == ui::mbRight) {
                raise(ChannelCommand::ExtendedSpectrClick);
            }
        };
    control<ui::Control>("laBandLF").OnMouseDown = [this](ui::Control*, ui::MouseButton button,
                                                          ui::ShiftState, int, int) {
        // The LF band goes down with the left button and up with the right, and never leaves 0..2.
        // For example, at 2 a right click raises nothing.
        if (button == ui::mbLeft && FBandLF - 1 >= 0) {
            raise(ChannelCommand::BandLF, FBandLF - 1);
        } else if (button == ui::mbRight && FBandLF + 1 <= 2) {
            raise(ChannelCommand::BandLF, FBandLF + 1);
        }
    };
    const auto scanLabel = [this](const char* name, ChannelCommand code) {
        control<ui::Control>(name).OnMouseDown = [this, code](ui::Control* sender,
                                                              ui::MouseButton button,
                                                              ui::ShiftState shift, int x, int y) {
            if (button != ui::mbRight) {
                return;
            }
            // Shift with a right click reloads the scan lists. A plain right click shows the list
            // at the click point, in window coordinates.
            if (shift & ui::ssShift) {
                raise(ChannelCommand::ReloadScanLists);
            } else {
                raisePoint(code, sender->Left() + x, sender->Top() + y);
            }
        };
    };
    scanLabel("laIsScanList", ChannelCommand::ShowScanList);
    scanLabel("laIsScanRange", ChannelCommand::ShowScanRange);
    // A right click on the bare form or on paControl opens the settings window at the click point.
    // On paControl, y is shifted by the panel's top.
    OnMouseDown = [this](ui::Control*, ui::MouseButton button, ui::ShiftState, int x, int y) {
        if (button == ui::mbRight) {
            raisePoint(ChannelCommand::ShowSetForm, x, y);
        }
    };
    control<ui::Control>("paControl").OnMouseDown =
        [this](ui::Control* sender, ui::MouseButton button, ui::ShiftState, int x, int y) {
            if (button == ui::mbRight) {
                raisePoint(ChannelCommand::ShowSetForm, x, sender->Top() + y);
            }
        };

    // Track bars: the groove lights while pressed; the positions go to the channel.
    for (const char* name :
         {"tbContrast", "tbAverageAKF", "tbAttHF", "tbAmpIF", "tbBeatTone", "tbAmpLF"}) {
        auto& bar = control<ui::TrackBar>(name);
        bar.OnMouseDown = [](ui::Control* sender, ui::MouseButton, ui::ShiftState, int, int) {
            static_cast<ui::TrackBar*>(sender)->SetGutterColor(kGutterPressed);
        };
        bar.OnMouseUp = [](ui::Control* sender, ui::MouseButton, ui::ShiftState, int, int) {
            static_cast<ui::TrackBar*>(sender)->SetGutterColor(kGutterReleased);
        };
    }
    control<ui::TrackBar>("tbContrast").OnChange = [this](ui::Control* sender) {
        SetContrastACF(static_cast<ui::TrackBar*>(sender)->Position());
    };
    control<ui::TrackBar>("tbAverageAKF").OnChange = [this](ui::Control* sender) {
        SetAverageACF(static_cast<ui::TrackBar*>(sender)->Position());
    };
    control<ui::TrackBar>("tbAttHF").OnChange = [this](ui::Control* sender) {
        // Position 0..15 becomes attenuation 0..45 in steps of 3.
        raise(ChannelCommand::AttHF, static_cast<ui::TrackBar*>(sender)->Position() * 3);
    };
    control<ui::TrackBar>("tbAmpIF").OnChange = [this](ui::Control* sender) {
        // Ignored while AGC holds the gain.
        if (!FIsAGC) {
            raise(ChannelCommand::AttIF, static_cast<ui::TrackBar*>(sender)->Position());
        }
    };
    control<ui::TrackBar>("tbBeatTone").OnChange = [this](ui::Control* sender) {
        // Rounded toward zero to a multiple of 10, e.g. 137 becomes 130 and -137 becomes -130.
        raise(ChannelCommand::BeatTone, static_cast<ui::TrackBar*>(sender)->Position() / 10 * 10);
    };
    control<ui::TrackBar>("tbAmpLF").OnChange = [this](ui::Control* sender) {
        raise(ChannelCommand::AmplLF, static_cast<ui::TrackBar*>(sender)->Position());
    };

    // Spectrum averaging: the count list shows on a left press and hides by itself.
    control<ui::Control>("btxSpectrAverage").OnMouseDown =
        [this](ui::Control*, ui::MouseButton button, ui::ShiftState, int, int) {
            auto& list = control<ui::ComboBox>("cbSpectrAverage");
            if (button == ui::mbLeft) {
                // Each left press toggles the list. Showing it arms the hide timer, and the list's
                // own events arm it again while it is in use.
                list.SetVisible(!list.Visible());
                if (list.Visible()) {
                    SetTimer(kHideAverageListTimer, kHideAverageListMs);
                }
            } else if (button == ui::mbRight) {
                SetIsSpectrAverage(!FIsSpectrAverage);
            }
        };
    auto& list = control<ui::ComboBox>("cbSpectrAverage");
    list.OnCloseUp = [this](ui::Control* sender) {
        const int index = static_cast<ui::ComboBox*>(sender)->ItemIndex();
        // An index of -1 means nothing was chosen, so only the timer is armed.
        if (index >= 0) {
            SetSpectrCountAverage(static_cast<ui::ComboBox*>(sender)->Items().at(index).toInt());
        }
        SetTimer(kHideAverageListTimer, kHideAverageListMs);
    };
    list.OnSelect = [this](ui::Control*) { SetTimer(kHideAverageListTimer, kHideAverageListMs); };
    // Marks the context-menu request as handled, so no popup menu opens over the averaging list or
    // spin edit.
    const ui::ContextPopupEvent suppressed = [](ui::Control*, QPoint, bool& handled) {
        handled = true;
    };
    list.OnContextPopup = suppressed;
    auto& spin = control<ui::SpinEdit>("seSpectrAverage");
    spin.OnContextPopup = suppressed;
    spin.OnChange = [this](ui::Control* sender) {
        SetSpectrCountAverage(static_cast<ui::SpinEdit*>(sender)->AsInteger());
        SetTimer(kHideAverageListTimer, kHideAverageListMs);
    };

    control<display::TValCod>("ValCod1").SetOnTimer(
        [this](ui::Control*, bool up, bool accel) { knobStep(up, accel); });

    OnActivate = [this](ui::Control*) { raise(ChannelCommand::AnalyzerActivated); };
    // A knob turned by a held arrow key stops when the window loses the keyboard: the
    // release would never reach it, and the receiver would run to the band's edge.
    OnDeactivate = [this](ui::Control*) { control<display::TValCod>("ValCod1").Stop(false); };
    OnHide = OnDeactivate;
    // Acts only on a hide-type close while the parent callback is set. With FnRpu at 0 the form
    // first marks itself as one to show again.
    OnClose = [this](ui::Control*, ui::CloseAction& action) {
        if (action == ui::caHide && OnCommand2Parent) {
            if (FnRpu == 0) {
                FVisibleEx = true;
            }
            raise(ChannelCommand::Close);
        }
    };
}

void TAnalyzerForm::knobStep(bool up, bool accel) {
    // accel wins over Ctrl: 1000 with accel, 100 with Ctrl held, 10 otherwise. Turning down with
    // Ctrl sends -100.
    const int step = accel ? 1000 : (ui::ctrlDown() ? 100 : 10);
    raise(ChannelCommand::FreqDelta, up ? step : -step);
}

void TAnalyzerForm::raise(ChannelCommand code, intptr_t argument) {
    raiseCommand(OnCommand2Parent, code, argument);
}

void TAnalyzerForm::raisePoint(ChannelCommand code, int x, int y) {
    // The point lives only until raise returns, so a receiver must read it during the call and not
    // keep the address.
    TCommandPoint point{Left() + x, Top() + y};
    raise(code, reinterpret_cast<intptr_t>(&point));
}

void TAnalyzerForm::Init() {
    // The markers sit round(2000 / first table entry) columns either side of the centre. With an
    // entry of 20 and a centre of 200, they land at 100 and 300.
    const float widest = (*FparrBandDiscret)[0];
    const int offset = platform::roundToInt(2000.0f / widest);
    FCRT->VCursor1().SetValue(FHalfWidth - offset);
    FCRT->VCursor2().SetValue(FHalfWidth + offset);
    ShowMarkers();
}

void TAnalyzerForm::WMTimer(uintptr_t id) {
    // Both timers are one-shot: each kills itself before acting. Any other id goes to the base
    // form.
    if (id == kClearMaxTimer) {
        KillTimer(id);
        FCRT->ClearMaxArray();
    } else if (id == kHideAverageListTimer) {
        KillTimer(id);
        control<ui::ComboBox>("cbSpectrAverage").Hide();
    } else {
        ui::Form::WMTimer(id);
    }
}

void TAnalyzerForm::SetKnobHint(const QString& hint) {
    control<ui::Control>("ValCod1").SetHint(hint);
}

QString TAnalyzerForm::KnobHint() const {
    return control<ui::Control>("ValCod1").Hint();
}

void TAnalyzerForm::SetDistortionText(const QString& text) {
    control<ui::Label>("laDistortion").SetCaption(text);
}

QString TAnalyzerForm::DistortionText() const {
    return control<ui::Label>("laDistortion").Caption();
}

} // namespace workstation
