#pragma once

#include "platform/ui/label.h"
#include "platform/ui/timer_service.h"

#include <cstdint>

// A clock of the time elapsed since it was started, "hh:mm:ss", read from
// platform::clock() and drawn again every second while it runs. Stopped, it keeps
// showing the time it reached; started again, it counts from zero.
namespace ui {

class ElapsedClock : public Label, private TimerTarget {
public:
    explicit ElapsedClock(Component* owner);
    ~ElapsedClock() override;

    bool Active() const { return active_; }
    void SetActive(bool active);
    // Whole seconds since the start (to the stop while stopped).
    uint64_t ElapsedSeconds() const;

private:
    static constexpr uintptr_t kTickTimer = 1;

    void WMTimer(uintptr_t id) override;
    void show();

    bool active_ = false;
    uint64_t startMs_ = 0;
    uint64_t stopMs_ = 0;
};

} // namespace ui
