#include "driver/provider/pln_device_file.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <utility>

#include "common/driver_control_codes.h"
#include "driver/provider/device_settings.h"
#include "platform/core/errors.h"
#include "platform/core/waitable.h"

namespace plndev {

using platform::IoRequest;
using platform::kErrorDeviceNotConnected;
using platform::kErrorInvalidParameter;
using platform::kErrorIoPending;
using platform::kErrorSuccess;

namespace {

constexpr size_t kEventHandlesSize = 4 * sizeof(platform::Handle);
// How often a device whose receiving a test holds looks whether it was let go.
constexpr int kHeldPollMs = 5;

} // namespace

PlnDeviceFile::PlnDeviceFile(int index, ReceiverConnection connection,
                             std::chrono::milliseconds notRespondingAfter)
    : index_(index), identity_(connection.identity()), notRespondingAfter_(notRespondingAfter),
      wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), connection_(std::move(connection)) {
    if (!wakeFd_.isOpen()) {
        throw std::system_error(errno, std::generic_category(), "eventfd");
    }
    thread_ = std::thread([this] { run(); });
}

PlnDeviceFile::~PlnDeviceFile() {
    stopThread();
}

uint32_t PlnDeviceFile::control(const std::shared_ptr<IoRequest>& request) {
    // A completion or event of this call wakes its waiter once the device is unlocked.
    platform::HeldWakes wakes;
    std::lock_guard lock(mutex_);
    if (lost_) {
        return kErrorDeviceNotConnected;
    }
    switch (request->controlCode()) {
    case kAttachEvents:
        return attachEventsLocked(*request);
    case kReadReply:
        return readReplyLocked(request);
    case kReadData:
        return readDataLocked(request);
    case kWriteCommand:
        return writeCommandLocked(request);
    case kPeekReceived:
        return peekReceivedLocked(*request);
    default:
        return kErrorInvalidParameter;
    }
}

uint32_t PlnDeviceFile::attachEventsLocked(IoRequest& request) {
    if (request.input().size() != kEventHandlesSize || request.outputCapacity() < 4) {
        return kErrorInvalidParameter;
    }
    std::array<platform::Handle, 4> handles{};
    std::memcpy(handles.data(), request.input().data(), kEventHandlesSize);
    std::array<std::shared_ptr<platform::Event>, 4> events;
    for (size_t i = 0; i < handles.size(); ++i) {
        events[i] = platform::lookupAs<platform::Event>(handles[i]);
        if (!events[i]) {
            return kErrorInvalidParameter;
        }
    }
    events_ = {events[0], events[1], events[2], events[3]};
    std::array<uint8_t, sizeof(identity_)> identity{};
    std::memcpy(identity.data(), &identity_, sizeof(identity_));
    request.complete(identity);
    return kErrorSuccess;
}

uint32_t PlnDeviceFile::readReplyLocked(const std::shared_ptr<IoRequest>& request) {
    if (request->outputCapacity() < kFrameSize) {
        return kErrorInvalidParameter;
    }
    const uint32_t answer = inbound_.addReplyRead(request);
    // A frame that waits already completes the read at once, without a trip through
    // the I/O thread; the caller still hears pending.
    deliverLocked();
    return answer;
}

uint32_t PlnDeviceFile::readDataLocked(const std::shared_ptr<IoRequest>& request) {
    if (request->outputCapacity() < kBlockSize) {
        return kErrorInvalidParameter;
    }
    const uint32_t answer = inbound_.addDataRead(request);
    if (answer == kErrorIoPending) {
        // Tells a flooding receiver that the program has taken one more block.
        ++dataReadsToReport_;
        sendFromCallerLocked();
        deliverLocked();
    }
    return answer;
}

uint32_t PlnDeviceFile::writeCommandLocked(const std::shared_ptr<IoRequest>& request) {
    if (request->input().size() != kFrameSize) {
        return kErrorInvalidParameter;
    }
    const Message frame = frameMessage(Kind::Command, request->input());
    switch (deviceSettings(index_).writePolicy.load()) {
    case testing::WritePolicy::Pending:
        outbound_.add(frame, request);
        sendFromCallerLocked();
        return kErrorIoPending;
    case testing::WritePolicy::CompleteAtOnce:
        outbound_.add(frame);
        sendFromCallerLocked();
        request->complete({});
        return kErrorSuccess;
    case testing::WritePolicy::FailInvalidParameter:
        return kErrorInvalidParameter;
    case testing::WritePolicy::PendingForever:
        stuckWrites_.push_back(request);
        return kErrorIoPending;
    }
    return kErrorInvalidParameter;
}

uint32_t PlnDeviceFile::peekReceivedLocked(IoRequest& request) {
    if (request.outputCapacity() < sizeof(uint32_t)) {
        return kErrorInvalidParameter;
    }
    const uint32_t holds = holdsReceivedLocked() ? 1 : 0;
    std::array<uint8_t, sizeof(holds)> answer{};
    std::memcpy(answer.data(), &holds, sizeof(holds));
    request.complete(answer);
    return kErrorSuccess;
}

bool PlnDeviceFile::holdsReceivedLocked() const {
    if (receiving_ || inbound_.holdsReplies()) {
        return true;
    }
    // Bytes the I/O thread has not come to yet: after the process was stopped, the
    // program's threads may run again before this one.
    pollfd socket{connection_->fd(), POLLIN, 0};
    return ::poll(&socket, 1, 0) > 0 && (socket.revents & POLLIN) != 0;
}

void PlnDeviceFile::cancelled() {
    // Taking the lock waits out a completion in progress on the I/O thread.
    std::lock_guard lock(mutex_);
    inbound_.forgetFinishedReads();
    outbound_.forgetFinishedWrites();
    std::erase_if(stuckWrites_, [](const auto& write) { return write->isFinished(); });
}

void PlnDeviceFile::close() {
    stopThread();
    std::lock_guard lock(mutex_);
    connection_.reset();
    events_ = {};
}

void PlnDeviceFile::stopThread() {
    if (!thread_.joinable()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    thread_.join();
}

void PlnDeviceFile::wake() {
    const uint64_t one = 1;
    // Can only fail when the counter is saturated, and then the thread is woken anyway.
    [[maybe_unused]] const auto written = ::write(wakeFd_.get(), &one, sizeof(one));
}

void PlnDeviceFile::run() {
    // Messages may have come along with the receiver's Hello.
    bool readable = true;
    // The program's thread that a completion or event wakes reads or writes the device
    // next: woken while the lock is held, it would only sleep again on the lock.
    platform::HeldWakes wakes;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const bool held = deviceSettings(index_).receivingHeld.load();
        if (readable && !lost_ && !held) {
            readFromReceiver(lock);
        }
        if (!lost_ && !sendLocked()) {
            loseReceiverLocked(false);
        }
        if (!lost_) {
            deliverLocked();
            watchForSilenceLocked();
        }

        std::array<pollfd, 2> fds{};
        fds[0] = {wakeFd_.get(), POLLIN, 0};
        nfds_t watched = 1;
        if (!lost_) {
            const short wantsIn = held ? 0 : POLLIN;
            const short wantsOut = outbound_.empty() ? 0 : POLLOUT;
            fds[watched++] = {connection_->fd(), static_cast<short>(wantsIn | wantsOut), 0};
        }
        const int timeout = held ? kHeldPollMs : pollTimeoutLocked();
        lock.unlock();
        wakes.release();
        ::poll(fds.data(), watched, timeout);
        lock.lock();
        if (fds[0].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] const auto drained = ::read(wakeFd_.get(), &count, sizeof(count));
        }
        readable = (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    }
}

void PlnDeviceFile::readFromReceiver(std::unique_lock<std::mutex>& lock) {
    // Only this thread reads the socket; the lock guards the queues, not the read.
    receiving_ = true;
    lock.unlock();
    const auto outcome = connection_->readAvailable(received_);
    lock.lock();
    bool wellFormed = outcome != ReceiverConnection::ReadOutcome::ProtocolError;
    for (const auto& message : received_) {
        wellFormed = wellFormed && receiveLocked(message);
    }
    received_.clear();
    // What the receiver sent before it went still reaches the program.
    deliverLocked();
    receiving_ = false;
    if (!wellFormed || outcome == ReceiverConnection::ReadOutcome::Closed) {
        loseReceiverLocked(!wellFormed);
    }
}

bool PlnDeviceFile::receiveLocked(const Message& message) {
    unansweredSince_.reset();
    notRespondingSignalled_ = false;
    switch (message.kind) {
    case Kind::Reply: {
        Frame frame{};
        std::memcpy(frame.data(), message.payload.data(), frame.size());
        if (!inbound_.addReply(frame)) {
            ++deviceSettings(index_).droppedReplies;
        }
        return true;
    }
    case Kind::Data:
        inbound_.addBlock(message.payload);
        return true;
    case Kind::Ack:
        return true; // only proves the receiver is alive
    case Kind::Hello:
    case Kind::Command:
    case Kind::DataRead:
        break;
    }
    return false; // a kind that only the driver sends, or a second Hello
}

bool PlnDeviceFile::sendLocked() {
    if (dataReadsToReport_ > 0) {
        outbound_.add(dataRead(dataReadsToReport_));
        dataReadsToReport_ = 0;
    }
    if (outbound_.empty()) {
        return true;
    }
    const auto sent = outbound_.sendTo(*connection_);
    if (sent.commandSent && !unansweredSince_) {
        unansweredSince_ = SteadyClock::now();
    }
    return !sent.broken;
}

void PlnDeviceFile::sendFromCallerLocked() {
    const bool watching = unansweredSince_.has_value();
    if (!sendLocked() || !outbound_.empty() || watching != unansweredSince_.has_value()) {
        wake();
    }
}

void PlnDeviceFile::deliverLocked() {
    const auto delivered = inbound_.deliver();
    if (delivered.data && events_.dataReady) {
        events_.dataReady->set();
    }
    if (delivered.reply && events_.replyReady) {
        events_.replyReady->set();
    }
}

void PlnDeviceFile::watchForSilenceLocked() {
    if (!unansweredSince_ || notRespondingSignalled_ ||
        SteadyClock::now() - *unansweredSince_ < notRespondingAfter_) {
        return;
    }
    notRespondingSignalled_ = true;
    if (events_.notResponding) {
        events_.notResponding->set();
    }
}

int PlnDeviceFile::pollTimeoutLocked() const {
    if (lost_ || !unansweredSince_ || notRespondingSignalled_) {
        return -1;
    }
    const auto left = *unansweredSince_ + notRespondingAfter_ - SteadyClock::now();
    // Rounded up, so that the thread does not wake a moment early and spin.
    return static_cast<int>(
        std::max<int64_t>(std::chrono::ceil<std::chrono::milliseconds>(left).count(), 0));
}

void PlnDeviceFile::loseReceiverLocked(bool protocolError) {
    lost_ = true;
    if (protocolError) {
        std::fprintf(stderr,
                     "PlnDev%d: malformed message from the receiver; it counts as unplugged\n",
                     index_);
    }
    // The protocol closes a connection that broke it; a vanished peer's socket is dead anyway.
    connection_.reset();
    for (const auto& read : inbound_.takeReads()) {
        read->fail(kErrorDeviceNotConnected);
    }
    for (const auto& write : outbound_.takeWrites()) {
        write->fail(kErrorDeviceNotConnected);
    }
    for (const auto& write : std::exchange(stuckWrites_, {})) {
        write->fail(kErrorDeviceNotConnected);
    }
    if (events_.deviceLost) {
        events_.deviceLost->set();
    }
}

} // namespace plndev
