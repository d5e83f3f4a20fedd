#include "display/val_cod.h"

#include "platform/core/rounding.h"

#include "platform/ui/blit.h"
#include "platform/ui/exception_guard.h"
#include "platform/ui/resource_bitmaps.h"
#include "platform/ui/virtual_keys.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace display {

namespace {

constexpr uintptr_t kRepeatTimer = 1;
constexpr uint32_t kFirstRepeatMs = 250;
constexpr uint32_t kMinPeriodMs = 20;
constexpr int kMaxStep = 32;
constexpr int kPositions = 64;
// The point the dimple's top left circles about.
constexpr int kDimpleCentre = 23;

} // namespace

THookComp::THookComp(ui::Component* owner) : ui::WinControl(owner) {
    ui::registerKeyboardHook(this);
}

THookComp::~THookComp() {
    ui::unregisterKeyboardHook(this);
}

TValCod::TValCod(ui::Component* owner) : THookComp(owner) {
    SetBounds(Left(), Top(), kWidth, kHeight);
    SetControlStyle(ui::csReplicatable);
}

void TValCod::CreateWnd() {
    THookComp::CreateWnd();
    QImage knob = ui::compatibleResourceBitmap(Tag() != 0 ? "VL256_2BACK" : "VL256_1BACK");
    QImage dimple = ui::compatibleResourceBitmap("VL256PP");
    FBackgr = std::move(knob);
    FPiptik = std::move(dimple);
}

void TValCod::SetBounds(int left, int top, int, int) {
    THookComp::SetBounds(left, top, kWidth, kHeight);
}

void TValCod::Start(bool dir, bool capture) {
    if (FStarting) {
        return;
    }
    FClockDir = dir;
    // A second start while the knob holds the mouse keeps the holder from before.
    if (ui::Control* holder = ui::GetCaptureControl(); holder != this) {
        FCapture = holder;
    }
    if (capture) {
        ui::SetCaptureControl(this);
    }
    SetRunning(true);
}

void TValCod::Stop(bool capture) {
    if (!FStarting) {
        return;
    }
    if (capture) {
        // A holder freed or hidden since can take the mouse no more: nobody gets it.
        ui::Control* holder = FCapture && FCapture->isVisible() ? FCapture.data() : nullptr;
        ui::SetCaptureControl(holder);
    }
    SetRunning(false);
}

void TValCod::OneStep(bool up) {
    FClockDir = up;
    makeStep();
}

void TValCod::SetRunning(bool value) {
    if (value == FStarting) {
        return;
    }
    FStarting = value;
    F_Per = kFirstRepeatMs;
    armTimer();
    if (FStarting) {
        makeStep();
    }
}

void TValCod::SetPeriod(uint32_t value) {
    if (value == FPeriod) {
        return;
    }
    FPeriod = std::max(value, kMinPeriodMs);
    // The timer starts again with the interval in force, which this write leaves: the
    // new period takes over at the turn's first repeat, or at the next turn once that
    // has passed.
    if (FStarting) {
        armTimer();
    }
}

void TValCod::SetStep(int value) {
    FStep = std::min(value, kMaxStep);
}

void TValCod::SetBigStep(int value) {
    FBigStep = std::min(value, kMaxStep);
}

void TValCod::SetOnTimer(TValCodEvent value) {
    FOnTimer = std::move(value);
    armTimer();
}

void TValCod::armTimer() {
    KillTimer(kRepeatTimer);
    // Only a handler gives repeats a purpose. The window lives as long as the knob, so
    // a knob may always arm its timer again. Periods beyond the timers' range (a
    // negative one written as unsigned) are held at their longest by the timers.
    if (FStarting && FOnTimer) {
        SetTimer(kRepeatTimer, F_Per);
    }
}

void TValCod::WMTimer(uintptr_t) {
    makeStep();
    if (F_Per == kFirstRepeatMs) {
        F_Per = FPeriod;
        armTimer();
    }
}

void TValCod::makeStep() {
    const int step = FAccStep ? FBigStep : FStep;
    FCounter += FClockDir ? step : -step;
    try {
        // Painted now, not at the next paint event, so that every step shows.
        PaintBracketed();
        DoTimer();
    } catch (...) {
        FCounter &= kPositions - 1;
        Stop(false);
        throw;
    }
    FCounter &= kPositions - 1;
}

void TValCod::DoTimer() {
    if (FOnTimer) {
        FOnTimer(this, FClockDir, FAccStep);
    }
}

void TValCod::Paint() {
    // Until the window has made the pictures there is nothing to show.
    if (FBackgr.isNull()) {
        return;
    }
    ui::Canvas& canvas = Canvas();
    const int radius = (FBackgr.width() - FPiptik.width()) / 2 - 10;
    // Position 0 has the dimple at the top; rising positions move it clockwise.
    const double angle = FCounter * 2 * std::numbers::pi / kPositions;
    ui::BitBlt(canvas, 0, 0, Width(), Height(), FBackgr, 0, 0);
    ui::BitBlt(canvas, kDimpleCentre + platform::roundToInt(radius * std::sin(angle)),
               kDimpleCentre - platform::roundToInt(radius * std::cos(angle)), FPiptik.width(),
               FPiptik.height(), FPiptik, 0, 0);
}

void TValCod::KeyHook(uint32_t key, uint32_t keyData) {
    if (key == FShCtAccel) {
        FAccStep = (keyData & ui::kKeyDataReleased) == 0;
    }
}

void TValCod::DoExit() {
    THookComp::DoExit();
    Stop(false);
}

bool TValCod::buttonPressed(const QMouseEvent& event) {
    switch (event.button()) {
    case Qt::LeftButton:
        ui::guarded([&] { Start(false, true); });
        return true;
    case Qt::RightButton:
        ui::guarded([&] { Start(true, true); });
        return true;
    default:
        return false;
    }
}

void TValCod::mousePressEvent(QMouseEvent* event) {
    if (buttonPressed(*event)) {
        event->accept();
    } else {
        THookComp::mousePressEvent(event);
    }
}

void TValCod::mouseDoubleClickEvent(QMouseEvent* event) {
    if (buttonPressed(*event)) {
        event->accept();
    } else {
        THookComp::mouseDoubleClickEvent(event);
    }
}

void TValCod::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        event->accept();
        ui::guarded([&] { Stop(true); });
    } else {
        THookComp::mouseReleaseEvent(event);
    }
}

} // namespace display
