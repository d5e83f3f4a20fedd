/*
 * Tests the receiver model's scanner through command frames: Q stores list entries, V sets a
 * frequency range, W starts a scan and f continues it. Each test reads the tuning order back from
 * the F replies and the stop from the A reply. The band has two stations, so whether a step stops
 * depends on the station's level against the entry's or the range's threshold.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "driver/sim/tests/model_fixture.h"

namespace plnsim {
namespace {

using namespace std::chrono_literals;

// A quiet band with one strong station at 7.05 MHz and a weak one at 7.02 MHz.
class ScanningTest : public test::ModelTest {
protected:
    ScanningTest() : ModelTest({{7050000, 60, ""}, {7020000, 20, ""}}) {}

    void sendChannel(int index, int freq, int band, int attHf, int amplIf, int amplLf, int timeStop,
                     int threshold) {
        char frame[40];
        // Widths 2, 8, 5, 2, 3, 2, 4, 2 after the Q, so entry 0 becomes
        // "Q0007000000024001203520020030", 29 characters, which fits the buffer with its NUL.
        std::snprintf(frame, sizeof frame, "Q%02d%08d%05d%02d%03d%02d%04d%02d", index, freq, band,
                      attHf, amplIf, amplLf, timeStop, threshold);
        send(frame);
    }

    // List entries 0 to 3 at 7.00, 7.02, 7.05 and 7.08 MHz, 200 ms each, threshold 30.
    void storeList() {
        sendChannel(0, 7000000, 2400, 12, 35, 20, 200, 30);
        sendChannel(1, 7020000, 2400, 12, 35, 20, 200, 30);
        sendChannel(2, 7050000, 3000, 15, 30, 20, 200, 30);
        sendChannel(3, 7080000, 2400, 12, 35, 20, 200, 30);
    }

    static std::vector<int32_t> frequencies(const std::vector<Output>& outputs) {
        std::vector<int32_t> tuned;
        for (const auto& f : repliesOf(outputs, 'F')) {
            // Each F reply must hold a full eight-digit frequency before its value is taken.
            EXPECT_EQ(test::replyLength(f.message.payload), 8u);
            tuned.push_back(test::readNumber(f.message.payload, 2, 8));
        }
        return tuned;
    }
};

TEST_F(ScanningTest, ListScanStopsOnTheStrongStationWithItsFields) {
    storeList();
    send("W0000301"); // list, entries 0 to 3, up, find
    const auto outputs = runFor(2s);
    // The 20 dB station at 7.02 MHz is below the threshold of 30 and is passed; the 60 dB one at
    // 7.05 MHz stops the scan.
    EXPECT_EQ(frequencies(outputs), (std::vector<int32_t>{7000000, 7020000, 7050000}));
    const auto stops = repliesOf(outputs, 'A');
    ASSERT_EQ(stops.size(), 1u);
    // Widths 1, 2, 2, 8, 5, 2, 3, 2, 2: reason 1, 45, entry 02, 07050000, then entry 2's 03000,
    // 15, 030, 20 and threshold 30, and the unread character.
    EXPECT_EQ(text(stops[0]), expected("A1450207050000030001503020300"));
    const auto stop = test::readStopScan(stops[0].message.payload);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->Reason, 1);
    EXPECT_EQ(stop->nNum, 2);
    EXPECT_EQ(stop->Freq, 7050000);
    // The steps came a dwell apart, the stop with the step that found it.
    const auto tuned = repliesOf(outputs, 'F');
    EXPECT_EQ(tuned[1].at - tuned[0].at, 200ms);
    EXPECT_EQ(tuned[2].at - tuned[1].at, 200ms);
    EXPECT_EQ(stops[0].at, tuned[2].at);
    // The entry's own settings are the receiver's now.
    EXPECT_EQ(model->settings().state.BandIF, 3000);
    EXPECT_EQ(model->settings().state.AttHF, 15);
    EXPECT_EQ(model->settings().state.AttIF, 30);
    EXPECT_EQ(model->settings().state.AmplLF, 20);
    EXPECT_FALSE(model->scanner().active());
}

TEST_F(ScanningTest, ContinueGoesOnFromTheStopUpOrDown) {
    storeList();
    send("W0000301");
    runFor(2s);
    send("f0");
    // f0 goes on upward from entry 2: 7.08 MHz now, then 7.00 MHz a dwell later after wrapping
    // past the list's end.
    EXPECT_EQ(frequencies(runFor(250ms)), (std::vector<int32_t>{7080000, 7000000}));
    send("Z");
    EXPECT_TRUE(runFor(2s).empty()) << "Z pauses without a reply";
    send("f1");
    // f1 goes down from 7.00 MHz, wrapping to 7.08 and then 7.05.
    EXPECT_EQ(frequencies(runFor(250ms)), (std::vector<int32_t>{7080000, 7050000}));
}

TEST_F(ScanningTest, WithoutFindTheScanNeverStops) {
    storeList();
    send("W0000300");
    const auto outputs = runFor(8s + 100ms);
    const auto tuned = frequencies(outputs);
    // 41 tunings: one at the start and one every 200 ms through 8.0 s, cycling the four entries.
    ASSERT_EQ(tuned.size(), 41u);
    for (size_t i = 0; i < tuned.size(); ++i) {
        EXPECT_EQ(tuned[i], (std::vector<int32_t>{7000000, 7020000, 7050000, 7080000})[i % 4]);
    }
    EXPECT_TRUE(repliesOf(outputs, 'A').empty());
}

TEST_F(ScanningTest, ListScanDownTakesOnlyTheStoredEntriesBetweenItsEnds) {
    storeList();
    send("W0019910"); // entries 1 to 99, down, no find
    // Only entries 1 to 3 are stored within 1 to 99, so the scan goes down 7.08, 7.05, 7.02 and
    // round again; 700 ms holds four steps.
    EXPECT_EQ(frequencies(runFor(700ms)),
              (std::vector<int32_t>{7080000, 7050000, 7020000, 7080000}));
}

TEST_F(ScanningTest, RangeScanStepsDownFromItsEndAndStopsOnAFind) {
    send("V070100000706000000010000005030"); // 7.01 to 7.06 MHz, 10 kHz, 50 ms, threshold 30
    send("W1000011");
    const auto outputs = runFor(1s);
    EXPECT_EQ(frequencies(outputs), (std::vector<int32_t>{7060000, 7050000}));
    const auto stops = repliesOf(outputs, 'A');
    ASSERT_EQ(stops.size(), 1u);
    const auto stop = test::readStopScan(stops[0].message.payload);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->Freq, 7050000);
    // A range scan reports entry 0, the receiver's current band and the station's 60 dB as the
    // level.
    EXPECT_EQ(stop->nNum, 0);
    EXPECT_EQ(stop->Level, 60);
    EXPECT_EQ(stop->Band, model->settings().state.BandIF);
    EXPECT_EQ(stop->Thr, 30);
}

TEST_F(ScanningTest, AThresholdAboveTheWeakStationPassesIt) {
    send("V070100000703000000010000005030");
    send("W1000001");
    const auto tuned = frequencies(runFor(1s));
    ASSERT_GE(tuned.size(), 6u);
    // Going up from 7.01 MHz, the 20 dB station at 7.02 is below 30, so the scan passes it and
    // wraps from 7.03 back to 7.01.
    EXPECT_EQ((std::vector<int32_t>(tuned.begin(), tuned.begin() + 4)),
              (std::vector<int32_t>{7010000, 7020000, 7030000, 7010000}));
}

TEST_F(ScanningTest, NothingToScanStartsNothing) {
    send("W0000301");                        // no list entries
    send("W1000001");                        // no range
    send("V070600000701000000010000005030"); // a range that runs backwards
    send("W1000001");
    send("f0"); // nothing to continue
    EXPECT_TRUE(runFor(2s).empty());
    // started() stays false, so none of these W or f commands began a scan.
    EXPECT_FALSE(model->scanner().started());
}

} // namespace
} // namespace plnsim
