// The receiver simulator against baselines in the same run:
// - block-period drift: blocks of a data run at speed 1, timed as they arrive on the
//   receiver's socket, set against a naive receiver that samples a block, sends it
//   and sleeps one block period (so every late wake-up adds up). The drift over the
//   watch is extrapolated to a minute; SIM_BENCH_SECONDS sets how long each is
//   watched (default 10 s).
// - flood: blocks per second a flooding simulator moves into a reading process
//   that answers each block with a data read, set against a plain socket that
//   carries the same bytes with no receiver behind it.
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/rate_reporter.h"
#include "platform/core/testing/scratch_folder.h"

#include "driver/band/band.h"
#include "driver/sim/band_signal_source.h"
#include "driver/sim/device_folder.h"
#include "driver/sim/reply_writer.h"
#include "driver/sim/sim_server.h"
#include "driver/sim/unix_socket.h"
#include "driver/wire.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kTunedHz = 10000000;

double blockPeriodSeconds() {
    return plnsim::kSamplesPerBlock / band::sampleRateAt(kTunedHz);
}

std::chrono::seconds watchTime() {
    const char* seconds = std::getenv("SIM_BENCH_SECONDS");
    return std::chrono::seconds(seconds != nullptr ? std::max(2, std::atoi(seconds)) : 10);
}

// Reads whole messages off a blocking socket.
class MessageSocket {
public:
    explicit MessageSocket(platform::FileDescriptor fd) : fd_(std::move(fd)) {}

    bool send(const plndev::Message& message) {
        return plnsim::sendAll(fd_.get(), plndev::encode(message));
    }
    std::optional<plndev::Message> next() {
        for (;;) {
            if (auto message = reader_.next()) {
                return message;
            }
            const ssize_t n = ::recv(fd_.get(), buffer_.data(), buffer_.size(), 0);
            if (n <= 0) {
                return std::nullopt;
            }
            reader_.feed(std::span(buffer_.data(), static_cast<size_t>(n)));
        }
    }

private:
    platform::FileDescriptor fd_;
    plndev::MessageReader reader_;
    std::array<uint8_t, 65536> buffer_{};
};

plndev::Message command(std::string_view text) {
    std::array<uint8_t, plndev::kFrameSize> frame{};
    frame[0] = 0x02;
    std::copy(text.begin(), text.end(), frame.begin() + 1);
    frame[1 + text.size()] = 0x03;
    return plndev::frameMessage(plndev::Kind::Command, frame);
}

// A simulator on a folder of its own, serving receiver 0 on its own thread.
class RunningSimulator {
public:
    explicit RunningSimulator(bool flood) {
        plnsim::ServerOptions options;
        options.folder = folder_.string();
        options.flood = flood;
        server_ = std::make_unique<plnsim::SimServer>(
            options,
            [](int) { return std::make_unique<plnsim::BandSignalSource>(band::defaultScene()); },
            log_);
        std::string error;
        if (!server_->open(error)) {
            std::cerr << error << "\n";
            std::abort();
        }
        thread_ = std::thread([this] { server_->run(); });
    }
    ~RunningSimulator() {
        server_->stop();
        thread_.join();
        server_.reset();
    }

    // A driver's connection to receiver 0, greeted.
    MessageSocket open() {
        MessageSocket socket(plnsim::connectTo(plnsim::deviceSocketPath(folder_.string(), 0)));
        socket.send(plndev::hello(0));
        socket.next();
        return socket;
    }

private:
    platform::testing::ScratchFolder folder_{"plnsim-bench"};
    plnsim::SimLog log_{false, [](std::string_view) {}};
    std::unique_ptr<plnsim::SimServer> server_;
    std::thread thread_;
};

// How much later than the sample clock the blocks arrive at the end of the watch
// than at its start, in ms a minute. Scheduling noise only ever delays a block, so
// the least lateness in the first and in the last fifth of the watch is where the
// schedule itself stood.
double driftMsPerMinute(const std::vector<double>& arrivals) {
    const size_t fifth = std::max<size_t>(arrivals.size() / 5, 1);
    const double period = blockPeriodSeconds();
    const auto leastLateness = [&](size_t from, size_t to) {
        double least = arrivals[from] - static_cast<double>(from) * period;
        for (size_t k = from; k < to; ++k) {
            least = std::min(least, arrivals[k] - static_cast<double>(k) * period);
        }
        return least;
    };
    const double early = leastLateness(0, fifth);
    const double late = leastLateness(arrivals.size() - fifth, arrivals.size());
    const double span = static_cast<double>(arrivals.size() - fifth) * period;
    return (late - early) / span * 60.0 * 1000.0;
}

// Arrival times (seconds) of the data blocks on a socket for the watch time.
std::vector<double> watchBlocks(MessageSocket& socket) {
    std::vector<double> arrivals;
    const auto start = Clock::now();
    const auto end = start + watchTime();
    while (Clock::now() < end) {
        const auto message = socket.next();
        if (!message) {
            break;
        }
        if (message->kind == plndev::Kind::Data) {
            arrivals.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
    return arrivals;
}

void reportDrift(benchmark::State& state, const std::vector<double>& arrivals) {
    if (arrivals.size() < 10) {
        state.SkipWithError("too few blocks arrived");
        return;
    }
    state.counters["blocks"] = static_cast<double>(arrivals.size());
    state.counters["drift_ms_per_min"] = driftMsPerMinute(arrivals);
    state.SetIterationTime(arrivals.back());
}

void driftSimulator(benchmark::State& state) {
    for (auto _ : state) {
        RunningSimulator simulator(false);
        MessageSocket socket = simulator.open();
        socket.send(command("F10000000"));
        socket.send(command("s2"));
        reportDrift(state, watchBlocks(socket));
    }
}

// Samples the same band, then sleeps a block period: the schedule a first try writes.
void driftNaive(benchmark::State& state) {
    for (auto _ : state) {
        int fds[2];
        ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds);
        MessageSocket reader{platform::FileDescriptor(fds[0])};
        platform::FileDescriptor writer(fds[1]);
        std::atomic<bool> stop{false};
        std::thread receiver([&] {
            plnsim::BandSignalSource source(band::defaultScene());
            const auto period = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(blockPeriodSeconds()));
            std::array<TIQ, 1024> block{};
            while (!stop.load()) {
                source.nextBlock({kTunedHz}, block);
                plnsim::sendAll(writer.get(),
                                plndev::encode(plndev::frameMessage(plndev::Kind::Reply,
                                                                    plnsim::announcementReply(0))));
                plnsim::sendAll(
                    writer.get(),
                    plndev::encode(plndev::frameMessage(
                        plndev::Kind::Data,
                        std::span(reinterpret_cast<const uint8_t*>(block.data()), 4096))));
                std::this_thread::sleep_for(period);
            }
            ::shutdown(writer.get(), SHUT_WR);
        });
        const auto arrivals = watchBlocks(reader);
        stop.store(true);
        while (reader.next()) {
        }
        receiver.join();
        reportDrift(state, arrivals);
    }
}

constexpr int kFloodBlocks = 2000;

void floodSimulator(benchmark::State& state) {
    RunningSimulator simulator(true);
    MessageSocket socket = simulator.open();
    socket.send(command("s2"));
    for (auto _ : state) {
        for (int blocks = 0; blocks < kFloodBlocks;) {
            const auto message = socket.next();
            if (message && message->kind == plndev::Kind::Data) {
                ++blocks;
                socket.send(plndev::dataRead(1));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kFloodBlocks);
}

// The same messages, encoded once, written as fast as the socket takes them.
void floodPlainSocket(benchmark::State& state) {
    int fds[2];
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds);
    MessageSocket reader{platform::FileDescriptor(fds[0])};
    platform::FileDescriptor writer(fds[1]);
    std::vector<uint8_t> bytes =
        plndev::encode(plndev::frameMessage(plndev::Kind::Reply, plnsim::announcementReply(0)));
    const auto data =
        plndev::encode(plndev::Message{plndev::Kind::Data, std::vector<uint8_t>(4096, 1)});
    bytes.insert(bytes.end(), data.begin(), data.end());
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        while (!stop.load() && plnsim::sendAll(writer.get(), bytes)) {
        }
        ::shutdown(writer.get(), SHUT_WR);
    });
    for (auto _ : state) {
        for (int blocks = 0; blocks < kFloodBlocks;) {
            const auto message = reader.next();
            blocks += message && message->kind == plndev::Kind::Data ? 1 : 0;
        }
    }
    stop.store(true);
    while (reader.next()) {
    }
    sender.join();
    state.SetItemsProcessed(state.iterations() * kFloodBlocks);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("drift/simulator", driftSimulator)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("drift/naive", driftNaive)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("flood/simulator", floodSimulator)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("flood/plain_socket", floodPlainSocket)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    return bench::runBenchmarks(argc, argv, [](const bench::RateReporter& reporter) {
        std::cout << "\nSimulator against its baseline, same run:\n";
        reporter.printAgainst(std::cout, "block drift (ms a minute)", "drift/simulator",
                              "drift/naive", "drift_ms_per_min");
        reporter.printAgainst(std::cout, "flood (blocks a second)", "flood/simulator",
                              "flood/plain_socket");
    });
}
