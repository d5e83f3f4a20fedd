#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "driver/provider/receiver_connection.h"
#include "driver/wire.h"
#include "platform/core/device_provider.h"

namespace plndev {

// Messages on their way to a receiver, with the command writes that complete once
// their frame has gone to the socket. Not locked: its device guards it.
class OutboundQueue {
public:
    // write: the program's call that completes when the message is sent, or null.
    void add(const Message& message, std::shared_ptr<platform::IoRequest> write = nullptr);
    bool empty() const { return entries_.empty(); }

    struct Sent {
        bool broken = false;      // the receiver is gone
        bool commandSent = false; // at least one command frame went out
    };
    // Sends what the socket takes now and completes the writes whose frames went.
    Sent sendTo(ReceiverConnection& connection);

    // Drops the writes that the caller has cancelled; their frames still go out,
    // as a frame handed to the bus goes whether or not its caller still waits.
    void forgetFinishedWrites();
    // Every write still waiting, for failing them once the receiver is gone.
    std::vector<std::shared_ptr<platform::IoRequest>> takeWrites();

private:
    struct Entry {
        std::vector<uint8_t> bytes;
        std::shared_ptr<platform::IoRequest> write;
        bool command = false;
    };

    std::deque<Entry> entries_;
    size_t sentOfFront_ = 0; // a message is never interleaved with another
};

} // namespace plndev
