#include "workstation/receivers/data_block_taker.h"

#include "common/data_ring_slot.h"
#include "platform/core/clock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace workstation {
namespace {

// A slot of the library's ring holding block `number`, its samples marked with it.
void fill(plrm1::DataRingSlot& slot, uint32_t number) {
    plrm1::renumberForRefill(slot, number);
    slot.block.AttIF = static_cast<int32_t>(number);
    for (TIQ& sample : slot.block.Data) {
        sample = {static_cast<int16_t>(number), static_cast<int16_t>(-number)};
    }
}

intptr_t addressOf(const plrm1::DataRingSlot& slot) {
    return reinterpret_cast<intptr_t>(&slot.block);
}

TEST(DataBlockTaker, HandsOnACopyOfTheAnnouncedBlockAndDropsOneItsSlotNoLongerHolds) {
    plrm1::DataRingSlot slot;
    fill(slot, 7);
    DataBlockTaker taker;
    const auto taken = taker.take(1, plrm1::packDataWParam(1, 7), addressOf(slot));
    ASSERT_FALSE(taken.dropped);
    EXPECT_NE(taken.block, &slot.block);
    EXPECT_EQ(std::memcmp(taken.block, &slot.block, sizeof(TPlrM1Data)), 0);
    EXPECT_EQ(taken.lostToTell, 0);

    // Block 7 was announced, but the slot was filled again with block 23 before the
    // window came to it.
    fill(slot, 23);
    EXPECT_TRUE(taker.take(1, plrm1::packDataWParam(1, 7), addressOf(slot)).dropped);
    EXPECT_EQ(taker.lostBlocks(1), 1);
    EXPECT_EQ(taker.lostBlocks(0), 0);
}

// Drops are counted at once and told with the next block handed on, at most once a
// second, of all dropped since the last telling: a stall tells one line, and a window that
// stays behind, taking a block now and then between drops, one a second, not one a block.
TEST(DataBlockTaker, LossesAreToldAtMostOnceASecondWithAllDroppedSince) {
    platform::FakeClock clock;
    platform::setClock(&clock);
    plrm1::DataRingSlot slot;
    fill(slot, 40);
    DataBlockTaker taker;
    const auto drop = [&](uint32_t stale) {
        EXPECT_TRUE(taker.take(0, plrm1::packDataWParam(0, stale), addressOf(slot)).dropped);
    };
    const auto whole = [&] {
        const auto taken = taker.take(0, plrm1::packDataWParam(0, 40), addressOf(slot));
        EXPECT_FALSE(taken.dropped);
        return taken.lostToTell;
    };
    EXPECT_EQ(whole(), 0);
    drop(20);
    drop(21);
    EXPECT_EQ(whole(), 2);
    EXPECT_EQ(whole(), 0);
    // Within the second after a telling, drops wait for the next one.
    for (const uint64_t ms : {300, 300, 399}) {
        clock.advance(ms);
        drop(23);
        EXPECT_EQ(whole(), 0) << ms;
    }
    clock.advance(1);
    EXPECT_EQ(whole(), 3);
    EXPECT_EQ(whole(), 0);
    EXPECT_EQ(taker.lostBlocks(0), 5);
    // Another receiver's losses are told on their own.
    fill(slot, 41);
    EXPECT_TRUE(taker.take(1, plrm1::packDataWParam(1, 25), addressOf(slot)).dropped);
    EXPECT_EQ(taker.take(1, plrm1::packDataWParam(1, 41), addressOf(slot)).lostToTell, 1);
    platform::setClock(nullptr);
}

// A sender that numbers nothing (the high half of wParam 0) keeps what it always had: its
// address handed on unread, a null one included.
TEST(DataBlockTaker, AnUnnumberedBlockIsHandedOnAsItCame) {
    DataBlockTaker taker;
    for (const intptr_t address : {intptr_t{0x5000}, intptr_t{0}}) {
        const auto taken = taker.take(0, plrm1::packWParam(0, EV_DATA), address);
        EXPECT_FALSE(taken.dropped);
        EXPECT_EQ(reinterpret_cast<intptr_t>(taken.block), address);
    }
}

} // namespace
} // namespace workstation
