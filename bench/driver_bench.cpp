// Blocks per second that the driver moves from a flooding receiver into a reading
// loop shaped like the link library's (a reply read always outstanding; on each
// data announcement a data read; blocks taken on data ready), against a plain
// socket read of the same bytes in the same run.
#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>

#include "bench/rate_reporter.h"
#include "common/driver_control_codes.h"
#include "driver/scripted/scripted_receiver.h"
#include "platform/core/device.h"
#include "platform/core/event.h"
#include "platform/core/file_descriptor.h"
#include "platform/core/testing/scratch_folder.h"
#include "platform/core/waitable.h"

using namespace platform;
using namespace plndev;

namespace {

constexpr uint32_t kFloodWindow = 4;
// As the link library's rings: 16 reply buffers, 16 blocks.
constexpr size_t kRing = 16;

// The bytes one announced block costs on the socket: the announcement, then the block.
std::vector<uint8_t> announcedBlockBytes() {
    auto bytes = encode(frameMessage(Kind::Reply, textFrame(announcementText(0))));
    const auto block = encode(frameMessage(Kind::Data, numberedBlock(0)));
    bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

void plainSocketRead(benchmark::State& state) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
        state.SkipWithError("socketpair");
        return;
    }
    platform::FileDescriptor reader(fds[0]);
    platform::FileDescriptor writer(fds[1]);
    const auto bytes = announcedBlockBytes();
    std::thread sender([&] {
        while (::send(writer.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) > 0) {
        }
    });
    std::vector<uint8_t> buffer(bytes.size());
    for (auto _ : state) {
        size_t got = 0;
        while (got < buffer.size()) {
            const ssize_t n = ::recv(reader.get(), buffer.data() + got, buffer.size() - got, 0);
            if (n <= 0) {
                state.SkipWithError("recv");
                break;
            }
            got += static_cast<size_t>(n);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    ::shutdown(reader.get(), SHUT_RDWR);
    sender.join();
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

// The reading side of one receiver, as the link library drives the device.
class LibraryLoop {
public:
    explicit LibraryLoop(Handle device) : device_(device) {
        for (auto& event : events_) {
            event = createEvent(true, false);
        }
        uint32_t identity = 0;
        Overlapped own;
        if (!deviceIoControl(device_, kAttachEvents, events_.data(), sizeof(events_), &identity,
                             sizeof(identity), nullptr, &own)) {
            throw std::runtime_error("attach failed");
        }
        readNextReply();
    }
    ~LibraryLoop() {
        cancelIo(device_);
        for (Handle event : events_) {
            closeHandle(event);
        }
    }

    // Runs the loop until one more block has come in.
    void takeOneBlock() {
        const std::array<Handle, 2> waited{events_[1], events_[2]};
        while (blocksTaken_ == blocksBefore_) {
            const uint32_t which = waitForMultipleObjects(waited, 10000);
            if (which == kWaitObject0) {
                resetEvent(events_[1]);
                onReply();
            } else if (which == kWaitObject0 + 1) {
                resetEvent(events_[2]);
                onData();
            } else {
                throw std::runtime_error("the driver went quiet");
            }
        }
        ++blocksBefore_;
    }

private:
    void readNextReply() {
        deviceIoControl(device_, kReadReply, nullptr, 0, replies_[replyIndex_].data(), kFrameSize,
                        nullptr, &shared_);
    }
    void onReply() {
        if (replies_[replyIndex_][1] == 'C') {
            deviceIoControl(device_, kReadData, nullptr, 0, blocks_[write_].data(), kBlockSize,
                            nullptr, &dataRecords_[write_]);
            write_ = (write_ + 1) % kRing;
        }
        replyIndex_ = (replyIndex_ + 1) % kRing;
        readNextReply();
    }
    void onData() {
        while (read_ != write_ && hasOverlappedIoCompleted(dataRecords_[read_])) {
            benchmark::DoNotOptimize(blocks_[read_].data());
            read_ = (read_ + 1) % kRing;
            ++blocksTaken_;
        }
    }

    const Handle device_;
    std::array<Handle, 4> events_{};
    Overlapped shared_;
    std::array<std::array<uint8_t, kFrameSize>, kRing> replies_{};
    std::array<std::array<uint8_t, kBlockSize>, kRing> blocks_{};
    std::array<Overlapped, kRing> dataRecords_;
    size_t replyIndex_ = 0;
    size_t write_ = 0;
    size_t read_ = 0;
    uint64_t blocksTaken_ = 0;
    uint64_t blocksBefore_ = 0;
};

void driverFlood(benchmark::State& state) {
    const platform::testing::ScratchFolder folder("plndev-bench");
    setenv("PLNDEV_DIR", folder.string().c_str(), 1);
    ScriptedReceiver receiver(folder.string(), 0);
    receiver.flood(static_cast<uint32_t>(state.range(0)));
    const Handle device = createFile(std::string(kDeviceNamePrefix) + "0", kGenericAll, 0,
                                     kCreateAlways, kFileFlagOverlapped);
    if (device == kInvalidHandleValue) {
        state.SkipWithError("the driver is not installed beside the program");
        return;
    }
    {
        LibraryLoop loop(device);
        for (auto _ : state) {
            loop.takeOneBlock();
        }
    }
    closeHandle(device);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(announcedBlockBytes().size()));
}

} // namespace

BENCHMARK(plainSocketRead)->UseRealTime();
BENCHMARK(driverFlood)->Arg(kFloodWindow)->UseRealTime();

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, [](const bench::RateReporter& reporter) {
        std::cout << "\nThe driver against a plain socket read of the same bytes, same run:\n";
        reporter.printAgainst(std::cout, "blocks per second", "driverFlood/4", "plainSocketRead");
    });
}
