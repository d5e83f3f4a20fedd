/*
 * Creates, looks up, resets and closes the library's event handles: one flat array indexed as
 * receiver times five plus event kind, with the stop event at its end and the masks-changed event
 * kept apart.
 */
#include "receiver_link/link_events.h"

#include "platform/core/event.h"

namespace usbpellor {

LinkEvents::LinkEvents() {
    for (auto& handle : handles_) {
        handle = platform::createEvent(true, false);
    }
    masksChanged_ = platform::createEvent(false, false);
}

LinkEvents::~LinkEvents() {
    close();
}

platform::Handle LinkEvents::of(int receiver, ReceiverEvent event) const {
    // Receiver 2's DataReady is 2*5+3 = 13; nothing here checks the receiver, so it must be 0 to
    // 8.
    return handles_[receiver * kPerReceiver + static_cast<size_t>(event)];
}

std::array<platform::Handle, 4> LinkEvents::driverEvents(int receiver) const {
    return {of(receiver, ReceiverEvent::DeviceLost), of(receiver, ReceiverEvent::ReplyReady),
            of(receiver, ReceiverEvent::DataReady), of(receiver, ReceiverEvent::NotResponding)};
}

void LinkEvents::resetReceiver(int receiver) {
    for (size_t kind = 0; kind < kPerReceiver; ++kind) {
        platform::resetEvent(of(receiver, static_cast<ReceiverEvent>(kind)));
    }
}

void LinkEvents::close() {
    // Nulling each handle after closing it lets the destructor call close again after RpuUninit
    // without closing anything twice.
    const auto closeOnce = [](platform::Handle& handle) {
        if (handle != platform::kNullHandle) {
            platform::closeHandle(handle);
            handle = platform::kNullHandle;
        }
    };
    for (auto& handle : handles_) {
        closeOnce(handle);
    }
    closeOnce(masksChanged_);
}

} // namespace usbpellor
