/*
 * Moves every message waiting on the calling thread's queue into a deque of the test's own, and
 * indexes the lParam of each WM_PLRM1 notification by receiver and event in arrival order. next()
 * then hands out the drained messages in order, and lParamOf answers only for notifications that a
 * drain has already taken.
 */
#include "receiver_link/testing/posted_messages.h"

#include <poll.h>

#include "common/receiver_codes.h"
#include "common/receiver_message.h"
#include "platform/core/message_loop.h"

namespace usbpellor::testing {

void PostedMessages::drain() {
    platform::Message message;
    while (platform::peekMessage(message, platform::PeekMode::Remove)) {
        if (message.message == WM_PLRM1) {
            const plrm1::RpuWParam target = plrm1::unpackWParam(message.wParam);
            // A notification's position in its vector is its number, counted from 0 for each
            // receiver and event, and that is the index lParamOf expects.
            lParams_[{target.nRpu, target.event}].push_back(message.lParam);
        }
        messages_.push_back(message);
    }
}

void PostedMessages::waitAndDrain(uint32_t timeoutMs) {
    // The poll only waits for the wake descriptor or the timeout, and its result is ignored: drain
    // runs either way and takes nothing if nothing came.
    pollfd wake{platform::messageWakeFd(), POLLIN, 0};
    ::poll(&wake, 1, static_cast<int>(timeoutMs));
    drain();
}

std::optional<platform::Message> PostedMessages::next() {
    if (messages_.empty()) {
        return std::nullopt;
    }
    const platform::Message message = messages_.front();
    messages_.pop_front();
    return message;
}

std::optional<intptr_t> PostedMessages::lParamOf(int receiver, int32_t event,
                                                 uint64_t index) const {
    const auto found = lParams_.find({receiver, event});
    if (found == lParams_.end() || index >= found->second.size()) {
        return std::nullopt;
    }
    return found->second[index];
}

} // namespace usbpellor::testing
