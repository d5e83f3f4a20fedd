#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <sys/types.h>
#include <vector>

#include "driver/wire.h"
#include "platform/core/file_descriptor.h"

namespace plndev {

// The driver's end of one receiver's socket, after the Hello exchange. Non-blocking:
// the device's I/O thread polls fd() and calls readAvailable and sendSome.
class ReceiverConnection {
public:
    // Connects to the receiver listening at path and exchanges Hello within timeout.
    // Nothing when no receiver is there, none accepts, or its Hello is not version 1;
    // nothing either, said on stderr, when the listener runs under a user other than
    // `user`: anyone may listen in a folder that others can write to.
    static std::optional<ReceiverConnection> open(const std::filesystem::path& path,
                                                  std::chrono::milliseconds timeout, uid_t user);

    enum class ReadOutcome { Open, Closed, ProtocolError };

    int fd() const { return fd_.get(); }
    uint32_t identity() const { return identity_; }

    // Appends the whole messages received so far (including those that came along
    // with the Hello). Closed when the receiver has gone, also in the middle of a
    // message; ProtocolError on a malformed header.
    ReadOutcome readAvailable(std::vector<Message>& messages);

    // Sends as much of bytes as the socket takes now: the count sent, or nothing
    // when the connection is broken.
    std::optional<size_t> sendSome(std::span<const uint8_t> bytes);

private:
    ReceiverConnection(platform::FileDescriptor fd, uint32_t identity, MessageReader reader)
        : fd_(std::move(fd)), identity_(identity), reader_(std::move(reader)), chunk_(kReadStep) {}

    // Reads in large steps, so that a flood of blocks costs few system calls.
    static constexpr size_t kReadStep = 65536;

    platform::FileDescriptor fd_;
    uint32_t identity_ = 0;
    MessageReader reader_;
    std::vector<uint8_t> chunk_;
};

} // namespace plndev
