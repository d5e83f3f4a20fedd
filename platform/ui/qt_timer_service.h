#pragma once

#include "platform/ui/timer_service.h"

#include <QObject>

#include <map>
#include <utility>

// Window timers on Qt's timers: one Qt timer per number and target, dispatched to the
// target's WMTimer with exceptions stopped at the loop's edge.
namespace ui {

class QtTimerService : public QObject, public TimerService {
public:
    void setTimer(TimerTarget& target, uintptr_t id, uint32_t periodMs) override;
    bool killTimer(TimerTarget& target, uintptr_t id) override;
    void killTimers(TimerTarget& target) override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    using Key = std::pair<TimerTarget*, uintptr_t>;
    std::map<Key, int> qtIds_;
    std::map<int, Key> byQtId_;
};

} // namespace ui
