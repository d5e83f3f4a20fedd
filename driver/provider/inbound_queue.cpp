/*
 * Holds reply frames in a bounded deque and gives each announcement a shared BlockSlot that the
 * following block fills. addReply and addBlock feed it from the socket, addReplyRead and
 * addDataRead register the program's reads, and deliver completes them. A data read keeps its own
 * reference to its slot, so the block outlives its announcement's frame.
 */
#include "driver/provider/inbound_queue.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/core/errors.h"

namespace plndev {

namespace {

constexpr uint8_t kAnnouncementLetter = 'C';

} // namespace

bool InboundQueue::addReply(const Frame& frame) {
    QueuedReply reply{frame, nullptr};
    if (frame[1] == kAnnouncementLetter) {
        // A receiver sends each block right behind its announcement.
        if (latestAnnounced_ && !latestAnnounced_->filled) {
            // The slot is marked rather than dropped, so that deliver fails a read bound to it
            // instead of waiting forever.
            latestAnnounced_->orphaned = true;
        }
        reply.slot = std::make_shared<BlockSlot>();
        latestAnnounced_ = reply.slot;
    }
    // At kReplyCapacity (256) frames the oldest is dropped, and the false return lets the caller
    // count it.
    const bool full = replies_.size() >= kReplyCapacity;
    if (full) {
        replies_.pop_front();
    }
    replies_.push_back(std::move(reply));
    return !full;
}

void InboundQueue::addBlock(std::span<const uint8_t> block) {
    // A filled slot refuses a second block; a longer block is cut to the slot's size, and a
    // shorter one leaves the rest zero.
    if (!latestAnnounced_ || latestAnnounced_->filled) {
        return;
    }
    std::memcpy(latestAnnounced_->block.data(), block.data(),
                std::min(block.size(), latestAnnounced_->block.size()));
    latestAnnounced_->filled = true;
}

bool InboundQueue::replyReadWaits() const {
    return replyRead_ && !replyRead_->isFinished();
}

uint32_t InboundQueue::addReplyRead(std::shared_ptr<platform::IoRequest> read) {
    if (replyReadWaits()) {
        return platform::kErrorBusy;
    }
    replyRead_ = std::move(read);
    return platform::kErrorIoPending;
}

uint32_t InboundQueue::addDataRead(std::shared_ptr<platform::IoRequest> read) {
    // Taking the slot means that a second read for the same announcement finds none and gets
    // kErrorInvalidParameter.
    auto slot = std::exchange(latestDelivered_, nullptr);
    if (!slot) {
        return platform::kErrorInvalidParameter;
    }
    dataReads_.push_back({std::move(read), std::move(slot)});
    return platform::kErrorIoPending;
}

InboundQueue::Delivered InboundQueue::deliver() {
    Delivered delivered;
    while (!dataReads_.empty()) {
        const DataRead& read = dataReads_.front();
        if (read.slot->filled) {
            delivered.data |= read.request->complete(read.slot->block);
        } else if (read.slot->orphaned) {
            read.request->fail(platform::kErrorInvalidParameter);
        } else if (!read.request->isFinished()) {
            break;
        }
        dataReads_.pop_front();
    }
    if (replyRead_ && !replies_.empty()) {
        const auto read = std::exchange(replyRead_, nullptr);
        // A read cancelled meanwhile leaves the frame to the next one.
        if (read->complete(replies_.front().frame)) {
            if (replies_.front().slot) {
                // Only an announcement moves latestDelivered_, so the next data read binds to the
                // block this frame announced.
                latestDelivered_ = replies_.front().slot;
            }
            replies_.pop_front();
            delivered.reply = true;
        }
    }
    return delivered;
}

void InboundQueue::forgetFinishedReads() {
    if (replyRead_ && replyRead_->isFinished()) {
        replyRead_ = nullptr;
    }
    std::erase_if(dataReads_, [](const DataRead& read) { return read.request->isFinished(); });
}

std::vector<std::shared_ptr<platform::IoRequest>> InboundQueue::takeReads() {
    std::vector<std::shared_ptr<platform::IoRequest>> reads;
    if (replyRead_) {
        reads.push_back(std::exchange(replyRead_, nullptr));
    }
    for (auto& read : dataReads_) {
        reads.push_back(std::move(read.request));
    }
    dataReads_.clear();
    return reads;
}

} // namespace plndev
