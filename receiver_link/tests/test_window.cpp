/*
 * Collects the library's WM_PLRM1 notifications from a window on the test's thread and hands them
 * out in arrival order. The window procedure runs only while the thread's messages are pumped, so
 * next, nextOf and collect pump through platform::runUntil and then read the received_ queue that
 * the procedure fills.
 */
#include "receiver_link/tests/test_window.h"

#include "common/data_ring_slot.h"
#include "common/receiver_codes.h"
#include "common/receiver_message.h"
#include "platform/core/message_loop.h"
#include "platform/core/window.h"

namespace usbpellor::testing {

void PrintTo(const Notification& notification, std::ostream* out) {
    *out << "{receiver " << notification.receiver << ", event " << notification.event << ", lParam "
         << notification.lParam << "}";
}

TestWindow::TestWindow() {
    handle_ = platform::createWindow(
        [this](uint32_t, uint32_t message, uintptr_t wParam, intptr_t lParam) -> intptr_t {
            // Every other message is ignored and answered with 0.
            if (message == WM_PLRM1) {
                const auto [receiver, event] = plrm1::unpackWParam(wParam);
                received_.push_back({receiver, event, lParam, plrm1::dataBlockNumber(wParam)});
            }
            return 0;
        });
}

TestWindow::~TestWindow() {
    platform::destroyWindow(handle_);
}

std::optional<Notification> TestWindow::next(std::chrono::milliseconds timeout) {
    // Already-queued notifications return at once, without pumping or waiting.
    if (received_.empty()) {
        platform::runUntil([this] { return !received_.empty(); },
                           static_cast<uint32_t>(timeout.count()));
    }
    if (received_.empty()) {
        return std::nullopt;
    }
    const Notification notification = received_.front();
    received_.pop_front();
    return notification;
}

std::optional<Notification> TestWindow::nextOf(int receiver, int event,
                                               std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The wait left shrinks with each skipped notification, and is clamped at zero so a spent
        // deadline never becomes a negative timeout. For example, 10000 ms with 9990 ms gone
        // leaves 10 ms.
        const auto notification = next(std::max(left, std::chrono::milliseconds(0)));
        if (!notification) {
            return std::nullopt;
        }
        // Notifications for other receivers or events are discarded, not requeued.
        if (notification->receiver == receiver && notification->event == event) {
            return notification;
        }
    }
}

std::vector<Notification> TestWindow::collect(std::chrono::milliseconds period) {
    // The predicate never holds, so the thread is pumped for the whole period.
    platform::runUntil([] { return false; }, static_cast<uint32_t>(period.count()));
    // Notifications still queued from before the call are returned too.
    std::vector<Notification> all(received_.begin(), received_.end());
    received_.clear();
    return all;
}

} // namespace usbpellor::testing
