/*
 * Plays the driver's end of one receiver socket for tests. open connects, sends Hello and waits
 * for a Hello answer; sendFrame and dataReads encode and write messages; next, nextReply and
 * closedByPeer read them back. Every read goes through next. It drains the MessageReader first,
 * counts and skips Ack messages, and only then calls fill to poll and recv more bytes until its
 * deadline. fill sets peerGone_ when recv reports end of stream or an error other than EINTR, and
 * from then on next returns nothing at once.
 */
#include "driver/sim/tests/device_client.h"

#include <array>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace plnsim::test {

bool DeviceClient::open(const std::string& path) {
    fd_ = connectTo(path);
    // A fresh reader drops any partial message left from an earlier connection, so old bytes are
    // not parsed into the new stream's first message.
    reader_ = plndev::MessageReader();
    peerGone_ = false;
    if (!fd_.isOpen()) {
        return false;
    }
    // The Hello carries 0; if the first message back is not a Hello, open fails.
    const auto hello = plndev::encode(plndev::hello(0));
    if (!sendAll(fd_.get(), hello)) {
        return false;
    }
    const auto answer = next();
    if (!answer || answer->kind != plndev::Kind::Hello) {
        return false;
    }
    // The identity is the 32-bit value at byte offset 4 of the answer's payload.
    identity_ = plndev::readU32(answer->payload, 4);
    return true;
}

void DeviceClient::sendFrame(const Frame& frame) {
    sendAll(fd_.get(), plndev::encode(plndev::frameMessage(plndev::Kind::Command, frame)));
}

void DeviceClient::dataReads(uint32_t count) {
    sendAll(fd_.get(), plndev::encode(plndev::dataRead(count)));
}

std::optional<plndev::Message> DeviceClient::next(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Messages already buffered are returned before any wait, so several messages taken in by
        // one recv are handed out over successive calls.
        if (auto message = reader_.next()) {
            // Acks are counted and skipped here, so no caller of next ever sees one, but acks()
            // reports them.
            if (message->kind == plndev::Kind::Ack) {
                ++acks_;
                continue;
            }
            return message;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // left is checked before fill, so a passed deadline ends the wait instead of reaching poll
        // as a negative timeout, which would mean waiting forever; zero left still gets one
        // non-blocking poll.
        if (peerGone_ || left < 0ms || !fill(left)) {
            return std::nullopt;
        }
    }
}

std::optional<Frame> DeviceClient::nextReply(char letter, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto message = next(std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()));
        if (!message) {
            return std::nullopt;
        }
        // Only the second payload byte, the reply letter, is compared; messages of other kinds or
        // letters are dropped here, not kept for a later call.
        if (message->kind == plndev::Kind::Reply &&
            message->payload[1] == static_cast<uint8_t>(letter)) {
            Frame frame;
            std::copy(message->payload.begin(), message->payload.end(), frame.begin());
            return frame;
        }
    }
    return std::nullopt;
}

bool DeviceClient::closedByPeer(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Reads and discards messages, still counting acks, until fill notices the closed socket or
    // the deadline passes.
    while (!peerGone_ && std::chrono::steady_clock::now() < deadline) {
        next(std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()));
    }
    return peerGone_;
}

bool DeviceClient::fill(std::chrono::milliseconds timeout) {
    pollfd p{fd_.get(), POLLIN, 0};
    // poll gives 0 on timeout and -1 on error; both count as no data without marking the peer
    // gone.
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) {
        return false;
    }
    std::array<uint8_t, 65536> buffer;
    const ssize_t n = ::recv(fd_.get(), buffer.data(), buffer.size(), 0);
    if (n <= 0) {
        // recv returning 0 means the peer closed. A negative result marks the peer gone too,
        // unless a signal interrupted it; then fill returns true and next loops to try again.
        peerGone_ = n == 0 || errno != EINTR;
        return !peerGone_;
    }
    reader_.feed(std::span(buffer.data(), static_cast<size_t>(n)));
    return true;
}

} // namespace plnsim::test
