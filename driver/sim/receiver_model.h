#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/sim/command_checker.h"
#include "driver/sim/data_schedule.h"
#include "driver/sim/gain_control.h"
#include "driver/sim/receiver_settings.h"
#include "driver/sim/reply_writer.h"
#include "driver/sim/scanner.h"
#include "driver/sim/signal_source.h"
#include "driver/sim/sim_time.h"
#include "driver/wire.h"

// One simulated receiver, without sockets: it takes command frames and the time,
// and produces the reply frames and data blocks a receiver would send, each at its
// time. Its settings and its data run belong to the receiver, so they outlive any
// one connection of the driver.
namespace plnsim {

struct ModelOptions {
    int receiverIndex = 0;
    SimTime replyDelay = std::chrono::milliseconds(10);
    SimTime selfTestDelay = std::chrono::seconds(1);
    SimTime decoderPeriod = std::chrono::milliseconds(500);
    SimTime distortionPeriod = std::chrono::seconds(1);
    // A level reply after every n-th block of a Start 1 run; 0: none.
    uint32_t levelEveryBlocks = 1;
    // Blocks a flooding receiver sends ahead of the program's data reads.
    uint32_t floodLead = 4;
    bool stamp = false;
};

// Start 1 runs data with level replies, Start 2 runs data alone.
enum class RunMode { Off, WithLevels, DataOnly };

struct ModelCounters {
    std::array<uint64_t, kFrameVerdictCount> frames{}; // command frames by verdict
    uint64_t ignoredWhileHung = 0;                     // command frames a hung receiver dropped
    uint64_t replies = 0;                              // reply frames sent
    uint64_t blocks = 0;                               // data blocks sent
    uint64_t dropped = 0; // replies and blocks with no connection to take them, or while hung
    uint64_t stalled = 0; // blocks held back by a data stall

    uint64_t malformed() const;
};

struct Output {
    SimTime at{0}; // when the receiver sent it
    plndev::Message message;
};

class ReceiverModel {
public:
    ReceiverModel(std::unique_ptr<SignalSource> source, ModelOptions options);
    ~ReceiverModel();

    // A command frame from the driver: what is due before it happens first. The
    // check says what the receiver made of it; nothing when it was hung.
    std::optional<FrameCheck> receive(CommandBytes frame, SimTime now);
    // The program issued this many data reads; a flooding receiver sends on.
    void dataReadsIssued(uint32_t count, SimTime now);
    // Produces everything due up to now, in time order.
    void advance(SimTime now);
    // When something next falls due; nothing while the receiver has nothing planned.
    std::optional<SimTime> nextDue() const;
    std::vector<Output> takeOutput();

    // A driver connected or went away; with no connection nothing is sent and the
    // band is not sampled, but time runs on.
    void setLinked(bool linked, SimTime now);
    // Hung: commands are dropped and nothing is sent. Stalled: replies go on, data
    // announcements and blocks do not. Flooding: a block per data read instead of
    // the sample clock.
    void setHung(bool hung) { hung_ = hung; }
    void setStalled(bool stalled) { stalled_ = stalled; }
    void setFlood(bool flood, SimTime now);
    // A reply frame sent as it is, before anything due later.
    void injectReply(const ReplyFrame& frame, SimTime now);
    // The next data announcement carries this attenuation instead of the real one.
    void overrideNextAnnouncement(int32_t attIfDb) { announcementOverride_ = attIfDb; }

    const ReceiverSettings& settings() const { return settings_; }
    const Scanner& scanner() const { return scanner_; }
    RunMode runMode() const { return runMode_; }
    const ModelCounters& counters() const { return counters_; }
    bool linked() const { return linked_; }
    bool hung() const { return hung_; }
    bool stalled() const { return stalled_; }
    bool flooding() const { return flood_; }
    int32_t attenuationInForce() const { return gain_.current(); }
    // Samples a second at the tuned frequency.
    double sampleRate() const { return source_->sampleRateAt(settings_.state.Frequency); }
    // The level the receiver measures now, on its -29 to 120 dB scale.
    int32_t signalLevel() const;
    // The stop-scan record of the current step, as a find would report it.
    TPlrM1StopScan stopScanRecord() const;
    std::string selfTestText() const;

private:
    enum class Event { Reply, SelfTest, ScanStep, Block, Decoder, Distortion };

    void execute(const CommandFrame& command, SimTime now);
    void setRun(int32_t start, SimTime now);
    void startScan(const CommandFrame& command, SimTime now);
    void retune(int32_t hz);
    void rearmTicks(SimTime now);
    std::optional<std::pair<SimTime, Event>> earliestEvent() const;
    void handle(Event event, SimTime at);

    void scanStep(SimTime at);
    void scheduledBlock(SimTime at);
    void produceBlock(SimTime at);
    void floodBlocks(SimTime now);
    void decoderTick(SimTime at);
    void distortionTick(SimTime at);

    band::ReceiverShape shape() const;
    void queueReply(const ReplyFrame& frame, SimTime due);
    void emit(plndev::Kind kind, std::span<const uint8_t> bytes, SimTime at);

    std::unique_ptr<SignalSource> source_;
    ModelOptions options_;
    ReceiverSettings settings_;
    Scanner scanner_;
    DataSchedule schedule_;
    GainControl gain_;

    RunMode runMode_ = RunMode::Off;
    bool linked_ = false;
    bool hung_ = false;
    bool stalled_ = false;
    bool flood_ = false;
    int64_t floodOutstanding_ = 0;
    std::optional<int32_t> announcementOverride_;

    std::deque<Output> pendingReplies_;
    std::optional<SimTime> selfTestDue_;
    std::optional<SimTime> scanDue_;
    bool stepBeforeScanning_ = false;
    std::optional<SimTime> decoderDue_;
    std::optional<SimTime> distortionDue_;

    uint64_t blocksSinceLevel_ = 0;
    uint32_t sequence_ = 0;
    std::vector<Output> output_;
    ModelCounters counters_;
};

} // namespace plnsim
