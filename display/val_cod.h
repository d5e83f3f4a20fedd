#pragma once

#include "platform/ui/keyboard_hook.h"
#include "platform/ui/win_control.h"

#include <QImage>
#include <QPointer>

#include <cstdint>
#include <functional>

// The on-screen tuning knob and the base that lets it watch the keyboard.
namespace display {

// A windowed control that sees every key event of the GUI thread, whichever window has
// the focus: from its creation to its end it is a client of the thread's keyboard hook.
class THookComp : public ui::WinControl, public ui::KeyboardHookClient {
public:
    ~THookComp() override;

protected:
    explicit THookComp(ui::Component* owner);
};

// Raised once per step of the knob: dir true for clockwise, accel while the accelerator
// key is down.
using TValCodEvent = std::function<void(ui::Control* sender, bool dir, bool accel)>;

// A knob of 64 positions with a dimple that moves round it. Holding the left mouse
// button on it turns it counter-clockwise, the right one clockwise: one step at once,
// the second after 250 ms, then one every Period ms. Each step paints the knob at once
// and raises OnTimer. The owner may start, stop and step it from the keyboard or the
// wheel. Its pictures are the program's bitmaps "VL256_1BACK" (Tag 0) or "VL256_2BACK"
// and "VL256PP", loaded when the window is made.
class TValCod : public THookComp {
public:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 65;

    explicit TValCod(ui::Component* owner);

    // Starts turning in direction dir (true: clockwise); with capture the knob takes the
    // mouse, to hand it back to its earlier holder at Stop. Nothing while turning.
    void Start(bool dir, bool capture);
    // Stops turning; with capture the mouse goes back to the control that held it at
    // Start. Nothing while standing.
    void Stop(bool capture);
    // One step in direction up (which stays the direction), turning or not.
    void OneStep(bool up);

    bool Running() const { return FStarting; }
    void SetRunning(bool value);
    // The repeat period in ms, 20 at least.
    uint32_t Period() const { return FPeriod; }
    void SetPeriod(uint32_t value);
    // Positions per step, at most 32; BigStep while the RAccel key is down.
    int Step() const { return FStep; }
    void SetStep(int value);
    int BigStep() const { return FBigStep; }
    void SetBigStep(int value);
    // The accelerator key's virtual-key code.
    uint16_t RAccel() const { return FShCtAccel; }
    void SetRAccel(uint16_t value) { FShCtAccel = value; }
    bool ClockDir() const { return FClockDir; }
    void SetClockDir(bool value) { FClockDir = value; }
    // The accelerator key is down.
    bool AccStep() const { return FAccStep; }
    // The knob's position, 0 to 63 between steps; 0 has the dimple at the top.
    int Counter() const { return FCounter; }

    // Without a handler the knob makes the first step of a turn but does not repeat.
    const TValCodEvent& OnTimer() const { return FOnTimer; }
    void SetOnTimer(TValCodEvent value);

    // The knob keeps its size whatever it is given.
    void SetBounds(int left, int top, int width, int height) override;
    void Paint() override;
    void KeyHook(uint32_t key, uint32_t keyData) override;
    void WMTimer(uintptr_t id) override;

protected:
    void CreateWnd() override;
    void DoExit() override;
    virtual void DoTimer();

    // The buttons turn the knob and end there: they raise no mouse events.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void makeStep();
    void armTimer();
    bool buttonPressed(const QMouseEvent& event);

    bool FStarting = false;
    uint32_t FPeriod = 20;
    // 250 ms up to the first repeat, then FPeriod.
    uint32_t F_Per = 250;
    TValCodEvent FOnTimer;
    QImage FBackgr;
    QImage FPiptik;
    uint16_t FShCtAccel = 0;
    int FCounter = 0;
    int FStep = 1;
    int FBigStep = 0;
    bool FAccStep = false;
    bool FClockDir = false;
    // Guarded: the control may be freed while the knob turns.
    QPointer<ui::Control> FCapture;
};

} // namespace display
