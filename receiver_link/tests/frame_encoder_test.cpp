/*
 * Tests encodeCommandFrame and isFrameCommand one rule at a time. A golden table holds the exact
 * text of each command, and each row is encoded into a buffer prefilled with 0xAA so stray writes
 * show. The text is then compared with framedText, which is 0x02, the text, 0x03 and zeros up to
 * byte 63. Range tables check the ends each value-checked command accepts, and refusals must
 * answer OutOfRange with the buffer untouched. Further tests cover null and unaligned parameters
 * and which codes count as frame commands.
 */
#include "receiver_link/frame_encoder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/receiver_codes.h"
#include "common/receiver_records.h"
#include "common/testing/frame_text.h"

namespace usbpellor {
namespace {

// A command frame: 0x02, the text, 0x03, zeros to byte 63.
const auto expected = plrm1::test::framedText;
using plrm1::test::printable;

// What the parameter points to: nothing, one value, or a record's values.
struct Param {
    // Null is the default, so none() yields a Param whose pointer() returns nullptr.
    enum class Kind { Null, Values } kind = Kind::Null;
    std::vector<int32_t> values;

    // Points into values, so the pointer is valid only as long as this Param, and the golden table
    // keeps every Param alive for the whole run.
    const void* pointer() const { return kind == Kind::Null ? nullptr : values.data(); }
};

Param none() {
    return {};
}
// One int32 value, for the commands that read a single number.
Param value(int32_t v) {
    return {Param::Kind::Values, {v}};
}
// Copies a record's bytes into int32 values, one per field of the records used here, so pointer()
// hands the encoder the same layout the record itself has.
template <typename Record>
Param record(const Record& r) {
    std::vector<int32_t> values(sizeof(Record) / sizeof(int32_t));
    std::memcpy(values.data(), &r, sizeof(Record));
    return {Param::Kind::Values, values};
}

// One expected encoding: the command code, what its parameter points to, and the text that must
// appear between 0x02 and 0x03.
struct Golden {
    int32_t code;
    Param param;
    std::string text; // between 0x02 and 0x03
};

// Its digits are taken from 2147483648, so a two-digit field holds 48, a four-digit one 3648 and
// an eight-digit one 47483648, as in the record rows below.
constexpr int32_t kMin = INT32_MIN; // its magnitude 2147483648 does not fit 32 bits
constexpr int32_t kMax = INT32_MAX;

// Every frame command, the frames a receiver is known to take, the
// ends of the ranges and the sign rule ("-" for 0 and below), and INT32_MIN in every
// unchecked command.
const std::vector<Golden> kGolden{
    {RpuCommand::Frequency, value(14250000), "F14250000"},
    {RpuCommand::Frequency, value(1000000), "F01000000"},
    {RpuCommand::Frequency, value(30000000), "F30000000"},
    {RpuCommand::RegimDemod, value(93), "E93"},
    {RpuCommand::RegimDemod, value(5), "E05"},
    {RpuCommand::RegimDemod, value(0), "E00"},
    {RpuCommand::BeatTone, value(-150), "L-0150"},
    {RpuCommand::BeatTone, value(0), "L-0000"},
    {RpuCommand::BeatTone, value(800), "L00800"},
    {RpuCommand::BeatTone, value(1), "L00001"},
    {RpuCommand::BeatTone, value(-3000), "L-3000"},
    {RpuCommand::BeatTone, value(3000), "L03000"},
    {RpuCommand::Stlg, value(1234), "T1234"},
    {RpuCommand::Stlg, value(0), "T0000"},
    {RpuCommand::Vtlg, value(9999), "G9999"},
    {RpuCommand::Vtlg, value(56), "G0056"},
    {RpuCommand::BandIF, value(3100), "H03100"},
    {RpuCommand::BandIF, value(32), "H00032"},
    {RpuCommand::BandIF, value(12000), "H12000"},
    {RpuCommand::BandLF, value(2), "R2"},
    {RpuCommand::Cmd9, value(1), "S1"},
    {RpuCommand::ThrAGC, value(5), "X005"},
    {RpuCommand::ThrAGC, value(-20), "X-20"},
    {RpuCommand::ThrAGC, value(0), "X-00"},
    {RpuCommand::ThrAGC, value(20), "X020"},
    {RpuCommand::AGC, value(4), "J4"},
    {RpuCommand::AGC, value(6), "J6"},
    {RpuCommand::AttHF, value(45), "B45"},
    {RpuCommand::AttHF, value(3), "B03"},
    {RpuCommand::AttIF, value(139), "C139"},
    {RpuCommand::AttIF, value(7), "C007"},
    {RpuCommand::AmplLF, value(39), "D39"},
    {RpuCommand::RefGen, value(3), "U3"},
    {RpuCommand::Input, value(6), "I6"},
    {RpuCommand::GetStateRpu, none(), "Y0"},
    {RpuCommand::GetStateRpu, value(5), "Y0"},
    {RpuCommand::Cmd18, none(), "r0"},
    {RpuCommand::ShiftSB, value(2750), "e2750"},
    {RpuCommand::ShiftSB, value(4000), "e4000"},
    {RpuCommand::Cmd20, value(10), "o0010"},
    {RpuCommand::Cmd20, value(5000), "o5000"},
    {RpuCommand::Squelch, value(1), "i1"},
    {RpuCommand::SquelchThr, value(-9), "v-09"},
    {RpuCommand::SquelchThr, value(99), "v099"},
    {RpuCommand::SquelchThr, value(0), "v-00"},
    {RpuCommand::SquelchTime, value(0), "w00"},
    {RpuCommand::SquelchTime, value(50), "w50"},
    {RpuCommand::Start, value(0), "s0"},
    {RpuCommand::Start, value(1), "s1"},
    {RpuCommand::Start, value(2), "s2"},
    {RpuCommand::Cmd25, none(), "d0"},
    {RpuCommand::Cmd26, value(0), "K00000"},
    {RpuCommand::Cmd26, value(100), "K00100"},
    {RpuCommand::Cmd26, value(11000), "K11000"},
    {RpuCommand::Cmd27, value(5500), "M05500"},
    {RpuCommand::Cmd28, value(0), "N0000"},
    {RpuCommand::Cmd28, value(4000), "N4000"},
    // Freq 123456789 sends its lowest eight digits, 23456789, in bytes 4-11.
    {RpuCommand::AddScanChannel, record(TScanChannel{7, 123456789, 3100, 12, 45, 3, 500, 25}),
     "Q07"
     "23456789"
     "03100"
     "12"
     "045"
     "03"
     "0500"
     "25"},
    // No field is signed: -7 in two digits is 07.
    {RpuCommand::AddScanChannel, record(TScanChannel{-7, -14250000, 0, 99, 999, 99, 9999, 99}),
     "Q07"
     "14250000"
     "00000"
     "99"
     "999"
     "99"
     "9999"
     "99"},
    {RpuCommand::AddScanChannel,
     record(TScanChannel{kMin, kMin, kMin, kMin, kMin, kMin, kMin, kMin}),
     "Q48"
     "47483648"
     "83648"
     "48"
     "648"
     "48"
     "3648"
     "48"},
    {RpuCommand::AddScanRange, record(TScan_Range{7000000, 7100000, 5000, 100, 30}),
     "V07000000"
     "07100000"
     "00005000"
     "0100"
     "30"},
    {RpuCommand::AddScanRange, record(TScan_Range{kMin, kMax, kMin, kMax, kMin}),
     "V47483648"
     "47483647"
     "47483648"
     "3647"
     "48"},
    // ChanB and ChanE go out before Down and Find.
    {RpuCommand::StartScanning, record(TScanStartParam{1, 0, 1, 3, 12}), "W1031201"},
    {RpuCommand::StartScanning, record(TScanStartParam{kMin, 2, 3, 45, 67}), "W8456723"},
    {RpuCommand::StartScanning, record(TScanStartParam{kMin, kMin, kMin, kMin, kMin}), "W8484888"},
    {RpuCommand::StopScanning, none(), "Z"},
    {RpuCommand::StopScanning, value(5), "Z"},
    {RpuCommand::ContinueScanning, value(0), "f0"},
    {RpuCommand::ContinueScanning, value(1), "f1"},
    {RpuCommand::DecodParams, record(TDecodParams{1, 2, 3, 4, 5, 6, 7}), "O1234567"},
    {RpuCommand::DecodParams, record(TDecodParams{kMin, 12, -3, 0, 9, kMax, 5}), "O8230975"},
    {RpuCommand::DecodParams, record(TDecodParams{kMin, kMin, kMin, kMin, kMin, kMin, kMin}),
     "O8888888"},
    {RpuCommand::CWSignalConditioner, value(3), "z3"},
    {RpuCommand::Cmd37, value(9), "!9"},
    {RpuCommand::Cmd37, value(0), "!0"},
    {RpuCommand::Cmd37, value(-5), "!5"},
    {RpuCommand::Cmd37, value(123), "!3"},
    {RpuCommand::Cmd37, value(kMin), "!8"},
    {RpuCommand::Cmd37, value(kMax), "!7"},
};

// Several rows show the sign rule in action. BeatTone -150 becomes "L-0150", 0 becomes "L-0000"
// because zero also takes "-", and 800 becomes "L00800" with a zero in the sign place. ThrAGC 0
// gives "X-00" the same way.
TEST(FrameEncoder, WritesTheExactFrameOfEveryCommand) {
    for (const Golden& g : kGolden) {
        Frame frame;
        frame.fill(0xAA); // the encoder clears what it does not write
        // ASSERT ends the test at the first row that is refused, since the comparison after it
        // would mean nothing.
        ASSERT_EQ(encodeCommandFrame(g.code, g.param.pointer(), frame), EncodeOutcome::Encoded)
            << "command " << g.code << " -> " << g.text;
        EXPECT_EQ(printable(frame), printable(expected(g.text))) << "command " << g.code;
    }
}

// Every code from 2 to 37 except RpuOnOff must have at least one golden row, so a frame command
// added to the encoder without a row fails here.
TEST(FrameEncoder, GoldenTableCoversEveryFrameCommand) {
    for (int32_t code = 2; code <= 37; ++code) {
        if (code == RpuCommand::RpuOnOff) {
            continue;
        }
        bool covered = false;
        for (const Golden& g : kGolden) {
            covered = covered || g.code == code;
        }
        EXPECT_TRUE(covered) << "no golden frame for command " << code;
    }
}

// Whole frames, byte by byte.
TEST(FrameEncoder, FrequencyFrameIsTenCharactersBetweenTheMarksAndFiftyThreeZeros) {
    // The head is 11 bytes: 0x02, F, eight digits and 0x03. The rest of the 64-byte frame, 53
    // bytes, must be zero.
    Frame frame;
    const int32_t hz = 14250000;
    ASSERT_EQ(encodeCommandFrame(RpuCommand::Frequency, &hz, frame), EncodeOutcome::Encoded);
    const uint8_t head[] = {0x02, 'F', '1', '4', '2', '5', '0', '0', '0', '0', 0x03};
    for (size_t i = 0; i < sizeof head; ++i) {
        EXPECT_EQ(frame[i], head[i]) << "byte " << i;
    }
    for (size_t i = sizeof head; i < frame.size(); ++i) {
        EXPECT_EQ(frame[i], 0) << "byte " << i;
    }
    EXPECT_EQ(frame.size() - sizeof head, 53u);
}

// StopScanning carries no value, so it is encoded with a null parameter.
TEST(FrameEncoder, StopScanningIsTheLetterBetweenTheMarks) {
    Frame frame;
    ASSERT_EQ(encodeCommandFrame(RpuCommand::StopScanning, nullptr, frame), EncodeOutcome::Encoded);
    EXPECT_EQ(frame[0], 0x02);
    EXPECT_EQ(frame[1], 'Z');
    EXPECT_EQ(frame[2], 0x03);
    for (size_t i = 3; i < frame.size(); ++i) {
        EXPECT_EQ(frame[i], 0);
    }
}

// The frequency field holds eight digits, so 123456789 keeps only 23456789.
TEST(FrameEncoder, ScanChannelFrequencyLosesItsNinthDigit) {
    Frame frame;
    const TScanChannel channel{7, 123456789, 3100, 12, 45, 3, 500, 25};
    ASSERT_EQ(encodeCommandFrame(RpuCommand::AddScanChannel, &channel, frame),
              EncodeOutcome::Encoded);
    // Bytes 0 to 3 are 0x02, Q and the two channel digits, so the frequency starts at byte 4.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(frame.data()) + 4, 8), "23456789");
    // The text is 29 characters (1+2+8+5+2+3+2+4+2) in bytes 1 to 29, so the end mark falls on
    // byte 30.
    EXPECT_EQ(frame[30], 0x03);
}

// ------------------------------------------------------------------------------------
// The range gate

struct Range {
    // The lowest and highest value a checked command accepts.
    int32_t code;
    int32_t min;
    int32_t max;
};

// The accepted values of every checked command, ends only.
const std::vector<Range> kRanges{
    {RpuCommand::Frequency, 1000000, 30000000},
    {RpuCommand::RegimDemod, 0, 99},
    {RpuCommand::BeatTone, -3000, 3000},
    {RpuCommand::Stlg, 0, 9999},
    {RpuCommand::Vtlg, 0, 9999},
    {RpuCommand::BandIF, 32, 12000},
    {RpuCommand::BandLF, 0, 2},
    {RpuCommand::Cmd9, 0, 1},
    {RpuCommand::ThrAGC, -20, 20},
    {RpuCommand::AGC, 0, 6},
    {RpuCommand::AttHF, 0, 45},
    {RpuCommand::AttIF, 0, 139},
    {RpuCommand::AmplLF, 0, 40},
    {RpuCommand::RefGen, 0, 3},
    {RpuCommand::Input, 0, 6},
    {RpuCommand::ShiftSB, 0, 4000},
    {RpuCommand::Cmd20, 10, 5000},
    {RpuCommand::Squelch, 0, 1},
    {RpuCommand::SquelchThr, -9, 99},
    {RpuCommand::SquelchTime, 0, 50},
    {RpuCommand::Start, 0, 2},
    {RpuCommand::Cmd26, 0, 11000},
    {RpuCommand::Cmd27, 0, 5500},
    {RpuCommand::Cmd28, 0, 4000},
    {RpuCommand::ContinueScanning, 0, 1},
    {RpuCommand::CWSignalConditioner, 0, 3},
};

// Out of range answers 20 and changes nothing, the frame buffer included.
void expectRefused(int32_t code, int32_t v) {
    // The 0xAA fill shows whether a refused command wrote even one byte.
    Frame frame;
    frame.fill(0xAA);
    EXPECT_EQ(encodeCommandFrame(code, &v, frame), EncodeOutcome::OutOfRange)
        << "command " << code << " value " << v;
    for (const uint8_t byte : frame) {
        // ASSERT stops at the first written byte instead of reporting all 64.
        ASSERT_EQ(byte, 0xAA) << "command " << code << " value " << v << " wrote the frame";
    }
}

// Checks only the outcome and the start mark; the exact text is checked by the golden table.
void expectSent(int32_t code, int32_t v) {
    Frame frame{};
    EXPECT_EQ(encodeCommandFrame(code, &v, frame), EncodeOutcome::Encoded)
        << "command " << code << " value " << v;
    EXPECT_EQ(frame[0], 0x02);
}

// For each range the values one beyond either end are refused, and so are both int32 extremes. No
// minimum here is INT32_MIN and no maximum is INT32_MAX, so min - 1 and max + 1 do not overflow.
TEST(RangeGate, EveryCheckedCommandTakesItsEndsAndRefusesOneBeyond) {
    for (const Range& r : kRanges) {
        expectRefused(r.code, r.min - 1);
        expectSent(r.code, r.min);
        expectSent(r.code, r.max);
        expectRefused(r.code, r.max + 1);
        expectRefused(r.code, kMin);
        expectRefused(r.code, kMax);
    }
}

// The sampled values put gaps between 40 and 90 and between 93 and 99, so the single 0 to 99 range
// in kRanges covers only the outer ends.
TEST(RangeGate, RegimDemodTakesItsThreeRangesOnly) {
    for (const int32_t v : {0, 40, 90, 93, 99}) {
        expectSent(RpuCommand::RegimDemod, v);
    }
    for (const int32_t v : {-1, 41, 50, 89, 94, 98, 100}) {
        expectRefused(RpuCommand::RegimDemod, v);
    }
}

// 48 is a multiple of three but above 45, and 44 and 46 lie inside the range without being
// multiples, so each is refused for a different reason.
TEST(RangeGate, AttHFTakesMultiplesOfThreeOnly) {
    for (const int32_t v : {0, 3, 12, 42, 45}) {
        expectSent(RpuCommand::AttHF, v);
    }
    for (const int32_t v : {-3, 1, 2, 44, 46, 48}) {
        expectRefused(RpuCommand::AttHF, v);
    }
}

// Both commands take 0 alone and then a range starting at 100, so the values from 1 to 99 are
// refused.
TEST(RangeGate, Cmd26AndCmd28TakeZeroOrTheirRange) {
    for (const int32_t v : {0, 100, 11000}) {
        expectSent(RpuCommand::Cmd26, v);
    }
    for (const int32_t v : {-1, 1, 50, 99, 11001}) {
        expectRefused(RpuCommand::Cmd26, v);
    }
    for (const int32_t v : {0, 100, 4000}) {
        expectSent(RpuCommand::Cmd28, v);
    }
    for (const int32_t v : {-1, 1, 99, 4001}) {
        expectRefused(RpuCommand::Cmd28, v);
    }
}

// Cmd20 refuses 9 and 5001 around its ends of 10 and 5000, and AGC refuses 9 because its top is 6.
TEST(RangeGate, SpecialValuesOfTheIssue) {
    expectRefused(RpuCommand::Cmd20, 9);
    expectSent(RpuCommand::Cmd20, 10);
    expectSent(RpuCommand::Cmd20, 5000);
    expectRefused(RpuCommand::Cmd20, 5001);
    expectSent(RpuCommand::SquelchTime, 0); // the state reports 1 to 50, the command takes 0
    expectRefused(RpuCommand::AGC, 9);
}

// Cmd37 and the four record commands take any value; the golden table shows they keep only the low
// digits that fit each field. One frame is reused for every call because only the outcome is
// checked.
TEST(RangeGate, UncheckedCommandsTakeAnyValue) {
    for (const int32_t v : {kMin, -1, 0, 10, kMax}) {
        expectSent(RpuCommand::Cmd37, v);
        const TScanChannel channel{v, v, v, v, v, v, v, v};
        const TScan_Range range{v, v, v, v, v};
        const TScanStartParam start{v, v, v, v, v};
        const TDecodParams decod{v, v, v, v, v, v, v};
        Frame frame{};
        EXPECT_EQ(encodeCommandFrame(RpuCommand::AddScanChannel, &channel, frame),
                  EncodeOutcome::Encoded);
        EXPECT_EQ(encodeCommandFrame(RpuCommand::AddScanRange, &range, frame),
                  EncodeOutcome::Encoded);
        EXPECT_EQ(encodeCommandFrame(RpuCommand::StartScanning, &start, frame),
                  EncodeOutcome::Encoded);
        EXPECT_EQ(encodeCommandFrame(RpuCommand::DecodParams, &decod, frame),
                  EncodeOutcome::Encoded);
    }
}

// ------------------------------------------------------------------------------------
// Null parameters

TEST(NullParameter, EveryCommandThatReadsItAnswersOutOfRangeAndWritesNothing) {
    // The skipped codes are 34 and the four commands that take no value. Every remaining command
    // reads its parameter, so a null one must be refused and leave the fill in place.
    for (int32_t code = 2; code <= 37; ++code) {
        if (!isFrameCommand(code) || code == RpuCommand::GetStateRpu || code == RpuCommand::Cmd18 ||
            code == RpuCommand::Cmd25 || code == RpuCommand::StopScanning) {
            continue;
        }
        Frame frame;
        frame.fill(0xAA);
        EXPECT_EQ(encodeCommandFrame(code, nullptr, frame), EncodeOutcome::OutOfRange)
            << "command " << code;
        for (const uint8_t byte : frame) {
            ASSERT_EQ(byte, 0xAA) << "command " << code;
        }
    }
}

TEST(NullParameter, CommandsWithoutAValueNeverReadThePointer) {
    // Reading through this address would fault; these commands must not touch it.
    const void* unreadable = reinterpret_cast<const void*>(uintptr_t{1});
    const std::vector<std::pair<int32_t, std::string>> cases{
        {RpuCommand::GetStateRpu, "Y0"},
        {RpuCommand::Cmd18, "r0"},
        {RpuCommand::Cmd25, "d0"},
        {RpuCommand::StopScanning, "Z"},
    };
    // Each command is tried with null and with the unreadable address, and both must give the same
    // frame.
    for (const auto& [code, text] : cases) {
        for (const void* param : {static_cast<const void*>(nullptr), unreadable}) {
            Frame frame{};
            ASSERT_EQ(encodeCommandFrame(code, param, frame), EncodeOutcome::Encoded) << code;
            EXPECT_EQ(printable(frame), printable(expected(text)));
        }
    }
}

TEST(FrameEncoder, ReadsAnUnalignedParameter) {
    // The buffer is int32-aligned, so bytes + 1 is one byte off. The record must still encode
    // exactly as its golden row "W1031201" does.
    alignas(int32_t) uint8_t bytes[1 + sizeof(TScanStartParam)] = {};
    const TScanStartParam start{1, 0, 1, 3, 12};
    std::memcpy(bytes + 1, &start, sizeof start);
    Frame frame{};
    ASSERT_EQ(encodeCommandFrame(RpuCommand::StartScanning, bytes + 1, frame),
              EncodeOutcome::Encoded);
    EXPECT_EQ(printable(frame), printable(expected("W1031201")));
}

// ------------------------------------------------------------------------------------
// Which codes are frame commands

TEST(FrameEncoder, FrameCommandsAreTwoToThirtySevenButThirtyFour) {
    // Codes 2 to 37 are all frame commands except RpuOnOff (34).
    for (int32_t code = 2; code <= 37; ++code) {
        EXPECT_EQ(isFrameCommand(code), code != RpuCommand::RpuOnOff) << code;
    }
    // None of these codes, 34 among them, is a frame command. Encoding one answers OutOfRange and
    // leaves byte 0 at 0xAA.
    for (const int32_t code : {INT32_MIN, -5, -1, 0, 1, 34, 38, 40, 136, 137, 138, 139, 1000}) {
        EXPECT_FALSE(isFrameCommand(code)) << code;
        const int32_t v = 0;
        Frame frame;
        frame.fill(0xAA);
        EXPECT_EQ(encodeCommandFrame(code, &v, frame), EncodeOutcome::OutOfRange) << code;
        EXPECT_EQ(frame[0], 0xAA) << code;
    }
}

} // namespace
} // namespace usbpellor
