/*
 * Models one receiver in simulated time. receive checks each command frame, counts its verdict and
 * executes accepted ones, which queue replies or set deadlines. advance then handles every event
 * due up to now in time order: queued replies, self-test, scan steps, clocked data blocks, decoder
 * text and distortion. Handled events append messages to output_ until takeOutput collects them.
 * In flood mode, blocks follow issued data reads, up to floodLead ahead, instead of the schedule.
 * Unlinked or hung receivers drop what they would send.
 */
#include "driver/sim/receiver_model.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <utility>

#include "common/receiver_ranges.h"
#include "driver/band/cp1251_text.h"
#include "driver/sim/block_stamp.h"

namespace plnsim {

namespace {

// A dwell of 0 would set the next scan step to the current time, and advance would then keep
// stepping the scan at one instant.
constexpr SimTime kShortestDwell = std::chrono::milliseconds(10);

// Rounds to the nearest integer, then clamps into the range.
int32_t clampRound(double value, plrm1::ValueRange range) {
    return static_cast<int32_t>(std::clamp<long>(std::lround(value), range.min, range.max));
}

// Distortion in tenths of a percent: 1000 at 0 dB, ten times less for every 40 dB.
int32_t distortionAt(double levelDb) {
    // For example, 40 dB gives 100 and 80 dB gives 10. Negative levels give more than 1000 and are
    // clamped to the reply range.
    return clampRound(1000.0 * std::pow(10.0, -levelDb / 40.0), plrm1::kDistortionReplyRange);
}

// A zero byte would end the workstation's copy of the text and 0x03 the frame.
std::string sendable(std::string text) {
    std::erase_if(text,
                  [](char c) { return c == 0 || c == static_cast<char>(plrm1::kFrameEndMark); });
    return text;
}

} // namespace

// Sums every verdict counter except the first.
uint64_t ModelCounters::malformed() const {
    return std::accumulate(frames.begin() + 1, frames.end(), uint64_t{0});
}

ReceiverModel::ReceiverModel(std::unique_ptr<SignalSource> source, ModelOptions options)
    : source_(std::move(source)), options_(options), settings_(defaultSettings()) {}

ReceiverModel::~ReceiverModel() = default;

// Advancing first lets events due before the frame go out before it. After an accepted command,
// the second advance sends anything the command made due at now.
std::optional<FrameCheck> ReceiverModel::receive(CommandBytes frame, SimTime now) {
    advance(now);
    if (hung_) {
        ++counters_.ignoredWhileHung;
        return std::nullopt;
    }
    const FrameCheck check = checkCommandFrame(frame);
    ++counters_.frames[static_cast<size_t>(check.verdict)];
    if (check.verdict == FrameVerdict::Accepted) {
        execute(check.command, now);
        rearmTicks(now);
        advance(now);
    }
    return check;
}

// 'r' keeps an existing self-test deadline, so repeated requests do not postpone it. 'W' starts
// the scan on the current entry without stepping, while 'f' resumes with a step first. Letters not
// listed here change settings through applySetting.
void ReceiverModel::execute(const CommandFrame& command, SimTime now) {
    const auto& v = command.values;
    switch (command.letter) {
    case 'F':
        retune(command.value());
        queueReply(frequencyReply(settings_.state.Frequency), now + options_.replyDelay);
        return;
    case 'Y':
        queueReply(stateReply(settings_.state), now + options_.replyDelay);
        return;
    case 'r':
        if (!selfTestDue_) {
            selfTestDue_ = now + options_.selfTestDelay;
        }
        return;
    case 'd':
        return;
    case 's':
        setRun(command.value(), now);
        return;
    case 'Q':
        scanner_.storeChannel(TScanChannel{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
        return;
    case 'V':
        scanner_.storeRange(TScan_Range{v[0], v[1], v[2], v[3], v[4]});
        return;
    case 'W':
        // The frame carries By, ChanB, ChanE, Down, Find.
        if (scanner_.start(TScanStartParam{v[0], v[3], v[4], v[1], v[2]})) {
            scanDue_ = now + options_.replyDelay;
            stepBeforeScanning_ = false;
        }
        return;
    case 'Z':
        scanner_.pause();
        scanDue_.reset();
        return;
    case 'f':
        if (scanner_.resume(command.value() == 1)) {
            scanDue_ = now + options_.replyDelay;
            stepBeforeScanning_ = true;
        }
        return;
    default:
        applySetting(settings_, command);
        return;
    }
}

// A start of 0 stops the run. 1 runs with level replies, and any other value runs with data only.
// The schedule is anchored only when a run starts from Off, so switching modes during a run keeps
// the block times.
void ReceiverModel::setRun(int32_t start, SimTime now) {
    if (start == 0) {
        runMode_ = RunMode::Off;
        schedule_.stop();
        return;
    }
    if (runMode_ == RunMode::Off) {
        schedule_.start(now, source_->sampleRateAt(settings_.state.Frequency));
        floodOutstanding_ = 0;
    }
    runMode_ = start == 1 ? RunMode::WithLevels : RunMode::DataOnly;
}

// The sample rate changes only while a run is going; start picks up the rate for the new frequency
// later.
void ReceiverModel::retune(int32_t hz) {
    settings_.state.Frequency = hz;
    if (schedule_.running()) {
        schedule_.changeRate(source_->sampleRateAt(hz));
    }
}

// value_or keeps existing deadlines, so a stream of commands does not push the decoder and
// distortion ticks back.
void ReceiverModel::rearmTicks(SimTime now) {
    if (runMode_ != RunMode::Off && settings_.decoderOn()) {
        decoderDue_ = decoderDue_.value_or(now + options_.decoderPeriod);
        distortionDue_ = distortionDue_.value_or(now + options_.distortionPeriod);
    } else {
        decoderDue_.reset();
        distortionDue_.reset();
    }
}

void ReceiverModel::dataReadsIssued(uint32_t count, SimTime now) {
    if (!flood_) {
        return;
    }
    // Each issued read lowers the outstanding count, with a floor of 0. The advance below then
    // tops the outstanding blocks up again.
    floodOutstanding_ = std::max<int64_t>(floodOutstanding_ - count, 0);
    advance(now);
}

void ReceiverModel::setLinked(bool linked, SimTime now) {
    linked_ = linked;
    floodOutstanding_ = 0;
    advance(now);
}

void ReceiverModel::setFlood(bool flood, SimTime now) {
    if (flood == flood_) {
        return;
    }
    flood_ = flood;
    floodOutstanding_ = 0;
    // Back on the sample clock, the run goes on from now.
    if (!flood && schedule_.running()) {
        // start re-anchors the schedule at now with the same rate.
        schedule_.start(now, schedule_.sampleRate());
    }
    advance(now);
}

void ReceiverModel::injectReply(const ReplyFrame& frame, SimTime now) {
    queueReply(frame, now);
    advance(now);
}

// Handles one event at a time, each at its own due time rather than now, so a handled event can
// add or move later deadlines before the next is chosen.
void ReceiverModel::advance(SimTime now) {
    for (;;) {
        const auto next = earliestEvent();
        if (!next || next->first > now) {
            break;
        }
        handle(next->second, next->first);
    }
    floodBlocks(now);
}

std::optional<SimTime> ReceiverModel::nextDue() const {
    const auto next = earliestEvent();
    return next ? std::optional(next->first) : std::nullopt;
}

std::optional<std::pair<SimTime, ReceiverModel::Event>> ReceiverModel::earliestEvent() const {
    std::optional<std::pair<SimTime, Event>> best;
    // Listed by priority: of two events due at once the first listed goes first.
    const auto consider = [&best](std::optional<SimTime> due, Event event) {
        // The strict comparison keeps the earlier-listed event when two are due at the same time.
        if (due && (!best || *due < best->first)) {
            best = {*due, event};
        }
    };
    consider(pendingReplies_.empty() ? std::nullopt : std::optional(pendingReplies_.front().at),
             Event::Reply);
    consider(selfTestDue_, Event::SelfTest);
    consider(scanDue_, Event::ScanStep);
    const bool clocked = schedule_.running() && !flood_;
    consider(clocked ? std::optional(schedule_.nextBlockTime()) : std::nullopt, Event::Block);
    consider(decoderDue_, Event::Decoder);
    consider(distortionDue_, Event::Distortion);
    return best;
}

void ReceiverModel::handle(Event event, SimTime at) {
    switch (event) {
    case Event::Reply: {
        const Output reply = std::move(pendingReplies_.front());
        pendingReplies_.pop_front();
        emit(reply.message.kind, reply.message.payload, at);
        return;
    }
    case Event::SelfTest:
        selfTestDue_.reset();
        emit(plndev::Kind::Reply, selfTestReply(selfTestText()), at);
        return;
    case Event::ScanStep:
        scanStep(at);
        return;
    case Event::Block:
        scheduledBlock(at);
        return;
    case Event::Decoder:
        decoderTick(at);
        return;
    case Event::Distortion:
        distortionTick(at);
        return;
    }
}

// The scan retunes before checking the level, so the check uses the new frequency's signal. When
// Find is on and the level reaches the step's threshold, the scan pauses, sends a stop-scan reply
// and sets no next step.
void ReceiverModel::scanStep(SimTime at) {
    if (stepBeforeScanning_) {
        scanner_.step();
    }
    stepBeforeScanning_ = true;
    const ScanStep step = scanner_.current();
    retune(step.frequency);
    if (step.channel) {
        // A list entry brings its own settings; the ones the receiver cannot take
        // leave the setting as it was.
        auto& s = settings_.state;
        // The range of the kStateFields entry at the given index decides whether the channel's
        // value is taken.
        const auto take = [](int32_t& setting, int32_t value, size_t field) {
            if (plrm1::kStateFields[field].range.contains(value)) {
                setting = value;
            }
        };
        take(s.BandIF, step.channel->Band, 5);
        take(s.AttHF, step.channel->AttHF, 10);
        take(s.AttIF, step.channel->AmplIF, 11);
        take(s.AmplLF, step.channel->AmplLF, 12);
    }
    emit(plndev::Kind::Reply, frequencyReply(step.frequency), at);
    if (scanner_.findOn() && source_->signalLevelDb(shape()) >= step.threshold) {
        scanner_.pause();
        scanDue_.reset();
        emit(plndev::Kind::Reply, stopScanReply(stopScanRecord()), at);
        return;
    }
    scanDue_ = at + std::max<SimTime>(std::chrono::milliseconds(step.dwellMs), kShortestDwell);
}

// Before any scan has started, the step fields come from an empty ScanStep. Thr is clamped to 0 to
// 99.
TPlrM1StopScan ReceiverModel::stopScanRecord() const {
    const auto& s = settings_.state;
    const ScanStep step = scanner_.started() ? scanner_.current() : ScanStep{};
    return TPlrM1StopScan{
        .Reason = 1,
        .Level = clampRound(source_->signalLevelDb(shape()), plrm1::kStopScanFields[1].range),
        .nNum = step.number,
        .Freq = s.Frequency,
        .Band = s.BandIF,
        .AttHF = s.AttHF,
        .AttIF = s.AttIF,
        .AttLF = s.AmplLF,
        .Thr = std::clamp(step.threshold, 0, 99),
    };
}

void ReceiverModel::scheduledBlock(SimTime at) {
    schedule_.blockDone();
    produceBlock(at);
}

// Produces blocks at now until floodLead blocks are outstanding. It stops at once when flood is
// off, the run is off, or the receiver is unlinked, hung or stalled.
void ReceiverModel::floodBlocks(SimTime now) {
    while (flood_ && runMode_ != RunMode::Off && linked_ && !hung_ && !stalled_ &&
           floodOutstanding_ < static_cast<int64_t>(options_.floodLead)) {
        ++floodOutstanding_;
        produceBlock(now);
    }
}

// The gain follows the level even while stalled, so the attenuation is current when data resumes.
// Level replies go on while stalled. With levelEveryBlocks 4, every fourth block is followed by a
// level reply, and 0 sends none.
void ReceiverModel::produceBlock(SimTime at) {
    // Nobody hears a receiver without a connection, and a hung one sends nothing:
    // the band is not sampled for them.
    if (!linked_ || hung_) {
        ++counters_.dropped;
        return;
    }
    const double level = source_->signalLevelDb(shape());
    gain_.nextAttenuation(settings_.state, level);
    if (stalled_) {
        ++counters_.stalled;
    } else {
        std::array<TIQ, kSamplesPerBlock> block{};
        source_->nextBlock(shape(), block);
        if (options_.stamp) {
            stampBlock(block, sequence_++);
        }
        // An override from the bad C command is used for one announcement and then cleared.
        const int32_t announced = announcementOverride_.value_or(gain_.current());
        announcementOverride_.reset();
        emit(plndev::Kind::Reply, announcementReply(announced), at);
        emit(plndev::Kind::Data,
             std::span(reinterpret_cast<const uint8_t*>(block.data()), sizeof(block)), at);
    }
    const uint32_t every = options_.levelEveryBlocks;
    if (runMode_ == RunMode::WithLevels && every > 0 && ++blocksSinceLevel_ >= every) {
        blocksSinceLevel_ = 0;
        emit(plndev::Kind::Reply, levelReply(signalLevel()), at);
    }
}

// The next tick is counted from at rather than now, which keeps the period even. The text goes out
// in chunks of kDecodedCharsMax characters, and empty text sends nothing.
void ReceiverModel::decoderTick(SimTime at) {
    decoderDue_ = at + options_.decoderPeriod;
    const std::string text = sendable(source_->takeDecodedText(shape()));
    for (size_t i = 0; i < text.size(); i += kDecodedCharsMax) {
        const std::string_view chunk = std::string_view(text).substr(i, kDecodedCharsMax);
        emit(plndev::Kind::Reply, decodedTextReply(static_cast<int32_t>(chunk.size()), chunk), at);
    }
}

void ReceiverModel::distortionTick(SimTime at) {
    distortionDue_ = at + options_.distortionPeriod;
    emit(plndev::Kind::Reply, distortionReply(distortionAt(source_->signalLevelDb(shape()))), at);
}

int32_t ReceiverModel::signalLevel() const {
    return clampRound(source_->signalLevelDb(shape()), plrm1::kAgcLevelReplyRange);
}

// The text is converted to CP1251, and an English fallback is used when the conversion gives
// nothing.
std::string ReceiverModel::selfTestText() const {
    return band::utf8ToCp1251("Приемник " + std::to_string(options_.receiverIndex) +
                              ": самоконтроль пройден, неисправностей нет")
        .value_or("self-test passed");
}

// Uses the attenuation in force from the gain control, not the stored AttIF.
band::ReceiverShape ReceiverModel::shape() const {
    const auto& s = settings_.state;
    return {s.Frequency, s.BandIF, s.AttHF, gain_.current(), s.AmplLF};
}

// upper_bound places a reply after others due at the same time, so replies due together leave in
// the order they were queued.
void ReceiverModel::queueReply(const ReplyFrame& frame, SimTime due) {
    const auto after = std::upper_bound(pendingReplies_.begin(), pendingReplies_.end(), due,
                                        [](SimTime t, const Output& o) { return t < o.at; });
    pendingReplies_.insert(after, Output{due, plndev::frameMessage(plndev::Kind::Reply, frame)});
}

// Counts every emitted message as a block or a reply. Messages from an unlinked or hung receiver
// are counted as dropped instead.
void ReceiverModel::emit(plndev::Kind kind, std::span<const uint8_t> bytes, SimTime at) {
    if (!linked_ || hung_) {
        ++counters_.dropped;
        return;
    }
    if (kind == plndev::Kind::Data) {
        ++counters_.blocks;
    } else {
        ++counters_.replies;
    }
    output_.push_back({at, plndev::Message{kind, {bytes.begin(), bytes.end()}}});
}

// Hands over the collected messages and leaves the buffer empty.
std::vector<Output> ReceiverModel::takeOutput() {
    return std::exchange(output_, {});
}

} // namespace plnsim
