// Blocks per second that the driver moves from a flooding receiver into a reading
// loop shaped like the link library's (a reply read always outstanding; on each
// data announcement a data read; blocks taken on data ready), against a plain
// socket read of the same bytes in the same run.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>

#include "bench/direct_reader.h"
#include "bench/rate_reporter.h"
#include "driver/scripted/scripted_receiver.h"
#include "platform/core/file_descriptor.h"
#include "platform/core/testing/scratch_folder.h"

using namespace platform;
using namespace plndev;

namespace {

constexpr uint32_t kFloodWindow = 4;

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

void driverFlood(benchmark::State& state) {
    const platform::testing::ScratchFolder folder("plndev-bench");
    setenv("PLNDEV_DIR", folder.string().c_str(), 1);
    ScriptedReceiver receiver(folder.string(), 0);
    receiver.flood(static_cast<uint32_t>(state.range(0)));
    int64_t blocks = 0;
    try {
        bench::DirectReader reader(1, [&blocks](int, const uint8_t*) { ++blocks; });
        for (auto _ : state) {
            reader.takeBlocks();
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    state.SetItemsProcessed(blocks);
    state.SetBytesProcessed(blocks * static_cast<int64_t>(announcedBlockBytes().size()));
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
