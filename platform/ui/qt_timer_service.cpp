/*
 * Maps each target and number to one Qt timer in both directions. qtIds_ finds a timer to kill,
 * and byQtId_ routes a fired Qt event back to its target's WMTimer. Setting a timer again first
 * kills the old one.
 */
#include "platform/ui/qt_timer_service.h"

#include "platform/ui/exception_guard.h"
#include "platform/ui/exceptions.h"

#include <QTimerEvent>

namespace ui {

void QtTimerService::setTimer(TimerTarget& target, uintptr_t id, uint32_t periodMs) {
    killTimer(target, id);
    const int qtId = startTimer(static_cast<int>(limitTimerPeriod(periodMs)), Qt::PreciseTimer);
    if (qtId == 0) {
        throw OutOfResources("Not enough timers available");
    }
    qtIds_[{&target, id}] = qtId;
    byQtId_[qtId] = {&target, id};
}

bool QtTimerService::killTimer(TimerTarget& target, uintptr_t id) {
    const auto found = qtIds_.find({&target, id});
    if (found == qtIds_.end()) {
        return false;
    }
    QObject::killTimer(found->second);
    byQtId_.erase(found->second);
    qtIds_.erase(found);
    return true;
}

void QtTimerService::killTimers(TimerTarget& target) {
    // Keys sort by target and then by number, so all of a target's timers form one run starting
    // from number 0.
    auto first = qtIds_.lower_bound({&target, 0});
    while (first != qtIds_.end() && first->first.first == &target) {
        QObject::killTimer(first->second);
        byQtId_.erase(first->second);
        first = qtIds_.erase(first);
    }
}

void QtTimerService::timerEvent(QTimerEvent* event) {
    const auto found = byQtId_.find(event->timerId());
    // A timer that is no longer mapped is ignored.
    if (found == byQtId_.end()) {
        return;
    }
    const auto [target, id] = found->second;
    guarded([&] { target->WMTimer(id); });
}

} // namespace ui
