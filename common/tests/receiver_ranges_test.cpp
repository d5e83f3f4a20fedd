/*
 * Checks the range tables that reply records are judged by. Their names and ends are compared with
 * a hand-written list, each end is shown to be the limit itself, and firstFieldOutOfRange is shown
 * to report the earliest failing field by its index in the table.
 */
#include "common/receiver_ranges.h"

#include "common/receiver_message.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace {

using plrm1::FieldRange;
using plrm1::firstFieldOutOfRange;
using plrm1::kStateFields;
using plrm1::kStopScanFields;
using plrm1::ValueRange;

struct Ends {
    std::string_view name;
    int32_t min;
    int32_t max;
};

// What a receiver may report, field by field in field-number order.
const Ends kStateEnds[] = {
    {"Frequency", 1000000, 30000000},
    {"RegimDemod", 0, 99},
    {"BeatTone", -3000, 3000},
    {"Stlg", 0, 9999},
    {"Vtlg", 0, 9999},
    {"BandIF", 32, 12000},
    {"BandLF", 0, 2},
    {"Cmd9", 0, 1},
    {"ThrAGC", -20, 20},
    {"AGC", 0, 6},
    {"AttHF", 0, 45},
    {"AttIF", 0, 139},
    {"AmplLF", 0, 40},
    {"RefGen", 0, 3},
    {"Input", 0, 6},
    {"ShiftSB", 0, 4000},
    {"Squelch", 0, 1},
    {"SquelchThr", -9, 99},
    {"SquelchTime", 1, 50},
};

// The stop-scan record's fields, in the order of kStopScanFields.
const Ends kStopScanEnds[] = {
    {"Reason", 0, 1},    {"Level", 0, 99}, {"nNum", 0, 99},   {"Freq", 1000000, 30000000},
    {"Band", 32, 12000}, {"AttHF", 0, 45}, {"AttIF", 0, 139}, {"AttLF", 0, 40},
    {"Thr", 0, 99},
};

template <typename Record, std::size_t N, std::size_t M>
void expectEnds(const std::array<FieldRange<Record>, N>& fields, const Ends (&ends)[M]) {
    // A table of another length stops the check here, before the loop could index past the end of
    // either array.
    ASSERT_EQ(N, M);
    for (std::size_t i = 0; i < N; ++i) {
        EXPECT_EQ(fields[i].name, ends[i].name) << "field " << i;
        EXPECT_EQ(fields[i].range.min, ends[i].min) << ends[i].name;
        EXPECT_EQ(fields[i].range.max, ends[i].max) << ends[i].name;
    }
}

TEST(ReceiverRanges, RecordTablesHoldTheReportedRanges) {
    expectEnds(kStateFields, kStateEnds);
    expectEnds(kStopScanFields, kStopScanEnds);
}

TEST(ReceiverRanges, SingleValueRepliesHoldTheirRanges) {
    struct Case {
        std::string_view name;
        ValueRange range;
        int32_t min;
        int32_t max;
    };
    const Case cases[] = {
        {"frequency", plrm1::kFrequencyReplyRange, 1000000, 30000000},
        {"AGC level", plrm1::kAgcLevelReplyRange, -29, 120},
        {"distortion", plrm1::kDistortionReplyRange, 0, 999},
        {"decoder count", plrm1::kDecodCountRange, 0, 8},
        {"data block attenuation", plrm1::kDataAttIFRange, 0, 120},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.range.min, c.min) << c.name;
        EXPECT_EQ(c.range.max, c.max) << c.name;
    }
}

template <typename Record, std::size_t N>
Record recordAtEnds(const std::array<FieldRange<Record>, N>& fields, bool atMax) {
    Record record{};
    for (const FieldRange<Record>& field : fields) {
        record.*field.member = atMax ? field.range.max : field.range.min;
    }
    return record;
}

// Both ends of every field pass; one step beyond either end fails at that field.
template <typename Record, std::size_t N>
void expectEachEndIsTheLimit(const std::array<FieldRange<Record>, N>& fields) {
    for (const bool atMax : {false, true}) {
        const Record inRange = recordAtEnds(fields, atMax);
        EXPECT_EQ(firstFieldOutOfRange(inRange, fields), std::nullopt);
        for (std::size_t i = 0; i < N; ++i) {
            Record beyond = inRange;
            // Only field i is moved one step past its end, so reporting any other index would mean
            // the check looked at the wrong field or in the wrong order.
            beyond.*fields[i].member = atMax ? fields[i].range.max + 1 : fields[i].range.min - 1;
            EXPECT_EQ(firstFieldOutOfRange(beyond, fields), static_cast<int32_t>(i))
                << fields[i].name << (atMax ? " above max" : " below min");
        }
    }
}

TEST(ReceiverRanges, EachEndIsTheLimitOfItsField) {
    expectEachEndIsTheLimit(kStateFields);
    expectEachEndIsTheLimit(kStopScanFields);
}

TEST(ReceiverRanges, FirstFailingFieldInFieldOrderIsReported) {
    TPlrM1StopScan stop = recordAtEnds(kStopScanFields, false);
    // Thr, field 8, is one above its maximum of 99, and Band, field 4, is one below its minimum of
    // 32; 4 is expected because the earlier field in table order wins, whichever was written
    // first.
    stop.Thr = 100;
    stop.Band = 31;
    EXPECT_EQ(firstFieldOutOfRange(stop, kStopScanFields), 4);
}

// A state that reports a squelch time of 0 is not passed on; the error names field 18.
TEST(ReceiverRanges, StateWithSquelchTimeZeroBecomesTheError791060) {
    // All fields start at their maximum, so only SquelchTime falls outside: it is the last of the
    // 19 fields, and 0 is one below its minimum of 1.
    TPlrM1State state = recordAtEnds(kStateFields, true);
    state.SquelchTime = 0;
    const std::optional<int32_t> field = firstFieldOutOfRange(state, kStateFields);
    ASSERT_EQ(field, 18);
    // Packed as (12 << 16) + (18 << 8) + 20, the same value the message test expects for this
    // case.
    EXPECT_EQ(plrm1::packErrorLParam(EV_STATE, *field), 791060);
}

} // namespace
