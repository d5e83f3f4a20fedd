// One extract for the analysis post: SendToAnalyze on a channel that has recorded 60 seconds,
// which cuts the newest 10 seconds (110,250 samples, 441,000 bytes) into a new file and
// sends its record through the link client to a listener on this host. The baseline is a
// plain copy of the same 441,000 bytes of the recording into a new file, in the same run.
// Each new file is removed outside the timing, and the clock moves 10 seconds between
// extracts so that every one is taken.
#include "bench/rate_reporter.h"
#include "common/receiver_codes.h"
#include "platform/core/clock.h"
#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/core/testing/scratch_folder.h"
#include "platform/ui/testing/ui_test_support.h"
#include "workstation/channel/instance_km1.h"
#include "workstation/post/vlt_t_client_pta.h"
#include "workstation/shared/channel_commands.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t kRecordingSeconds = 60;
constexpr int32_t kSamplesPerSecond = 11025;
constexpr size_t kExtractBytes = 10 * kSamplesPerSecond * sizeof(TIQ);
constexpr uint64_t kBetweenExtractsMs = 10000;

// Resolves /proc/self/exe, so this gives the folder holding the running benchmark binary;
// libjFFT.so is expected beside it.
std::filesystem::path binFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// A channel that recorded a minute of samples, its extracts going to "PTA".
struct RecordingRig {
    // Order matters: the clock, the jFFT link, the IFS and PTA folders, the program folder and the
    // registry root are all in place before the channel is made. Only then is the channel
    // connected, switched to recording and fed blocks.
    RecordingRig() {
        platform::setClock(&clock);
        std::filesystem::create_symlink(binFolder() / "libjFFT.so", folder.path() / "libjFFT.so");
        for (const char* sub : {"IFS", "PTA"}) {
            std::filesystem::create_directory(folder / sub);
        }
        platform::setProgramFolder(folder.path());
        platform::setRegistryRoot(folder.path() / "registry");
        channel = std::make_unique<workstation::TInstanceKM1>(nullptr, 0);
        channel->Init();
        channel->SetPathIFS(QString::fromStdString((folder / "IFS").string() + "/"));
        channel->SetPathPTA(QString::fromStdString((folder / "PTA").string() + "/"));
        channel->DataFromRpu(EV_CONNECT, 1);
        channel->CommandFromInterface(workstation::ChannelCommand::ToggleRecord, 0);
        TPlrM1Data block{};
        // The integer division drops any remainder, and one more block makes sure the recording
        // covers at least the full 60 seconds.
        const int32_t blocks = kRecordingSeconds * kSamplesPerSecond / plrm1::kIqPerBlock + 1;
        for (int32_t n = 0; n < blocks; ++n) {
            for (int32_t i = 0; i < plrm1::kIqPerBlock; ++i) {
                block.Data[i] = {static_cast<int16_t>(n + i), static_cast<int16_t>(n - i)};
            }
            // The same block is reused for every block; only its address is handed to the channel,
            // as an intptr_t.
            channel->DataFromRpu(EV_DATA, reinterpret_cast<intptr_t>(&block));
        }
    }
    // The channel is destroyed explicitly before the clock is unset, so it never runs without the
    // fake clock it was built on.
    ~RecordingRig() {
        channel.reset();
        platform::setClock(nullptr);
    }
    bool recording() const { return channel->IsRecord(); }
    // Removes every file in PTA. This covers the extract and anything else the channel left there.
    void emptyPTA() const {
        for (const auto& entry : std::filesystem::directory_iterator(folder / "PTA")) {
            std::filesystem::remove(entry.path());
        }
    }

    // Declared first, so it is built before the folder and the channel and destroyed after them.
    platform::FakeClock clock;
    platform::testing::ScratchFolder folder{"bench-extract"};
    std::unique_ptr<workstation::TInstanceKM1> channel;
};

// The listener end of the link: takes the connection and throws away what arrives.
struct Listener {
    // Listens on localhost at a port the system picks; sendToAnalyze reads it back with
    // serverPort().
    Listener() { server.listen(QHostAddress::LocalHost); }
    bool accept() {
        // Returns false if no connection becomes pending before spinUntil gives up.
        if (!ui::spinUntil([&] { return server.hasPendingConnections(); })) {
            return false;
        }
        peer.reset(server.nextPendingConnection());
        return true;
    }
    void drain() {
        // Lets Qt move what has arrived into the socket before readAll. Without this, received
        // could stay behind.
        QCoreApplication::processEvents();
        received += peer->readAll().size();
    }

    QTcpServer server;
    std::unique_ptr<QTcpSocket> peer;
    int64_t received = 0;
};

void sendToAnalyze(benchmark::State& state) {
    RecordingRig rig;
    Listener listener;
    workstation::TClientPTA client(nullptr);
    client.SetPort(listener.server.serverPort());
    client.SetAdress(static_cast<int32_t>(htonl(INADDR_LOOPBACK)));
    client.KeepConnected();
    // The listener accepts before the client's Connect is spun on. The benchmark is skipped unless
    // recording is on and both ends are linked.
    if (!rig.recording() || !listener.accept() ||
        !ui::spinUntil([&] { return client.Connect(); })) {
        state.SkipWithError("no recording or no link");
        return;
    }
    rig.channel->SetOnSend2PTA([&client](int32_t cmd, const void* buffer, int32_t size) {
        return client.SendBuffData(cmd, buffer, size);
    });
    int64_t extracts = 0;
    for (auto _ : state) {
        rig.channel->CommandFromInterface(workstation::ChannelCommand::SendToAnalyze, 0);
        // Counting, emptying PTA, draining the socket and moving the clock on are all kept out of
        // the timing.
        state.PauseTiming();
        ++extracts;
        rig.emptyPTA();
        listener.drain();
        rig.clock.advance(kBetweenExtractsMs);
        state.ResumeTiming();
    }
    // After the loop, waits until the listener holds at least 52 bytes plus one TSP2PTAData for
    // each extract. If that never happens, the run is marked as an error.
    if (!ui::spinUntil([&] {
            listener.drain();
            return listener.received >= extracts * (52 + int64_t{sizeof(workstation::TSP2PTAData)});
        })) {
        state.SkipWithError("not every record reached the listener");
    }
    state.SetItemsProcessed(extracts);
}

void plainCopy(benchmark::State& state) {
    const RecordingRig rig;
    const std::filesystem::path source = rig.folder / "IFS";
    // The first entry IFS lists is taken as the recording.
    const std::filesystem::path recording = std::filesystem::directory_iterator(source)->path();
    const int from = ::open(recording.c_str(), O_RDONLY | O_CLOEXEC);
    // The offset of the last 441,000 bytes, the same newest 10 seconds the extract cuts.
    const off_t tail = std::filesystem::file_size(recording) - kExtractBytes;
    const std::filesystem::path target = rig.folder / "PTA" / "copy.ifs";
    std::vector<char> buffer(kExtractBytes);
    for (auto _ : state) {
        // O_EXCL fails if copy.ifs already exists, which is why the file is removed after each
        // iteration.
        const int to = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        const bool copied =
            ::pread(from, buffer.data(), buffer.size(), tail) ==
                static_cast<ssize_t>(buffer.size()) &&
            ::write(to, buffer.data(), buffer.size()) == static_cast<ssize_t>(buffer.size());
        ::close(to);
        // A short read or write, or a failed open, ends the loop with an error.
        if (!copied) {
            state.SkipWithError("the copy failed");
            break;
        }
        state.PauseTiming();
        std::filesystem::remove(target);
        state.ResumeTiming();
    }
    ::close(from);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

} // namespace

// Both runs report in milliseconds. The closing line compares extracts per second against plain
// copies per second.
int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("extract/send_to_analyze", sendToAnalyze)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("extract/plain_copy", plainCopy)->Unit(benchmark::kMillisecond);
    return bench::runControlBenchmarks(argc, argv, [](const bench::RateReporter& reporter) {
        reporter.printAgainst(std::cout,
                              "Extracts of 10 s of a 60 s recording per second, against a plain "
                              "copy of its 441,000 bytes (same run)",
                              "extract/send_to_analyze", "extract/plain_copy");
    });
}
