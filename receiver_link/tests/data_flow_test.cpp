#include <gtest/gtest.h>
#include <set>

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
        initAndConnect(0b1);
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
    expectConnected(0);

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
        EXPECT_EQ(window.next(), (Notification{0, EV_FREQUENCY, frequency(i)}));
    }
}

} // namespace usbpellor::testing
