/*
 * Queues encoded messages and sends them in order, counting how much of the front message has gone
 * so that a partial send resumes where it stopped. A write completes only once its whole frame has
 * gone.
 */
#include "driver/provider/outbound_queue.h"

namespace plndev {

void OutboundQueue::add(const Message& message, std::shared_ptr<platform::IoRequest> write) {
    entries_.push_back({encode(message), std::move(write), message.kind == Kind::Command});
}

OutboundQueue::Sent OutboundQueue::sendTo(ReceiverConnection& connection) {
    Sent outcome;
    while (!entries_.empty()) {
        Entry& front = entries_.front();
        const auto sent = connection.sendSome(std::span(front.bytes).subspan(sentOfFront_));
        if (!sent) {
            outcome.broken = true;
            return outcome;
        }
        sentOfFront_ += *sent;
        // For example, if the socket takes 25 bytes of a 40-byte frame, sentOfFront_ stays at 25
        // and the next call resumes at byte 25.
        if (sentOfFront_ < front.bytes.size()) {
            return outcome; // the socket is full; the rest goes when it drains
        }
        outcome.commandSent |= front.command;
        if (front.write) {
            front.write->complete({});
        }
        entries_.pop_front();
        sentOfFront_ = 0;
    }
    return outcome;
}

void OutboundQueue::forgetFinishedWrites() {
    for (auto& entry : entries_) {
        if (entry.write && entry.write->isFinished()) {
            entry.write = nullptr;
        }
    }
}

std::vector<std::shared_ptr<platform::IoRequest>> OutboundQueue::takeWrites() {
    std::vector<std::shared_ptr<platform::IoRequest>> writes;
    for (auto& entry : entries_) {
        if (entry.write) {
            writes.push_back(std::move(entry.write));
        }
    }
    // Unsent frames are discarded along with their writes, and the count restarts at zero.
    entries_.clear();
    sentOfFront_ = 0;
    return writes;
}

} // namespace plndev
