#include <gtest/gtest.h>
#include <set>

#include "common/data_ring_slot.h"
#include "driver/scripted/frames.h"
#include "receiver_link/tests/link_harness.h"

namespace usbpellor::testing {

namespace {

using plndev::announcementText;
using plndev::numberedBlock;
using plndev::Response;

class DataFlow : public LinkHarness {
protected:
    void SetUp() override {
        LinkHarness::SetUp();
        addReceiver(0);
        load();
        ASSERT_NO_FATAL_FAILURE(initAndConnect(0b1));
    }

    // The next notification must be receiver 0's block with this number and
    // attenuation; the block is read at once, as the workstation reads it.
    intptr_t expectBlock(uint32_t number, int32_t attIF) {
        const auto data = window.next();
        EXPECT_TRUE(data.has_value()) << "block " << number;
        if (!data) {
            return 0;
        }
        EXPECT_EQ(data->receiver, 0);
        EXPECT_EQ(data->event, EV_DATA);
        if (data->event == EV_DATA) {
            EXPECT_EQ(blockNumberOf(*data), number);
            EXPECT_EQ(dataBlock(*data).AttIF, attIF);
        }
        return data->lParam;
    }
};

} // namespace

TEST_F(DataFlow, BlocksArriveInOrderWithTheirAttenuationCyclingThroughSixteenSlots) {
    constexpr uint32_t kBlocks = 40;
    // Several per signal, but never more than the ring holds unread.
    constexpr uint32_t kBatch = 8;
    const auto attenuation = [](uint32_t number) { return static_cast<int32_t>(number * 7 % 121); };
    std::vector<intptr_t> slots;
    for (uint32_t first = 0; first < kBlocks; first += kBatch) {
        Response batch;
        for (uint32_t number = first; number < first + kBatch; ++number) {
            batch.announce(attenuation(number), numberedBlock(number));
        }
        ASSERT_TRUE(rx(0).send(batch));
        for (uint32_t number = first; number < first + kBatch; ++number) {
            slots.push_back(expectBlock(number, attenuation(number)));
        }
    }
    EXPECT_EQ(std::set<intptr_t>(slots.begin(), slots.end()).size(), 16u);
    for (size_t i = 16; i < slots.size(); ++i) {
        EXPECT_EQ(slots[i], slots[i - 16]) << "block " << i;
    }
    EXPECT_TRUE(untilMarker(0).empty());
}

TEST_F(DataFlow, ABlockIsPostedOnlyOnceItsOwnReadHasCompleted) {
    // The second announcement's block has not come yet when the first one's read
    // signals data ready.
    ASSERT_TRUE(rx(0).send(Response()
                               .reply(announcementText(10))
                               .block(numberedBlock(1))
                               .reply(announcementText(20))));
    expectBlock(1, 10);
    EXPECT_TRUE(untilMarker(0).empty());

    ASSERT_TRUE(rx(0).send(Response().block(numberedBlock(2))));
    expectBlock(2, 20);
}

TEST_F(DataFlow, AReadCancelledBySwitchingOffIsNeverPosted) {
    ASSERT_TRUE(rx(0).reply(announcementText(30)));
    ASSERT_TRUE(rx(0).waitForDataReads(1));

    ASSERT_EQ(command(0, RpuCommand::RpuOnOff, 0), RpuResult::Done);
    EXPECT_EQ(window.next(), (Notification{0, EV_CONNECT, 0}));
    ASSERT_NO_FATAL_FAILURE(expectConnected(0));

    ASSERT_TRUE(rx(0).send(Response().announce(40, numberedBlock(7))));
    expectBlock(7, 40);
    EXPECT_TRUE(untilMarker(0).empty());
}

TEST_F(DataFlow, AnAnnouncementOutOfRangeIsReportedAndStartsNoRead) {
    ASSERT_TRUE(rx(0).send(Response().reply(announcementText(125)).block(numberedBlock(1))));
    EXPECT_EQ(window.next(), (Notification{0, EV_ERROR, (EV_DATA << 16) | 20}));
    EXPECT_TRUE(untilMarker(0).empty());
    EXPECT_EQ(rx(0).dataReads(), 0u);

    ASSERT_TRUE(rx(0).send(Response().announce(120, numberedBlock(2))));
    expectBlock(2, 120);
}

TEST_F(DataFlow, RepliesInARowAreEachParsedFromTheirOwnBuffer) {
    constexpr int kReplies = 17; // one more than the ring of reply buffers
    const auto frequency = [](int i) { return 10000000 + i * 111111; }; // eight digits
    Response replies;
    for (int i = 0; i < kReplies; ++i) {
        replies.reply("F" + std::to_string(frequency(i)) + "0");
    }
    ASSERT_TRUE(rx(0).send(replies));
    for (int i = 0; i < kReplies; ++i) {
        ASSERT_EQ(window.next(), (Notification{0, EV_FREQUENCY, frequency(i)})) << "reply " << i;
    }
}

} // namespace usbpellor::testing

namespace usbpellor::testing {

// More announced blocks in one burst than the ring has slots: reply-ready is served before
// data-ready, so the ring fills with finished blocks not yet handed over. Each of them is
// handed over before its slot is read into again; none is dropped, each is numbered one
// more than the last, and the driver hears of every read (a flooding receiver sends on
// only as the program takes its blocks).
TEST_F(DataFlow, ABurstLongerThanTheRingLosesNoBlock) {
    constexpr uint32_t kBurst = 40;
    Response burst;
    for (uint32_t number = 0; number < kBurst; ++number) {
        burst.announce(0, numberedBlock(number));
    }
    ASSERT_TRUE(rx(0).send(burst));
    std::vector<Notification> data;
    while (data.size() < kBurst) {
        const auto next = window.next();
        ASSERT_TRUE(next.has_value()) << data.size() << " blocks handed over";
        ASSERT_EQ(next->event, EV_DATA);
        data.push_back(*next);
    }
    EXPECT_TRUE(rx(0).waitForDataReads(kBurst, kWait));
    for (size_t i = 0; i < data.size(); ++i) {
        if (i > 0) {
            EXPECT_EQ(data[i].blockNumber, data[i - 1].blockNumber + 1) << "block " << i;
        }
        // A slot holds the number of the last block read into it: 16, 32... later.
        const auto& slot = *reinterpret_cast<const plrm1::DataRingSlot*>(data[i].lParam);
        const uint32_t number = data[i].blockNumber;
        const uint32_t held = number + (data.back().blockNumber - number) / 16 * 16;
        EXPECT_EQ(slot.number.load(), held) << "block " << i;
    }
}

} // namespace usbpellor::testing
