#include "workstation/receivers/data_block_taker.h"

#include "common/data_ring_slot.h"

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
    EXPECT_EQ(taken.lostBefore, 0);

    // Block 7 was announced, but the slot was filled again with block 23 before the
    // window came to it.
    fill(slot, 23);
    EXPECT_TRUE(taker.take(1, plrm1::packDataWParam(1, 7), addressOf(slot)).dropped);
    EXPECT_EQ(taker.lostBlocks(1), 1);
    EXPECT_EQ(taker.lostBlocks(0), 0);
}

// Drops are one loss until a whole ring of blocks has come through in a row: a window that
// stays behind, taking a block now and then between drops, tells one loss, not one a block.
// It is told with the block that ends it and then forgotten; the total stays.
TEST(DataBlockTaker, ALossIsToldOnceWhenTheWindowHasCaughtUp) {
    plrm1::DataRingSlot slot;
    fill(slot, 40);
    DataBlockTaker taker;
    const auto drop = [&](uint32_t stale) {
        EXPECT_TRUE(taker.take(0, plrm1::packDataWParam(0, stale), addressOf(slot)).dropped);
    };
    const auto whole = [&] { return taker.take(0, plrm1::packDataWParam(0, 40), addressOf(slot)); };
    drop(20);
    drop(21);
    EXPECT_EQ(whole().lostBefore, 0);
    drop(23);
    for (int i = 1; i < 16; ++i) {
        const auto taken = whole();
        ASSERT_FALSE(taken.dropped);
        EXPECT_EQ(taken.lostBefore, 0) << i;
    }
    const auto ending = whole();
    ASSERT_FALSE(ending.dropped);
    EXPECT_EQ(ending.lostBefore, 3);
    EXPECT_EQ(ending.block->AttIF, 40);
    EXPECT_EQ(whole().lostBefore, 0);
    EXPECT_EQ(taker.lostBlocks(0), 3);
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
