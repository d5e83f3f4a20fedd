#pragma once

#include "workstation/analyzer/analyzer_form.h"

#include "platform/ui/timer_service.h"

#include <memory>

// The gallery's analyzer: the workstation's main window on made-up frames, with an owner
// that plays the channel, writing back what each command asks.
namespace gallery {

// Plays the channel for the window: applies each command and writes the value back.
class ScriptedChannel {
public:
    explicit ScriptedChannel(workstation::TAnalyzerForm& form);
    void command(int32_t code, intptr_t argument);

private:
    workstation::TAnalyzerForm& form_;
};

// One display frame per tick: the spectrum, the level and its place, the autocorrelation.
class AnalyzerFeed : public ui::TimerTarget {
public:
    explicit AnalyzerFeed(workstation::TAnalyzerForm& form) : form_(form) {}
    ~AnalyzerFeed();
    AnalyzerFeed(const AnalyzerFeed&) = delete;
    AnalyzerFeed& operator=(const AnalyzerFeed&) = delete;

    void start();
    void nextFrame();
    void WMTimer(uintptr_t id) override;

    static constexpr uint32_t kPeriodMs = 90;

private:
    workstation::TAnalyzerForm& form_;
    int frame_ = 0;
};

struct AnalyzerWindow {
    std::unique_ptr<workstation::TAnalyzerForm> form;
    std::unique_ptr<ScriptedChannel> channel;
    // Last, so that it stops before the window it writes to goes.
    std::unique_ptr<AnalyzerFeed> feed;
};

// The window as the channel leaves it after its restore: the wide layout (or the design's
// when extended is false), tuned to 5 MHz, reception running. Registers the system's
// pictures and faces.
AnalyzerWindow makeAnalyzerWindow(bool extended);

// Frames already fed, the same on every run, so that a test can draw it again.
void stageAnalyzerForScreenshot(AnalyzerWindow& window);

} // namespace gallery
