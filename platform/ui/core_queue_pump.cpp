/*
 * Feeds the platform message queue into the Qt event loop: a socket notifier on the queue's wake
 * descriptor calls drain, which removes and dispatches each queued message, passing a quit
 * message's exit code to onQuit.
 */
#include "platform/ui/core_queue_pump.h"

#include "platform/core/message_loop.h"
#include "platform/ui/exception_guard.h"

namespace ui {

CoreQueuePump::CoreQueuePump(std::function<void(int exitCode)> onQuit)
    : onQuit_(std::move(onQuit)), notifier_(platform::messageWakeFd(), QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { drain(); });
}

void CoreQueuePump::drain() {
    // Draining until nothing is left is what clears the wake descriptor.
    platform::Message message;
    while (platform::peekMessage(message, platform::PeekMode::Remove)) {
        if (message.message == platform::WM_QUIT) {
            // Returns at once, leaving any messages behind the quit in the queue.
            onQuit_(static_cast<int>(message.wParam));
            return;
        }
        guarded([&] { platform::dispatchMessage(message); });
    }
}

} // namespace ui
