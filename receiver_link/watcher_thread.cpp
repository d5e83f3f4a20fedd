#include "receiver_link/link_library.h"

#include "platform/core/event.h"
#include "platform/core/waitable.h"

#include <array>

namespace usbpellor {

void LinkLibrary::ThOpClProc() {
    const auto stopped = [this](uint32_t waitMs) {
        return platform::waitForSingleObject(events_.stop(), waitMs) != platform::kWaitTimeout;
    };
    const std::array<platform::Handle, 2> stopOrChange{events_.stop(), events_.masksChanged()};
    while (!stopped(timings_.watcherPollMs)) {
        const uint32_t differing = masks_.wanted.load() ^ masks_.connected.load();
        if (differing == 0) {
            // While the masks agree there is nothing to open: rest until one changes rather
            // than wake every poll, which costs the post more processor time than a block's
            // spectrum. A change then gets the usual poll's wait before the masks are compared.
            if (platform::waitForMultipleObjects(stopOrChange, platform::kInfinite) ==
                platform::kWaitObject0) {
                break;
            }
            continue;
        }
        // A receiver connected but no longer wanted is left as it is by ConnectRpu.
        for (int receiver = 0; receiver < plrm1::kRpuCount; ++receiver) {
            if ((differing & receiverBit(receiver)) != 0) {
                ConnectRpu(receiver);
            }
        }
        if (stopped(timings_.watcherPauseMs)) {
            break;
        }
    }
    log_.write(LogText::WatcherEnds);
}

void LinkLibrary::masksChanged() {
    platform::setEvent(events_.masksChanged());
}

} // namespace usbpellor
