#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <vector>

// A window of the test's thread that receives the library's notifications, as the
// workstation's main window does, and hands them to the test one at a time.
namespace usbpellor::testing {

struct Notification {
    int receiver = -1;
    int event = -1;
    intptr_t lParam = 0;
    uint32_t blockNumber = 0; // what EV_DATA's wParam numbers, 0 for the rest

    bool operator==(const Notification&) const = default;
};

void PrintTo(const Notification& notification, std::ostream* out);

class TestWindow {
public:
    static constexpr std::chrono::milliseconds kWait{10000};

    TestWindow();
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    uint32_t handle() const { return handle_; }

    // The next notification, pumping the thread's messages until one comes.
    std::optional<Notification> next(std::chrono::milliseconds timeout = kWait);
    // Skips other notifications up to the first of this receiver and event.
    std::optional<Notification> nextOf(int receiver, int event,
                                       std::chrono::milliseconds timeout = kWait);
    // Everything that comes within the period (pumping all of it).
    std::vector<Notification> collect(std::chrono::milliseconds period);

private:
    std::deque<Notification> received_;
    uint32_t handle_ = 0;
};

} // namespace usbpellor::testing
