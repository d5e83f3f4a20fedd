#include "receiver_link/link_library.h"

namespace usbpellor {

namespace {

// One accepted level reply in this many is passed on.
constexpr uint8_t kLevelsPerReport = 17;

template <class Record>
intptr_t addressOf(const Record& record) {
    return reinterpret_cast<intptr_t>(&record);
}

} // namespace

void LinkLibrary::applyReply(int receiver, ReceiverState& state, const ParsedReply& reply) {
    using Kind = ParsedReply::Kind;
    switch (reply.kind) {
    case Kind::Ignored:
        break;
    case Kind::Error:
        if (reply.errorEvent == EV_AGC_LEVEL) {
            applyLevel(receiver, reply);
        } else {
            PostRpuError(receiver, reply.errorEvent, reply.errorField);
        }
        break;
    case Kind::Level:
        applyLevel(receiver, reply);
        break;
    case Kind::Announcement:
        // Reply-ready is served before data-ready, so a burst of announcements fills the
        // ring with finished blocks not yet handed over: they go first, rather than the
        // new block being dropped (a flooding receiver waits for every block to be taken
        // and would fall silent). A slot whose read is still pending, or a refused read,
        // drops the block; the next announcement starts the next one.
        if (state.data.startRead(state.device, reply.value) == DataRing::Start::SlotBusy) {
            handOverFinishedLocked(receiver, state);
            state.data.startRead(state.device, reply.value);
        }
        break;
    case Kind::Frequency:
        PostRpuMessage(receiver, EV_FREQUENCY, reply.value);
        break;
    case Kind::Distortion:
        PostRpuMessage(receiver, EV_DISTORTION, reply.value);
        break;
    case Kind::DecodText:
        PostRpuMessage(receiver, EV_DECOD, addressOf(state.records.decod.put(reply.decod)));
        break;
    case Kind::SelfTest:
        PostRpuMessage(receiver, EV_SELF_TEST,
                       addressOf(*state.records.selfTest.put(reply.selfTest).data()));
        break;
    case Kind::State:
        PostRpuMessage(receiver, EV_STATE, addressOf(state.records.state.put(reply.state)));
        break;
    case Kind::StopScan:
        PostRpuMessage(receiver, EV_STOP_SCAN,
                       addressOf(state.records.stopScan.put(reply.stopScan)));
        break;
    }
}

void LinkLibrary::applyLevel(int receiver, const ParsedReply& reply) {
    // Levels matter only to a running receiver whose workstation asked for them;
    // any other level reply is dropped whole and not counted.
    if (!masks_.levelReports.has(receiver) || !masks_.on.has(receiver)) {
        return;
    }
    if (reply.kind == ParsedReply::Kind::Error) {
        PostRpuError(receiver, reply.errorEvent, reply.errorField);
        return;
    }
    if (++levelCounter_ < kLevelsPerReport) {
        return;
    }
    levelCounter_ = 0;
    PostRpuMessage(receiver, EV_AGC_LEVEL, reply.value);
}

} // namespace usbpellor
