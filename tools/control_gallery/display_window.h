#pragma once

#include "platform/ui/form.h"
#include "platform/ui/timer_service.h"
#include "platform/ui/window_description.h"

#include <QString>

#include <memory>

namespace display {
class TEnterFreq;
}

// The gallery's second window: the display controls at work on made-up signals. Four
// spectrum panels show the four kinds side by side (the "Вид" button moves each on to
// its next kind), beside them the level meter, the tuning knob and the autocorrelation
// view; a keypad feeds the frequency entry. Frames arrive at the receiver's rate while
// the window shows, or a set number at once for a screenshot.
namespace gallery {

inline const QString kDisplayTitle = QStringLiteral("Галерея: индикаторы");

inline constexpr int kPanelWidth = 401;
inline constexpr int kPanelHeight = 200;
// The panels by name, in the kind each starts with.
inline constexpr const char* kPanelNames[] = {"WavePanel", "SpectrumPanel", "ScrollPanel",
                                              "WaterFallPanel"};

// Feeds every display control of the window one made-up frame per tick.
class DisplayFeed : public ui::TimerTarget {
public:
    explicit DisplayFeed(const ui::WindowControls& controls);
    ~DisplayFeed();
    DisplayFeed(const DisplayFeed&) = delete;
    DisplayFeed& operator=(const DisplayFeed&) = delete;

    // About eleven frames a second, as a receiver delivers sample blocks.
    void start();
    void nextFrame();
    // False: a carrier drifting over noise; True: a keyed carrier.
    void setKeyed(bool keyed) { keyed_ = keyed; }

    void WMTimer(uintptr_t id) override;

    static constexpr uint32_t kPeriodMs = 90;

private:
    ui::WindowControls controls_;
    int frame_ = 0;
    bool keyed_ = false;
};

struct DisplayWindow {
    std::unique_ptr<ui::Form> form;
    ui::WindowControls controls;
    display::TEnterFreq* entry = nullptr;
    // Last, so that it stops before the controls it writes to go.
    std::unique_ptr<DisplayFeed> feed;
};

// Needs the application object, whose raster faces the readouts select; registers the
// system's pictures and faces (display::installResources) for them.
DisplayWindow makeDisplayWindow();

// What the screenshot shows: frames already fed, a frequency typed on the keypad, the
// knob turned a few steps. The same on every run, so that a test can draw it again.
void stageForScreenshot(DisplayWindow& window);

} // namespace gallery
