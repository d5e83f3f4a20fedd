// A receiver link library that records its calls. Built twice: with the entry point,
// and without it (FAKE_WITHOUT_ENTRY) for the binding's test of a missing procedure.
#include "workstation/tests/fake_receiver_link.h"

#include "common/receiver_codes.h"
#include "common/receiver_message.h"
#include "platform/core/message_loop.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex mutex;
std::vector<FakeReceiverCall> calls;
std::map<int32_t, int32_t> results;
TRpuInitParam initParam{};
std::thread poster;
int32_t refused = 0;

void joinPoster() {
    if (poster.joinable()) {
        poster.join();
    }
}

} // namespace

#ifndef FAKE_WITHOUT_ENTRY
namespace {

// As the real library answers: an HF attenuation that is not a multiple of 3 is out
// of range, and a command it does not know is refused.
int32_t defaultResult(int32_t cmd, int32_t value) {
    if (cmd == RpuCommand::AttHF && value % 3 != 0) {
        return RpuResult::OutOfRange;
    }
    const bool known = (cmd >= RpuCommand::RpuUninit && cmd <= RpuCommand::Cmd37) ||
                       cmd == RpuCommand::SetWantedMask || cmd == RpuCommand::GetMasks;
    return known ? RpuResult::Done : RpuResult::NoSuchCommand;
}

size_t scanRecordSize(int32_t cmd) {
    switch (cmd) {
    case RpuCommand::AddScanChannel:
        return sizeof(TScanChannel);
    case RpuCommand::AddScanRange:
        return sizeof(TScan_Range);
    case RpuCommand::StartScanning:
        return sizeof(TScanStartParam);
    default:
        return 0;
    }
}

} // namespace

FAKE_EXPORT int32_t Rpu8NControl(int32_t AnRpu, int32_t ACmd, void* AParam) {
    if (ACmd == RpuCommand::RpuUninit) {
        // As the real library: its threads end before command 0 returns.
        joinPoster();
    }
    const std::lock_guard lock(mutex);
    FakeReceiverCall call{AnRpu, ACmd, 0, AParam != nullptr, {}};
    if (ACmd == RpuCommand::RpuInit && AParam != nullptr) {
        initParam = *static_cast<const TRpuInitParam*>(AParam);
    } else if (AParam != nullptr && ACmd != RpuCommand::GetMasks) {
        // Every parameter block begins with a 32-bit field, not always aligned (a record
        // inside the binding's packed slots); GetMasks only writes.
        std::memcpy(&call.value, AParam, sizeof(call.value));
        std::memcpy(call.record, AParam, std::min(scanRecordSize(ACmd), sizeof(call.record)));
    }
    calls.push_back(call);
    const auto programmed = results.find(ACmd);
    return programmed != results.end() ? programmed->second : defaultResult(ACmd, call.value);
}
#endif

FAKE_EXPORT int32_t fake_call_count() {
    const std::lock_guard lock(mutex);
    return static_cast<int32_t>(calls.size());
}

FAKE_EXPORT FakeReceiverCall fake_call(int32_t index) {
    const std::lock_guard lock(mutex);
    return calls.at(static_cast<size_t>(index));
}

FAKE_EXPORT TRpuInitParam fake_init_param() {
    const std::lock_guard lock(mutex);
    return initParam;
}

FAKE_EXPORT void fake_reset() {
    joinPoster();
    const std::lock_guard lock(mutex);
    calls.clear();
    results.clear();
    initParam = {};
    refused = 0;
}

FAKE_EXPORT void fake_set_result(int32_t cmd, int32_t result) {
    const std::lock_guard lock(mutex);
    results[cmd] = result;
}

FAKE_EXPORT void fake_post(int32_t rpu, int32_t event, intptr_t first, int32_t count) {
    joinPoster();
    TRpuInitParam target{};
    {
        const std::lock_guard lock(mutex);
        target = initParam;
    }
    poster = std::thread([=] {
        int32_t missed = 0;
        for (int32_t i = 0; i < count; ++i) {
            if (!platform::postMessage(target.Wnd, target.MsgId, plrm1::packWParam(rpu, event),
                                       first + i)) {
                ++missed;
            }
        }
        const std::lock_guard lock(mutex);
        refused += missed;
    });
}

FAKE_EXPORT int32_t fake_join() {
    joinPoster();
    const std::lock_guard lock(mutex);
    return refused;
}
