#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "driver/provider/inbound_queue.h"
#include "driver/provider/outbound_queue.h"
#include "driver/provider/receiver_connection.h"
#include "platform/core/device_provider.h"
#include "platform/core/event.h"
#include "platform/core/file_descriptor.h"

namespace plndev {

// One open of "\\.\PlnDev<n>": serves the five control codes (common/driver_control_codes.h)
// over the receiver's socket, and signals the four events the program handed over.
//
// One I/O thread per open moves messages between the socket and the queues and
// completes the waiting calls. Every completion and every event it sets happens
// under the device's lock, so that once cancelled() or close() has taken the lock
// no call of this open completes and none of the four events is set by it.
class PlnDeviceFile : public platform::DeviceFile {
public:
    PlnDeviceFile(int index, ReceiverConnection connection,
                  std::chrono::milliseconds notRespondingAfter);
    ~PlnDeviceFile() override;

    uint32_t control(const std::shared_ptr<platform::IoRequest>& request) override;
    void cancelled() override;
    void close() override;

private:
    struct DriverEvents {
        std::shared_ptr<platform::Event> deviceLost;
        std::shared_ptr<platform::Event> replyReady;
        std::shared_ptr<platform::Event> dataReady;
        std::shared_ptr<platform::Event> notResponding;
    };
    using SteadyClock = std::chrono::steady_clock;

    uint32_t attachEventsLocked(platform::IoRequest& request);
    uint32_t readReplyLocked(const std::shared_ptr<platform::IoRequest>& request);
    uint32_t readDataLocked(const std::shared_ptr<platform::IoRequest>& request);
    uint32_t writeCommandLocked(const std::shared_ptr<platform::IoRequest>& request);
    uint32_t peekReceivedLocked(platform::IoRequest& request);
    bool holdsReceivedLocked() const;

    void run();
    void readFromReceiver(std::unique_lock<std::mutex>& lock);
    void wake();
    bool receiveLocked(const Message& message);
    // Sends what the socket takes now; false when the connection broke. Any thread
    // may send, but only the I/O thread acts on a broken connection: it owns the
    // connection's end, which it reads without the lock.
    bool sendLocked();
    // Sends on the caller's thread, sparing a trip through the I/O thread, and wakes
    // that thread only for what is left to it: the rest of a message the socket did
    // not take, a broken connection, or a silence to time.
    void sendFromCallerLocked();
    void deliverLocked();
    void watchForSilenceLocked();
    int pollTimeoutLocked() const;
    void loseReceiverLocked(bool protocolError);
    void stopThread();

    const int index_;
    const uint32_t identity_;
    const std::chrono::milliseconds notRespondingAfter_;
    platform::FileDescriptor wakeFd_;

    std::mutex mutex_;
    // Reset by the I/O thread only, so that it can read it without the lock.
    std::optional<ReceiverConnection> connection_;
    std::vector<Message> received_; // the I/O thread's
    // The I/O thread is taking messages off the socket and has not queued them yet.
    bool receiving_ = false;
    DriverEvents events_;
    InboundQueue inbound_;
    OutboundQueue outbound_;
    std::vector<std::shared_ptr<platform::IoRequest>> stuckWrites_;
    uint32_t dataReadsToReport_ = 0;
    bool lost_ = false;
    bool stopping_ = false;
    // Since when command frames have gone out with no message coming back.
    std::optional<SteadyClock::time_point> unansweredSince_;
    bool notRespondingSignalled_ = false;

    std::thread thread_;
};

} // namespace plndev
