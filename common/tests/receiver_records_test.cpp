/*
 * Pins the byte layout of every record that crosses between the library and the program, covering
 * field offsets and total sizes. It also reads a data block from raw little-endian bytes to show
 * that the samples follow the attenuation with no gap.
 */
#include "common/receiver_records.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace {

// One checked placement: a label for the failure message, the offset or size the compiler gave,
// and the one required.
struct Placement {
    std::string_view what;
    std::size_t actual;
    std::size_t expected;
};

// Stringizes the record and field into the label, so a failure names the place, for example
// TPlrM1State.AGC.
#define AT(record, field, expected)                                                                \
    { #record "." #field, offsetof(record, field), expected }
#define SIZE(record, expected)                                                                     \
    { "sizeof " #record, sizeof(record), expected }

// Where each field lies in the bytes that cross between the library and the program.
const Placement kLayout[] = {
    SIZE(TIQ, 4),
    AT(TIQ, Re, 0),
    AT(TIQ, Im, 2),

    SIZE(TPlrM1Data, 4100),
    AT(TPlrM1Data, AttIF, 0),
    AT(TPlrM1Data, Data, 4),
    AT(TPlrM1Data, Data[1023].Im, 4098),

    SIZE(TPlrM1State, 76),
    AT(TPlrM1State, Frequency, 0),
    AT(TPlrM1State, RegimDemod, 4),
    AT(TPlrM1State, BeatTone, 8),
    AT(TPlrM1State, Stlg, 12),
    AT(TPlrM1State, Vtlg, 16),
    AT(TPlrM1State, BandIF, 20),
    AT(TPlrM1State, BandLF, 24),
    AT(TPlrM1State, Cmd9, 28),
    AT(TPlrM1State, ThrAGC, 32),
    AT(TPlrM1State, AGC, 36),
    AT(TPlrM1State, AttHF, 40),
    AT(TPlrM1State, AttIF, 44),
    AT(TPlrM1State, AmplLF, 48),
    AT(TPlrM1State, RefGen, 52),
    AT(TPlrM1State, Input, 56),
    AT(TPlrM1State, ShiftSB, 60),
    AT(TPlrM1State, Squelch, 64),
    AT(TPlrM1State, SquelchThr, 68),
    AT(TPlrM1State, SquelchTime, 72),

    SIZE(TPlrM1StopScan, 36),
    AT(TPlrM1StopScan, Reason, 0),
    AT(TPlrM1StopScan, Level, 4),
    AT(TPlrM1StopScan, nNum, 8),
    AT(TPlrM1StopScan, Freq, 12),
    AT(TPlrM1StopScan, Band, 16),
    AT(TPlrM1StopScan, AttHF, 20),
    AT(TPlrM1StopScan, AttIF, 24),
    AT(TPlrM1StopScan, AttLF, 28),
    AT(TPlrM1StopScan, Thr, 32),

    SIZE(TDecodData, 20),
    AT(TDecodData, Count, 0),
    AT(TDecodData, Data, 4),

    SIZE(TRpuInitParam, 12),
    AT(TRpuInitParam, Wnd, 0),
    AT(TRpuInitParam, MsgId, 4),
    AT(TRpuInitParam, WantedMask, 8),

    SIZE(TRpuMasks, 12),
    AT(TRpuMasks, WantedMask, 0),
    AT(TRpuMasks, ConnectedMask, 4),
    AT(TRpuMasks, OpenFailedMask, 8),

    SIZE(TScanChannel, 32),
    AT(TScanChannel, nIndex, 0),
    AT(TScanChannel, Freq, 4),
    AT(TScanChannel, Band, 8),
    AT(TScanChannel, AttHF, 12),
    AT(TScanChannel, AmplIF, 16),
    AT(TScanChannel, AmplLF, 20),
    AT(TScanChannel, TimeStop, 24),
    AT(TScanChannel, ThrFind, 28),

    SIZE(TScan_Range, 20),
    AT(TScan_Range, FreqB, 0),
    AT(TScan_Range, FreqE, 4),
    AT(TScan_Range, Step, 8),
    AT(TScan_Range, TimeStop, 12),
    AT(TScan_Range, ThrFind, 16),

    SIZE(TScanStartParam, 20),
    AT(TScanStartParam, By, 0),
    AT(TScanStartParam, Down, 4),
    AT(TScanStartParam, Find, 8),
    AT(TScanStartParam, ChanB, 12),
    AT(TScanStartParam, ChanE, 16),

    SIZE(TDecodParams, 28),
    AT(TDecodParams, Regim, 0),
    AT(TDecodParams, SizeSign, 4),
    AT(TDecodParams, TypeWork, 8),
    AT(TDecodParams, Code, 12),
    AT(TDecodParams, Control, 16),
    AT(TDecodParams, InPC, 20),
    AT(TDecodParams, Alphabet, 24),
};

#undef AT
#undef SIZE

TEST(ReceiverRecords, FieldsLieWhereBothSidesExpectThem) {
    for (const Placement& placement : kLayout) {
        // Each entry is checked on its own, so one misplaced field reports itself without hiding
        // the others.
        EXPECT_EQ(placement.actual, placement.expected) << placement.what;
    }
}

// A data block is read from the driver straight into its ring slot: the bytes are
// the receiver's, little-endian, with nothing between the attenuation and the samples.
TEST(ReceiverRecords, DataBlockReadsTheDriversBytesAsTheyCome) {
    // Zero-filled, so every sample not written below reads as 0, as the check on Data[1] expects.
    std::array<unsigned char, sizeof(TPlrM1Data)> bytes{};
    const unsigned char attIF[] = {0x78, 0x00, 0x00, 0x00};
    const unsigned char firstSample[] = {0x01, 0x02, 0xFE, 0xFF};
    const unsigned char lastSample[] = {0xFF, 0x7F, 0x00, 0x80};
    std::memcpy(bytes.data(), attIF, 4);
    std::memcpy(bytes.data() + 4, firstSample, 4);
    // Offset 4096 = 4 + 1023 * 4, the start of the last of the 1024 samples.
    std::memcpy(bytes.data() + 4096, lastSample, 4);

    TPlrM1Data block;
    // All 4100 bytes go over unchanged, with no conversion of any field.
    std::memcpy(&block, bytes.data(), bytes.size());

    EXPECT_EQ(block.AttIF, 120);
    // 0x01 then 0x02, read little-endian, give 0x0201; 0xFE then 0xFF give 0xFFFE, which is -2 as
    // a signed 16-bit value.
    EXPECT_EQ(block.Data[0].Re, 0x0201);
    EXPECT_EQ(block.Data[0].Im, -2);
    EXPECT_EQ(block.Data[1].Re, 0);
    // 0xFF, 0x7F give 32767 and 0x00, 0x80 give -32768, the two ends of the signed 16-bit range.
    EXPECT_EQ(block.Data[1023].Re, 32767);
    EXPECT_EQ(block.Data[1023].Im, -32768);
}

} // namespace
