#include "receiver_link/testing/record_watch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using usbpellor::testing::RecordWatch;

// A library's ring of `slots` records: record n goes into slot n % slots and is
// posted at once; the window dispatches `lag` records behind the posts.
struct Ring {
    explicit Ring(size_t slots) : slots(slots) {}

    void run(RecordWatch& watch, uint64_t records, uint64_t lag) {
        for (uint64_t n = 0; n < records + lag; ++n) {
            if (n < records) {
                values[n % slots] = n;
                posted = n + 1;
            }
            if (n >= lag) {
                watch.onDispatch(n - lag, &values[(n - lag) % slots]);
            }
        }
    }

    // Posts the next record and dispatches it at once.
    void step(RecordWatch& watch) {
        const uint64_t n = posted;
        values[n % slots] = n;
        posted = n + 1;
        watch.onDispatch(n, &values[n % slots]);
    }

    std::optional<const void*> probe(uint64_t index, bool wait) {
        if (index >= posted && wait && writtenAhead) {
            // The record whose block was being read is posted now.
            posted = index + 1;
            writtenAhead = false;
        }
        if (index >= posted) {
            return std::nullopt;
        }
        return &values[index % slots];
    }

    size_t slots;
    std::array<uint64_t, 16> values{};
    uint64_t posted = 0;
    bool writtenAhead = false;
};

RecordWatch watchOf(Ring& ring) {
    return RecordWatch("record", sizeof(uint64_t),
                       [&ring](uint64_t index, bool wait) { return ring.probe(index, wait); });
}

TEST(RecordWatch, ARingOfSixteenKeepsEveryRecordFifteenMoreMessages) {
    Ring ring(16);
    RecordWatch watch = watchOf(ring);
    ring.run(watch, 100, 0);
    EXPECT_TRUE(watch.faults().empty()) << watch.faults().front();
    EXPECT_EQ(watch.compared(), 85u);
    EXPECT_EQ(watch.refilled(), 0u);
}

TEST(RecordWatch, ARingThatComesBackToASlotTooEarlyIsCaught) {
    Ring ring(15);
    RecordWatch watch = watchOf(ring);
    ring.run(watch, 40, 0);
    ASSERT_FALSE(watch.faults().empty());
    EXPECT_EQ(watch.faults().front(), "record 15 came at the address of the record 15 before it");
}

TEST(RecordWatch, AWriteIntoAHandedOverRecordIsCaught) {
    Ring ring(16);
    RecordWatch watch = watchOf(ring);
    while (ring.posted < 20) {
        ring.step(watch);
    }
    ring.values[10] = 999; // record 10, nine messages after it was handed over
    while (ring.posted < 30) {
        ring.step(watch);
    }
    ASSERT_EQ(watch.faults().size(), 1u);
    EXPECT_EQ(watch.faults().front(), "record 10 changed while only 15 more had been handed over");
}

TEST(RecordWatch, ARefillUnderWayWhenTheWindowLooksIsNoFault) {
    Ring ring(16);
    RecordWatch watch = watchOf(ring);
    while (ring.posted < 19) {
        ring.step(watch);
    }
    // Record 19 is posted, and record 20's block already lands in the slot of
    // record 4, which the window looks at while it dispatches record 19.
    ring.values[19 % 16] = 19;
    ring.posted = 20;
    ring.values[20 % 16] = 20;
    ring.writtenAhead = true;
    watch.onDispatch(19, &ring.values[19 % 16]);
    EXPECT_TRUE(watch.faults().empty()) << watch.faults().front();
    EXPECT_EQ(watch.refilled(), 1u);
}

TEST(RecordWatch, AWindowThatLagsSixteenBehindIsNotBlamedOnTheLibrary) {
    Ring ring(16);
    RecordWatch watch = watchOf(ring);
    ring.run(watch, 100, 16);
    EXPECT_TRUE(watch.faults().empty()) << watch.faults().front();
    EXPECT_GT(watch.refilled(), 0u);
}

} // namespace
