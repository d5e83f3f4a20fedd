#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/messages.h"

// The calling thread's posted messages, taken from the core's queue into a list of
// the test's own before they are dispatched, so that the test knows, while it
// handles one notification, which later ones the library has already posted.
namespace usbpellor::testing {

class PostedMessages {
public:
    // Takes everything waiting.
    void drain();
    // Waits up to timeoutMs for something to wait, then takes everything.
    void waitAndDrain(uint32_t timeoutMs);
    std::optional<platform::Message> next();
    // The lParam of WM_PLRM1 notification number `index` (from 0) of this receiver
    // and event, once it has been taken.
    std::optional<intptr_t> lParamOf(int receiver, int32_t event, uint64_t index) const;

private:
    std::deque<platform::Message> messages_;
    std::map<std::pair<int, int32_t>, std::vector<intptr_t>> lParams_;
};

} // namespace usbpellor::testing
