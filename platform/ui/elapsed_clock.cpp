/*
 * A label showing elapsed hh:mm:ss from the monotonic clock. SetActive records the start or stop
 * time and sets or kills a one-second timer, and each tick only redraws the text.
 */
#include "platform/ui/elapsed_clock.h"

#include "platform/core/clock.h"

namespace ui {

ElapsedClock::ElapsedClock(Component* owner) : Label(owner) {
    SetBounds(0, 0, 60, 16);
    show();
}

ElapsedClock::~ElapsedClock() {
    // Every timer of this target is dropped, so the service never calls WMTimer on a destroyed
    // object.
    timerService().killTimers(*this);
}

void ElapsedClock::SetActive(bool active) {
    // A repeated call with the same state does nothing, so starting a running clock does not reset
    // it to zero.
    if (active == active_) {
        return;
    }
    active_ = active;
    const uint64_t now = platform::clock().monotonicMs();
    if (active) {
        startMs_ = now;
        timerService().setTimer(*this, kTickTimer, 1000);
    } else {
        stopMs_ = now;
        timerService().killTimer(*this, kTickTimer);
    }
    show();
}

uint64_t ElapsedClock::ElapsedSeconds() const {
    const uint64_t end = active_ ? platform::clock().monotonicMs() : stopMs_;
    // Integer division drops partial seconds: 1999 ms reads as 1.
    return (end - startMs_) / 1000;
}

void ElapsedClock::WMTimer(uintptr_t) {
    show();
}

void ElapsedClock::show() {
    const uint64_t seconds = ElapsedSeconds();
    // Hours do not wrap: 3725 s shows 01:02:05, and 90000 s shows 25:00:00.
    SetText(QStringLiteral("%1:%2:%3")
                .arg(seconds / 3600, 2, 10, QChar('0'))
                .arg(seconds / 60 % 60, 2, 10, QChar('0'))
                .arg(seconds % 60, 2, 10, QChar('0')));
}

} // namespace ui
