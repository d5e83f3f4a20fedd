/*
 * Reads blocks from one or more receivers in the same order the link library does. Each Device
 * opens its receiver, gives the driver its four events and always keeps one reply read pending. A
 * reply marked 'C' starts a data read into the next slot of a 16-slot ring. On data ready,
 * finished reads are handed to the callback in ring order. takeBlocks waits on every device's
 * events on one thread.
 */
#include "bench/direct_reader.h"

#include "common/driver_control_codes.h"
#include "driver/wire.h"
#include "platform/core/device.h"
#include "platform/core/event.h"
#include "platform/core/waitable.h"

#include <array>
#include <stdexcept>
#include <string>

using namespace platform;
using namespace plndev;

namespace bench {
namespace {

// As the library's rings: 16 reply buffers, 16 blocks.
constexpr size_t kRing = 16;
// Time limit in milliseconds for the attach and for each wait in takeBlocks.
constexpr uint32_t kQuietMs = 10000;

} // namespace

class DirectReader::Device {
public:
    explicit Device(int index) : index_(index) {
        handle_ = createFile(std::string(kDeviceNamePrefix) + std::to_string(index), kGenericAll, 0,
                             kCreateAlways, kFileFlagOverlapped);
        if (handle_ == kInvalidHandleValue) {
            throw std::runtime_error("the driver is not installed beside the program");
        }
        for (auto& event : events_) {
            event = createEvent(true, false);
        }
        uint32_t identity = 0;
        Overlapped own;
        own.event = createEvent(true, false);
        // Gives the driver the four events, then waits up to kQuietMs for the attach to finish.
        deviceIoControl(handle_, kAttachEvents, events_.data(), sizeof events_, &identity,
                        sizeof identity, nullptr, &own);
        waitForSingleObject(own.event, kQuietMs);
        closeHandle(own.event);
        // Posts the first reply read, so one is pending from the start.
        readNextReply();
    }
    ~Device() {
        cancelIo(handle_);
        closeHandle(handle_);
        for (Handle event : events_) {
            closeHandle(event);
        }
    }

    Handle replyReady() const { return events_[1]; }
    Handle dataReady() const { return events_[2]; }

    void onReply() {
        // Only a reply marked 'C' starts a data read. write_ then moves on, wrapping after 16
        // slots, so slot 0 is used again on the 17th read.
        if (replies_[reply_][1] == 'C') {
            deviceIoControl(handle_, kReadData, nullptr, 0, blocks_[write_].data(), kBlockSize,
                            nullptr, &dataRecords_[write_]);
            write_ = (write_ + 1) % kRing;
        }
        reply_ = (reply_ + 1) % kRing;
        readNextReply();
    }
    uint64_t onData(const OnBlock& onBlock) {
        uint64_t taken = 0;
        // Stops at the first read that has not finished, even if later slots have, so blocks come
        // out in the order they were asked for.
        while (read_ != write_ && hasOverlappedIoCompleted(dataRecords_[read_])) {
            onBlock(index_, blocks_[read_].data());
            read_ = (read_ + 1) % kRing;
            ++taken;
        }
        return taken;
    }

private:
    void readNextReply() {
        deviceIoControl(handle_, kReadReply, nullptr, 0, replies_[reply_].data(), kFrameSize,
                        nullptr, &shared_);
    }

    int index_;
    Handle handle_ = kInvalidHandleValue;
    // Device lost, reply ready, data ready, not responding.
    std::array<Handle, 4> events_{};
    Overlapped shared_;
    std::array<Frame, kRing> replies_{};
    std::array<Block, kRing> blocks_{};
    std::array<Overlapped, kRing> dataRecords_;
    size_t reply_ = 0;
    size_t write_ = 0;
    size_t read_ = 0;
};

// waited_ holds each device's reply event and then its data event. For example, index 3 means
// device 1, data.
DirectReader::DirectReader(int count, OnBlock onBlock) : onBlock_(std::move(onBlock)) {
    for (int index = 0; index < count; ++index) {
        devices_.push_back(std::make_unique<Device>(index));
        waited_.push_back(devices_.back()->replyReady());
        waited_.push_back(devices_.back()->dataReady());
    }
}

DirectReader::~DirectReader() = default;

void DirectReader::takeBlocks() {
    const uint64_t before = blocks_;
    // A reply alone does not end the loop; only data events that hand out at least one block do.
    while (blocks_ == before) {
        const uint32_t which = waitForMultipleObjects(waited_, kQuietMs);
        // A timeout or a failed wait gives an index outside waited_.
        if (which >= waited_.size()) {
            throw std::runtime_error("the driver went quiet");
        }
        Device& device = *devices_[which / 2];
        // The event is reset before it is handled, so a signal that arrives during handling stays
        // set for the next wait.
        resetEvent(waited_[which]);
        if (which % 2 == 0) {
            device.onReply();
        } else {
            blocks_ += device.onData(onBlock_);
        }
    }
}

} // namespace bench
