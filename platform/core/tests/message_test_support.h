#pragma once

#include "platform/core/clock.h"
#include "platform/core/message_loop.h"
#include "platform/core/window.h"

#include <cstdint>
#include <ostream>
#include <poll.h>
#include <vector>

// Fixtures shared by the tests of windows, message loops and timers.
namespace platform {

inline void PrintTo(const Message& message, std::ostream* out) {
    *out << "{window " << message.window << ", message 0x" << std::hex << message.message
         << std::dec << ", wParam " << message.wParam << ", lParam " << message.lParam << "}";
}

// A fake clock in force for the life of the object.
class FakeClockScope {
public:
    FakeClockScope() { setClock(&clock_); }
    ~FakeClockScope() { setClock(nullptr); }
    FakeClockScope(const FakeClockScope&) = delete;
    FakeClockScope& operator=(const FakeClockScope&) = delete;

    void advance(uint64_t ms) { clock_.advance(ms); }

private:
    FakeClock clock_;
};

// A window of the calling thread that keeps every message its procedure gets.
class RecordingWindow {
public:
    RecordingWindow()
        : handle_(createWindow(
              [this](uint32_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
                  received_.push_back(Message{window, message, wParam, lParam});
                  return 0;
              })) {}
    ~RecordingWindow() { destroyWindow(handle_); }
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    uint32_t handle() const { return handle_; }
    const std::vector<Message>& received() const { return received_; }
    void forget() { received_.clear(); }

private:
    std::vector<Message> received_;
    uint32_t handle_;
};

// Dispatches everything the calling thread has waiting, as a foreign loop would
// when the wake descriptor turns readable.
inline void dispatchWaiting() {
    Message message;
    while (peekMessage(message, PeekMode::Remove)) {
        dispatchMessage(message);
    }
}

inline bool isReadable(int fd, int timeoutMs = 0) {
    pollfd watched{fd, POLLIN, 0};
    return poll(&watched, 1, timeoutMs) > 0;
}

} // namespace platform
