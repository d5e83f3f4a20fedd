/*
 * Takes each EV_DATA notification's block as a copy into copy_. Blocks whose copy fails are
 * counted per receiver. The losses not yet told ride back with the next block handed on, at most
 * once per kTellEveryMs for each receiver.
 */
#include "workstation/receivers/data_block_taker.h"

#include "common/data_ring_slot.h"
#include "platform/core/clock.h"

#include <utility>

namespace workstation {

namespace {

// The index that gates every access to the three per-receiver arrays.
bool knownReceiver(int32_t nRpu) {
    return nRpu >= 0 && nRpu < plrm1::kRpuCount;
}

} // namespace

DataBlockTaker::Taken DataBlockTaker::take(int32_t nRpu, uintptr_t wParam, intptr_t lParam) {
    const auto* block = reinterpret_cast<const TPlrM1Data*>(lParam);
    const uint32_t number = plrm1::dataBlockNumber(wParam);
    // A missing block, a zero block number or an unknown receiver is passed back as it came. It is
    // not marked dropped and not counted as lost.
    if (block == nullptr || number == 0 || !knownReceiver(nRpu)) {
        return {false, block, 0};
    }
    const auto index = static_cast<size_t>(nRpu);
    if (!plrm1::copyNumberedBlock(*block, number, copy_)) {
        countLost(nRpu);
        return {true, nullptr, 0};
    }
    const uint64_t nowMs = platform::tickCount64();
    std::optional<uint64_t>& toldAt = toldAtMs_[index];
    // No report while nothing is untold or the last report is under a second old. For example, if
    // told at 5000 ms, a block at 5400 ms carries no count, and the next block at 6000 ms or later
    // carries it.
    if (lostUntold_[index] == 0 || (toldAt && nowMs - *toldAt < kTellEveryMs)) {
        return {false, &copy_, 0};
    }
    toldAt = nowMs;
    // exchange hands over the untold count and resets it to zero in one step. lostTotal_ keeps its
    // running sum.
    return {false, &copy_, std::exchange(lostUntold_[index], 0)};
}

void DataBlockTaker::countLost(int32_t nRpu) {
    if (knownReceiver(nRpu)) {
        ++lostUntold_[static_cast<size_t>(nRpu)];
        ++lostTotal_[static_cast<size_t>(nRpu)];
    }
}

int64_t DataBlockTaker::lostBlocks(int32_t nRpu) const {
    return knownReceiver(nRpu) ? lostTotal_[static_cast<size_t>(nRpu)] : 0;
}

} // namespace workstation
