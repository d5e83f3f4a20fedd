#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "driver/sim/tests/frames.h"
#include "driver/sim/unix_socket.h"
#include "driver/wire.h"

namespace plnsim::test {

using namespace std::chrono_literals;

// The driver's side of one receiver socket, as far as a test needs it.
class DeviceClient {
public:
    // Connects and exchanges Hello; false when nobody answers at the path.
    bool open(const std::string& path);
    void close() { fd_.reset(); }
    uint32_t identity() const { return identity_; }

    void send(std::string_view commandText) { sendFrame(commandFrame(commandText)); }
    void sendFrame(const Frame& frame);
    void dataReads(uint32_t count);

    // Acknowledgements of command frames seen so far; next() counts them and passes over them.
    uint64_t acks() const { return acks_; }

    // The next message; nothing when none came within the timeout or the peer left.
    std::optional<plndev::Message> next(std::chrono::milliseconds timeout = 20s);
    // The next reply frame with this letter, passing over every other message.
    std::optional<Frame> nextReply(char letter, std::chrono::milliseconds timeout = 20s);
    // True once the receiver has closed the connection.
    bool closedByPeer(std::chrono::milliseconds timeout = 20s);

private:
    bool fill(std::chrono::milliseconds timeout);

    platform::FileDescriptor fd_;
    plndev::MessageReader reader_;
    uint32_t identity_ = 0;
    bool peerGone_ = false;
    uint64_t acks_ = 0;
};

} // namespace plnsim::test
