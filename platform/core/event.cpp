/*
 * Event objects hold a signalled flag guarded by the Waitable's wait lock. The handle functions
 * here create, set and reset them.
 */
#include "platform/core/event.h"

namespace platform {

Event::Event(bool manualReset, bool initialState)
    : manualReset_(manualReset), signalled_(initialState) {}

// Waiters are marked under the lock, and giveWakes runs only after the lock_guard scope ends, so
// no woken thread meets waitLock still held.
void Event::set() {
    {
        std::lock_guard lock(waitLock());
        signalled_ = true;
        wakeWaitersLocked();
    }
    giveWakes();
}

void Event::reset() {
    std::lock_guard lock(waitLock());
    signalled_ = false;
}

bool Event::isSet() const {
    std::lock_guard lock(waitLock());
    return signalled_;
}

// Runs when a wait takes the event: an auto-reset event clears here, so only that one wait passes.
void Event::acquireLocked() {
    if (!manualReset_) {
        signalled_ = false;
    }
}

Handle createEvent(bool manualReset, bool initialState) {
    return registerObject(std::make_shared<Event>(manualReset, initialState));
}

bool setEvent(Handle handle) {
    auto event = lookupAs<Event>(handle);
    if (!event) {
        return false;
    }
    event->set();
    return true;
}

bool resetEvent(Handle handle) {
    auto event = lookupAs<Event>(handle);
    if (!event) {
        return false;
    }
    event->reset();
    return true;
}

} // namespace platform
