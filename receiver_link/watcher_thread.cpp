#include "receiver_link/link_library.h"

#include "platform/core/waitable.h"

namespace usbpellor {

void LinkLibrary::ThOpClProc() {
    const auto stopped = [this](uint32_t waitMs) {
        return platform::waitForSingleObject(events_.stop(), waitMs) != platform::kWaitTimeout;
    };
    while (!stopped(timings_.watcherPollMs)) {
        const uint32_t differing = masks_.wanted.load() ^ masks_.connected.load();
        if (differing == 0) {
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

} // namespace usbpellor
