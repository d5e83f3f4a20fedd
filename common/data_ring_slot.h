#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/receiver_codes.h"
#include "common/receiver_message.h"
#include "common/receiver_records.h"
#include "common/uncounted_reads.h"

// A data block reaches the window by address, in its slot of the library's ring, and the
// slot is filled again 16 blocks later whether the window has come to it or not. So each
// slot carries the number of the block it holds, changed before a refill starts, and
// EV_DATA carries the number of the block it tells of in the high half of its wParam. The
// window copies the block and keeps the copy only when the slot held that number before
// and after the copy: a block overtaken by its refill is dropped, never shown or recorded
// in place of the one that was announced.
namespace plrm1 {

static_assert(sizeof(uintptr_t) == 8, "the block number travels in the high half of wParam");

struct DataRingSlot {
    TPlrM1Data block; // first, so that the address handed over is the slot's
    std::atomic<uint32_t> number{0};
};
static_assert(std::is_standard_layout_v<DataRingSlot> && offsetof(DataRingSlot, block) == 0);

// Block numbers run from 1; a wParam without one (0) comes from a sender that numbers
// nothing, and its block is taken as it stands.
constexpr uintptr_t packDataWParam(int32_t nRpu, uint32_t number) {
    return packWParam(nRpu, EV_DATA) | (static_cast<uintptr_t>(number) << 32);
}

constexpr uint32_t dataBlockNumber(uintptr_t wParam) {
    return static_cast<uint32_t>(wParam >> 32);
}

// ThreadSanitizer refuses thread fences (and counts none of the reads they order here);
// for its builds the compiler's barrier stands in, which on x86, the only target, keeps
// the order the fence would.
inline void orderAround(std::memory_order order) {
#if defined(PLRM1_UNDER_TSAN)
    std::atomic_signal_fence(order);
#else
    std::atomic_thread_fence(order);
#endif
}

// The library's side, before anything writes into the slot again.
inline void renumberForRefill(DataRingSlot& slot, uint32_t number) {
    slot.number.store(number, std::memory_order_relaxed);
    orderAround(std::memory_order_release);
}

// The window's side: copies the block if the slot still holds block `number`. A refill
// may be writing while the copy is made; the second look at the number throws such a
// copy away, so those reads are not counted as a race.
inline bool copyNumberedBlock(const TPlrM1Data& block, uint32_t number, TPlrM1Data& copy) {
    const auto& slot = *reinterpret_cast<const DataRingSlot*>(&block);
    if (slot.number.load(std::memory_order_acquire) != number) {
        return false;
    }
    withUncountedReads([&] {
        std::memcpy(&copy, &block, sizeof copy);
        return true;
    });
    orderAround(std::memory_order_acquire);
    return slot.number.load(std::memory_order_relaxed) == number;
}

} // namespace plrm1
