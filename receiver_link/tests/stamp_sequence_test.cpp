/*
 * Feeds scripted events into a StampSequence one at a time, in order, and checks what it reports.
 * A gap in block stamps is accepted after a connect, or when drops stand for the missing stamps.
 * Lost, doubled, reordered or stale stamps must each give exactly one fault, and only the start of
 * its text is matched.
 */
#include "receiver_link/testing/stamp_sequence.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using usbpellor::testing::StampSequence;

// 'c' marks an EV_CONNECT 1, 'd' a block dropped as overtaken; numbers are block stamps.
StampSequence replay(std::initializer_list<long> events) {
    StampSequence sequence;
    for (const long event : events) {
        // Stamps are never negative here, so -1 and -2 can mark the connect and drop events.
        if (event == -1) {
            sequence.onConnected();
        } else if (event == -2) {
            sequence.onDropped();
        } else {
            sequence.onBlock(static_cast<uint32_t>(event));
        }
    }
    return sequence;
}

constexpr long c = -1;
constexpr long d = -2;

TEST(StampSequence, GapsOnlyWhereAConnectionEndedOrBlocksWereDroppedAsOvertaken) {
    // Eight blocks (0,1,2,7,8,11,12,13); the two drops stand for 9 and 10; three spans hold data;
    // the last span holds 12 and 13.
    const StampSequence sequence = replay({c, 0, 1, 2, c, 7, 8, d, d, 11, c, 12, 13});
    EXPECT_TRUE(sequence.faults().empty()) << sequence.faults().front();
    EXPECT_EQ(sequence.blocks(), 8u);
    EXPECT_EQ(sequence.dropped(), 2u);
    EXPECT_EQ(sequence.spansWithData(), 3u);
    EXPECT_EQ(sequence.blocksInThisSpan(), 2u);
}

TEST(StampSequence, LostDoubledReorderedAndStaleBlocksAreFaults) {
    struct Case {
        std::initializer_list<long> events;
        const char* fault;
    };
    const Case cases[] = {
        {{c, 0, 1, 3}, "lost 1 before 3"},
        // A drop excuses only the block it stands for.
        {{c, 0, 1, d, 4}, "lost 2 before 4"},
        {{c, 0, 1, d, d, 3}, "lost 1 before 3"},
        {{c, 0, d, 2, 4}, "lost 1 before 4"},
        {{c, 0, 1, 1}, "doubled 1"},
        {{c, 0, 1, 2, 1}, "reordered or stale 1"},
        // A slot of the old connection handed over again after the reconnect.
        {{c, 4, 5, c, 5}, "doubled 5"},
        {{c, 4, 5, c, 3}, "reordered or stale 3"},
    };
    for (const Case& test : cases) {
        const StampSequence sequence = replay(test.events);
        ASSERT_EQ(sequence.faults().size(), 1u) << test.fault;
        // Matching a prefix lets the fault text carry further detail after it.
        EXPECT_TRUE(sequence.faults()[0].starts_with(test.fault)) << sequence.faults()[0];
    }
}

} // namespace
