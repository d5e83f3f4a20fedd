// The analyzer's keyboard (through the application's message hook) and the mouse on the
// spectrum screen, the horizontal scale and the wheel.
#include "workstation/analyzer/analyzer_form.h"

#include "display/bi_state.h"
#include "display/enter_freq.h"
#include "display/j_spectrum.h"
#include "display/sm_image.h"
#include "display/val_cod.h"
#include "platform/core/rounding.h"
#include "platform/ui/key_state.h"
#include "platform/ui/track_bar.h"
#include "platform/ui/virtual_keys.h"

#include <cmath>
#include <cstdlib>

namespace workstation {
namespace {

// Key codes compared against the virtual-key value carried in the message's wParam; keypad digits
// form one contiguous range, so a digit's index is its code minus kKeypadDigit0.
constexpr uint32_t kKeypadDigit0 = 96;
constexpr uint32_t kKeypadDigit9 = 105;
constexpr uint32_t kKeypadPoint = 110;
constexpr uint32_t kComma = 188;
constexpr uint32_t kFullStop = 190;

constexpr ui::TColor kSecondPen = ui::clSkyBlue;

// The keypad button a key stands for; empty for other keys.
const char* keypadButton(uint32_t key) {
    // The main-row digits and the keypad digits index this one table, so '1' and keypad 1 both
    // press "bs1".
    static constexpr std::array<const char*, 10> kDigits = {"bs0", "bs1", "bs2", "bs3", "bs4",
                                                            "bs5", "bs6", "bs7", "bs8", "bs9"};
    if (key >= '0' && key <= '9') {
        return kDigits[key - '0'];
    }
    // Keypad digits are indexed from kKeypadDigit0: a key of 99 gives 99 - 96 = 3, the button
    // "bs3".
    if (key >= kKeypadDigit0 && key <= kKeypadDigit9) {
        return kDigits[key - kKeypadDigit0];
    }
    // The keypad point, the comma and the full stop all press the one decimal-separator button.
    if (key == kKeypadPoint || key == kComma || key == kFullStop) {
        return "bsComma";
    }
    if (key == ui::VK_RETURN) {
        return "bsEnter";
    }
    return nullptr;
}

} // namespace

// Only key-down and key-up messages are looked at. handled starts true, and each branch that does
// nothing with the key sets it back to false, so such keys go on to their usual target.
void TAnalyzerForm::MessageHandler(platform::Message& message, bool& handled) {
    if (message.message != ui::WM_KEYDOWN && message.message != ui::WM_KEYUP) {
        return;
    }
    handled = true;
    const auto key = uint32_t(message.wParam);
    auto& knob = control<display::TValCod>("ValCod1");
    // On release a keypad button goes back to mode 0 and the arrows stop the knob. Return still
    // presses "bsEnter" but is reported as not handled.
    if (message.message == ui::WM_KEYUP) {
        if (const char* button = keypadButton(key)) {
            control<display::TBiState>(button).SetMode(0);
            handled = key != ui::VK_RETURN;
        } else if (key == ui::VK_LEFT || key == ui::VK_RIGHT) {
            knob.Stop(false);
        } else {
            handled = false;
        }
        return;
    }
    // A press starts the knob, with the first argument true only for the right arrow. The matching
    // key-up above stops it.
    if (key == ui::VK_LEFT || key == ui::VK_RIGHT) {
        knob.Start(key == ui::VK_RIGHT, false);
        return;
    }
    // Without Shift the keys work the keypad, the frequency entry, scanning and the receiver
    // restart. With Shift the switch below picks demodulation modes, sub-bands and toggles.
    if (!ui::shiftDown()) {
        if (const char* button = keypadButton(key)) {
            control<display::TBiState>(button).SetMode(1);
            handled = key != ui::VK_RETURN;
        } else if (key == ui::VK_BACK) {
            // Backspace reaches the frequency entry as a '\b' character.
            FEnterFreq->AddChar(u'\b');
        } else if (key == ui::VK_UP || key == ui::VK_DOWN) {
            // Up starts the scan with 1, Down with 0.
            raise(ChannelCommand::ScanStart, key == ui::VK_UP ? 1 : 0);
        } else if (key == 'P') {
            raise(ChannelCommand::RestartRpu);
        } else {
            handled = false;
        }
        return;
    }
    switch (key) {
    case '0':
        raise(ChannelCommand::RegimDemod, 3);
        break;
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
        // The sub-band in force is saved first, so RescaleCursors, run from SetSubBand, can scale
        // the cursors from the old span to the new one. Shift+3 gives 3 - 1 = 2, the third
        // sub-band.
        FSubBandOld = FSubBand;
        raise(ChannelCommand::SubBand, intptr_t(key - '1'));
        break;
    case '7':
    case '8':
    case '9':
        // Shift+7, 8 and 9 select modes 0, 1 and 2, and Shift+0 above selects mode 3.
        raise(ChannelCommand::RegimDemod, intptr_t(key - '7'));
        break;
    case 'A':
        NextAntenna();
        break;
    case 'C':
        // C swaps between lime and kSecondPen. Any other pen colour becomes lime.
        FCRT->SetPenColor(FCRT->PenColor() == ui::clLime ? kSecondPen : ui::clLime);
        break;
    case 'E':
        SetIsSpectrAverage(!FIsSpectrAverage);
        break;
    case 'F':
        raise(ChannelCommand::ToggleAGC);
        break;
    case 'L':
        raise(ChannelCommand::ToggleLogarithm);
        break;
    case 'M':
        SetIsMaxSpectr(!FIsMaxSpectr);
        break;
    case 'S':
        stepKind();
        break;
    default:
        handled = false;
    }
}

// The window's own order of kinds, which differs from the screen's NextKind.
void TAnalyzerForm::stepKind() {
    // The cycle is wave, spectrum, waterfall, scroll, then wave again. A kind outside these four
    // is left as it is.
    switch (FCRT->Kind()) {
    case display::skWave:
        FCRT->SetKind(display::skSpectrum);
        break;
    case display::skSpectrum:
        FCRT->SetKind(display::skWaterFall);
        break;
    case display::skWaterFall:
        FCRT->SetKind(display::skScroll);
        break;
    case display::skScroll:
        FCRT->SetKind(display::skWave);
        break;
    }
}

void TAnalyzerForm::NextAntenna() {
    // Kept here without the menu's check marks: those follow only the channel's write-back,
    // and the channel does not answer the antenna command, so the next press must step from this
    // value.
    FClientAK_Antenna = (FClientAK_Antenna + 1) % kAntennaCount;
    // After the last antenna the modulo wraps back to 0.
    raise(ChannelCommand::Antenna, FClientAK_Antenna);
}

void TAnalyzerForm::spectrumMouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y) {
    const bool withShift = (shift & ui::ssShift) != 0;
    const bool withAlt = (shift & ui::ssAlt) != 0;
    const bool withCtrl = (shift & ui::ssCtrl) != 0;
    // Shift+Alt+Ctrl sets the threshold from the click's height above the bottom: on a 212-pixel
    // screen, a click at y 12 gives 200.
    if (withShift && withAlt && withCtrl) {
        SetCRT_Porog(FCRT->Height() - y);
        return;
    }
    if (withShift) {
        // Four pixels per dB above the bottom, plus the attenuation shift, less the normal level.
        // With a height of 212, y 112, ShiftAllAtt 10 and FNormLevelRpu 50: 10 + 25 - 50 = -15 dB.
        // Ctrl moves the base marker, plain Shift the level marker.
        const float level =
            float(double(ShiftAllAtt()) + (FCRT->Height() - y) / 4.0 - FNormLevelRpu);
        if (withCtrl) {
            SetCRT_LevelMarkerBase_dB(level);
        } else {
            SetCRT_LevelMarker_dB(level);
        }
        return;
    }
    // The left button places marker 1 and the right button marker 2. Each is clamped against the
    // other, so marker 1 never lies right of marker 2.
    display::TLineCursor& marker1 = FCRT->VCursor1();
    display::TLineCursor& marker2 = FCRT->VCursor2();
    display::TLineCursor* moved = nullptr;
    if (button == ui::mbLeft) {
        marker1.SetValue(std::min(x, marker2.Value()));
        FSpectrMouseIsDown1 = true;
        moved = &marker1;
    } else if (button == ui::mbRight) {
        marker2.SetValue(std::max(x, marker1.Value()));
        FSpectrMouseIsDown2 = true;
        moved = &marker2;
    }
    ShowMarkers();
    // With Ctrl, the channel is asked for a band of twice the moved marker's distance from the
    // centre column, in Hz. A centre of 200, a marker at 150 and 10 Hz per pixel give 50 * 10 * 2
    // = 1000.
    if (withCtrl && moved != nullptr) {
        raise(ChannelCommand::BandRpuByMarkers,
              intptr_t(platform::roundToInt(std::abs(FHalfWidth - moved->Value()) *
                                            double(HzPerPixel()) * 2.0)));
    }
}

void TAnalyzerForm::spectrumMouseMove(ui::ShiftState, int x, int) {
    // Only the marker whose button went down follows the pointer, with the same clamping as at the
    // press. The flags are cleared in bindMouse on release or leave.
    if (FSpectrMouseIsDown1) {
        FCRT->VCursor1().SetValue(std::min(x, FCRT->VCursor2().Value()));
        ShowMarkers();
    } else if (FSpectrMouseIsDown2) {
        FCRT->VCursor2().SetValue(std::max(x, FCRT->VCursor1().Value()));
        ShowMarkers();
    }
}

// Returns whether the wheel was used here. With no control under the pointer, the event still
// counts as handled.
bool TAnalyzerForm::formMouseWheel(ui::ShiftState shift, int delta, QPoint mousePos) {
    ui::Control* under = ui::FindControlWindowAt(mousePos);
    if (under == nullptr) {
        return true;
    }
    // Only the sign of delta is used: each event moves one step, however large the turn.
    const int direction = delta >= 0 ? 1 : -1;
    const auto step = [&](const char* name, int amount) {
        auto& bar = control<ui::TrackBar>(name);
        bar.SetPosition(bar.Position() + direction * amount);
    };
    const QString name = under->Name();
    // The gain bar and the spectrum panel both step the IF gain. While AGC is on nothing moves,
    // though the event still counts as handled.
    if (name == QStringLiteral("tbAmpIF") || name == QStringLiteral("paSpectr")) {
        if (!FIsAGC) {
            step("tbAmpIF", 1);
        }
    } else if (name == QStringLiteral("tbBeatTone")) {
        // The beat tone moves 10 per step, or 100 with Shift.
        step("tbBeatTone", (shift & ui::ssShift) ? 100 : 10);
    } else if (name == QStringLiteral("tbAttHF") || name == QStringLiteral("tbContrast") ||
               name == QStringLiteral("tbAverageAKF") || name == QStringLiteral("tbAmpLF")) {
        // These four bars step by one, and the control's own name picks the bar.
        step(name.toLatin1().constData(), 1);
    } else if (name == QStringLiteral("ValCod1")) {
        control<display::TValCod>("ValCod1").OneStep(direction > 0);
    } else {
        // Other controls leave the wheel to the default handling.
        return false;
    }
    return true;
}

void TAnalyzerForm::bindMouse() {
    FCRT->OnMouseDown = [this](ui::Control*, ui::MouseButton button, ui::ShiftState shift, int x,
                               int y) { spectrumMouseDown(button, shift, x, y); };
    FCRT->OnMouseMove = [this](ui::Control*, ui::ShiftState shift, int x, int y) {
        spectrumMouseMove(shift, x, y);
    };
    // Releasing the button or leaving the screen ends either marker drag.
    const auto release = [this] {
        FSpectrMouseIsDown1 = false;
        FSpectrMouseIsDown2 = false;
    };
    FCRT->OnMouseUp = [release](ui::Control*, ui::MouseButton, ui::ShiftState, int, int) {
        release();
    };
    FCRT->OnMouseLeave = [release](ui::Control*) { release(); };

    // The scale drags the band with the pointer; whether a recording runs is asked at
    // the press only, so a drag begun before it goes on.
    auto& scale = control<display::TSmImage>("imgHorz");
    scale.OnMouseDown = [this](ui::Control*, ui::MouseButton button, ui::ShiftState, int x, int) {
        if (button == ui::mbLeft && !FIsRecord) {
            FimgHorzMouseDown = true;
            FimgHorzMouseDownX = x;
            FimgHorzMouseOnDownFreq = FFrequency;
        }
    };
    scale.OnMouseMove = [this](ui::Control*, ui::ShiftState, int x, int) {
        if (FimgHorzMouseDown) {
            // The frequency is the one at the press plus the pointer's travel in Hz, and dragging
            // right lowers it. Down at x 300, now at 250, with 10 Hz per pixel, gives 500 Hz more.
            raise(ChannelCommand::Frequency,
                  FimgHorzMouseOnDownFreq +
                      platform::roundToInt((FimgHorzMouseDownX - x) * double(HzPerPixel())));
        }
    };
    scale.OnMouseUp = [this](ui::Control*, ui::MouseButton, ui::ShiftState, int, int) {
        FimgHorzMouseDown = false;
    };

    OnMouseWheel = [this](ui::Control*, ui::ShiftState shift, int delta, QPoint mousePos,
                          bool& handled) { handled = formMouseWheel(shift, delta, mousePos); };
}

} // namespace workstation
