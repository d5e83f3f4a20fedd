#include "receiver_link/reply_parser.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/receiver_codes.h"
#include "common/receiver_message.h"

namespace usbpellor {
namespace {

using Kind = ParsedReply::Kind;
using namespace std::string_literals;

// A reply as a receiver sends it: 0x02, the text (any bytes), 0x03, zeros.
Frame reply(std::string_view text) {
    Frame frame{};
    frame[0] = 0x02;
    std::memcpy(frame.data() + 1, text.data(), text.size());
    frame[1 + text.size()] = 0x03;
    return frame;
}

// The same bytes with no 0x03 anywhere: the rest of the frame is filled with 'x'.
Frame withoutEndMark(std::string_view text) {
    Frame frame;
    frame.fill('x');
    frame[0] = 0x02;
    std::memcpy(frame.data() + 1, text.data(), text.size());
    return frame;
}

const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::Ignored:
        return "Ignored";
    case Kind::Error:
        return "Error";
    case Kind::Frequency:
        return "Frequency";
    case Kind::Level:
        return "Level";
    case Kind::Announcement:
        return "Announcement";
    case Kind::DecodText:
        return "DecodText";
    case Kind::SelfTest:
        return "SelfTest";
    case Kind::State:
        return "State";
    case Kind::StopScan:
        return "StopScan";
    case Kind::Distortion:
        return "Distortion";
    }
    return "?";
}

// What a one-value reply must give: its kind and value, or EV_ERROR's lParam.
struct Expect {
    Kind kind;
    int32_t value = 0; // the value, or the EV_ERROR lParam when kind is Error
};

Expect ignored() {
    return {Kind::Ignored};
}
Expect errorLParam(int32_t lParam) {
    return {Kind::Error, lParam};
}

struct Row {
    std::string name;
    Frame frame;
    Expect expect;
};

void check(const Row& row) {
    const ParsedReply parsed = parseReply(row.frame);
    ASSERT_EQ(parsed.kind, row.expect.kind)
        << row.name << ": got " << kindName(parsed.kind) << " (value " << parsed.value << ", error "
        << parsed.errorEvent << "/" << parsed.errorField << ")";
    if (parsed.kind == Kind::Error) {
        EXPECT_EQ(plrm1::packErrorLParam(parsed.errorEvent, parsed.errorField), row.expect.value)
            << row.name;
    } else if (parsed.kind != Kind::Ignored) {
        EXPECT_EQ(parsed.value, row.expect.value) << row.name;
    }
}

// The EV_ERROR lParam values the workstation reads, as plain numbers.
constexpr int32_t kFrequencyError = 655380;
constexpr int32_t kLevelError = 720916;
constexpr int32_t kStateError0 = 786452; // + 256 * field
constexpr int32_t kAnnouncementError = 851988;
constexpr int32_t kDistortionError = 917524;
constexpr int32_t kDecodError = 983060;
constexpr int32_t kStopScanError0 = 1310740; // + 256 * field

TEST(ReplyParser, OneValueReplies) {
    const std::vector<Row> rows{
        // F: 8 digits, one unread character, 0x03 at 11.
        {"F golden", reply("F14250000x"), {Kind::Frequency, 14250000}},
        {"F unread character may be anything", reply("F142500000"), {Kind::Frequency, 14250000}},
        {"F lowest", reply("F01000000x"), {Kind::Frequency, 1000000}},
        {"F highest", reply("F30000000x"), {Kind::Frequency, 30000000}},
        {"F below", reply("F00999999x"), errorLParam(kFrequencyError)},
        {"F above", reply("F30000001x"), errorLParam(kFrequencyError)},
        {"F nine digits", reply("F142500000x"), ignored()},
        {"F one short", reply("F14250000"), ignored()},
        {"F one long", reply("F14250000xx"), ignored()},
        {"F without 0x03", withoutEndMark("F14250000x"), ignored()},
        // L: sign, 3 digits, one unread character, 0x03 at 7.
        {"L -29", reply("L-029x"), {Kind::Level, -29}},
        {"L -30", reply("L-030x"), errorLParam(kLevelError)},
        {"L 120", reply("L0120x"), {Kind::Level, 120}},
        {"L 121", reply("L0121x"), errorLParam(kLevelError)},
        {"L minus zero", reply("L-000x"), {Kind::Level, 0}},
        {"L any other sign is positive", reply("L+057x"), {Kind::Level, 57}},
        {"L blank sign is positive", reply("L 057x"), {Kind::Level, 57}},
        {"L one short", reply("L-029"), ignored()},
        {"L one long", reply("L-029xx"), ignored()},
        {"L without 0x03", withoutEndMark("L-029x"), ignored()},
        // T: 3 digits, one unread character, 0x03 at 6.
        {"T 999", reply("T999x"), {Kind::Distortion, 999}},
        {"T 0", reply("T000x"), {Kind::Distortion, 0}},
        {"T one short", reply("T999"), ignored()},
        {"T one long", reply("T9999x"), ignored()},
        {"T without 0x03", withoutEndMark("T999x"), ignored()},
        {"T below through an unvalidated digit", reply("T00/x"), errorLParam(kDistortionError)},
        // C: 3 digits; the length is not checked.
        {"C 120", reply("C120x"), {Kind::Announcement, 120}},
        {"C 0", reply("C000x"), {Kind::Announcement, 0}},
        {"C 121", reply("C121x"), errorLParam(kAnnouncementError)},
        {"C 125", reply("C125x"), errorLParam(kAnnouncementError)},
        {"C 139, which a state may report", reply("C139x"), errorLParam(kAnnouncementError)},
        {"C without the unread character", reply("C087"), {Kind::Announcement, 87}},
        {"C with more after it", reply("C087xyz"), {Kind::Announcement, 87}},
        {"C without 0x03", withoutEndMark("C087"), {Kind::Announcement, 87}},
        {"C with 0x03 inside its digits", reply("C1"), errorLParam(kAnnouncementError)},
    };
    for (const Row& row : rows) {
        check(row);
    }
}

TEST(ReplyParser, ErrorLParamsAreThoseOfTheIssue) {
    EXPECT_EQ(plrm1::packErrorLParam(EV_FREQUENCY, 0), kFrequencyError);
    EXPECT_EQ(plrm1::packErrorLParam(EV_AGC_LEVEL, 0), kLevelError);
    EXPECT_EQ(plrm1::packErrorLParam(EV_STATE, 18), 791060);
    EXPECT_EQ(plrm1::packErrorLParam(EV_STATE, 5), 787732);
    EXPECT_EQ(plrm1::packErrorLParam(EV_DATA, 0), kAnnouncementError);
    EXPECT_EQ(plrm1::packErrorLParam(EV_DISTORTION, 0), kDistortionError);
    EXPECT_EQ(plrm1::packErrorLParam(EV_DECOD, 0), kDecodError);
    EXPECT_EQ(plrm1::packErrorLParam(EV_STOP_SCAN, 3), kStopScanError0 + 3 * 256);
}

TEST(ReplyParser, ByteZeroIsNotRead) {
    for (const uint8_t first : {uint8_t{0x00}, uint8_t{0x03}, uint8_t{'F'}, uint8_t{0xFF}}) {
        Frame frame = reply("F14250000x");
        frame[0] = first;
        const ParsedReply parsed = parseReply(frame);
        EXPECT_EQ(parsed.kind, Kind::Frequency) << int{first};
        EXPECT_EQ(parsed.value, 14250000);
    }
}

TEST(ReplyParser, UnknownLettersAreIgnored) {
    for (const std::string& text : {"P123x"s, "f14250000x"s, "l-029x"s, "s0"s, "a"s, "Y0"s,
                                    "\xC4"
                                    "3ABC"s,
                                    "\x00"
                                    "3"s}) {
        EXPECT_EQ(parseReply(reply(text)).kind, Kind::Ignored) << text;
    }
    Frame frame{};
    EXPECT_EQ(parseReply(frame).kind, Kind::Ignored) << "all zeros";
    frame[1] = 0x03;
    EXPECT_EQ(parseReply(frame).kind, Kind::Ignored) << "0x03 as the letter";
    frame.fill(0xFF);
    EXPECT_EQ(parseReply(frame).kind, Kind::Ignored) << "all 0xFF";
}

// Digits count c - '0' without validation, in 64 bits: no undefined behaviour and one
// value for every byte (run under UndefinedBehaviorSanitizer).
TEST(ReplyParser, NonDigitBytesGiveADeterministicValue) {
    const std::vector<Row> rows{
        // 8 bytes 0xFF: 207 * 11111111 = 2299999977, beyond 32 bits.
        {"F of 0xFF", reply("F\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFFx"), errorLParam(kFrequencyError)},
        // ':' counts 10: 0 + 10 * 10^6.
        {"F with a colon", reply("F0:000000x"), {Kind::Frequency, 10000000}},
        {"L of 0xFF", reply("L-\xFF\xFF\xFFx"), errorLParam(kLevelError)},
        // -1 * 100 - 1 * 10 + 0 = -110
        {"L of slashes", reply("L0//0x"), errorLParam(kLevelError)},
        {"L of NULs", reply("L0\x00\x00\x00x"s), errorLParam(kLevelError)},
        {"T of 0xFF", reply("T\xFF\xFF\xFFx"), errorLParam(kDistortionError)},
        {"C of 0xFF", reply("C\xFF\xFF\xFF"), errorLParam(kAnnouncementError)},
        {"C of 0x80", reply("C\x80\x80\x80"), errorLParam(kAnnouncementError)},
        {"C landing in range", reply("C0:0"), {Kind::Announcement, 100}},
        {"D count 0xFF",
         reply("D\xFF"
               "ABC"),
         errorLParam(kDecodError)},
        {"D count slash", reply("D/ABC"), errorLParam(kDecodError)},
    };
    for (const Row& row : rows) {
        check(row);
    }
    // The same frame twice gives the same answer.
    Frame noise;
    for (size_t i = 0; i < noise.size(); ++i) {
        noise[i] = static_cast<uint8_t>(0x80 + i);
    }
    for (const char letter : {'F', 'L', 'T', 'C', 'D', 'O', 'S', 'A'}) {
        noise[1] = static_cast<uint8_t>(letter);
        const ParsedReply a = parseReply(noise);
        const ParsedReply b = parseReply(noise);
        EXPECT_EQ(a.kind, b.kind) << letter;
        EXPECT_EQ(a.value, b.value) << letter;
    }
}

// ------------------------------------------------------------------------------------
// The decoder text D

TEST(ReplyParser, DecodTextCopiesUpToCountCharacters) {
    struct DRow {
        std::string name;
        Frame frame;
        int32_t count;
        std::string data; // Data's first bytes; the rest of the 16 are zero
    };
    const std::vector<DRow> rows{
        {"count 3 of more", reply("D3ABCDEF"), 3, "ABC"},
        {"count 0", reply("D0ABC"), 0, ""},
        {"count 8", reply("D8CQ CQ DE"), 8, "CQ CQ DE"},
        {"count 8 of more", reply("D8CQ CQ DE R3XYZ"), 8, "CQ CQ DE"},
        {"code page 1251 bytes as sent", reply("D2\xC2\xCD"), 2, "\xC2\xCD"},
        // A zero byte ends the copy early; Count stays what was sent.
        {"NUL early", reply("D3A\0C"s), 3, "A"},
        {"NUL first", reply("D5\0BCDE"s), 5, ""},
        // The copy stops at a zero byte only: 0x03 is a character like any other.
        {"count beyond the characters", reply("D5AB"), 5, "AB\x03"},
        {"without 0x03", withoutEndMark("D3ABC"), 3, "ABC"},
    };
    for (const DRow& row : rows) {
        const ParsedReply parsed = parseReply(row.frame);
        ASSERT_EQ(parsed.kind, Kind::DecodText) << row.name << ": " << kindName(parsed.kind);
        EXPECT_EQ(parsed.decod.Count, row.count) << row.name;
        std::array<char, 16> data{};
        std::memcpy(data.data(), row.data.data(), row.data.size());
        for (size_t i = 0; i < data.size(); ++i) {
            EXPECT_EQ(parsed.decod.Data[i], data[i]) << row.name << " byte " << i;
        }
    }
    check({"count 9", reply("D9ABCDEFGHI"), errorLParam(kDecodError)});
}

// ------------------------------------------------------------------------------------
// The self-test text O

TEST(ReplyParser, SelfTestCopiesBytesTwoToSixtyThreeAndANul) {
    // With a NUL: the reader's text ends there; the rest of the copy is what followed.
    {
        const Frame frame = reply("OSELF TEST OK\0"s);
        const ParsedReply parsed = parseReply(frame);
        ASSERT_EQ(parsed.kind, Kind::SelfTest);
        EXPECT_STREQ(parsed.selfTest.data(), "SELF TEST OK");
        for (size_t i = 0; i < 62; ++i) {
            EXPECT_EQ(static_cast<uint8_t>(parsed.selfTest[i]), frame[2 + i]) << i;
        }
        EXPECT_EQ(parsed.selfTest[62], '\0');
    }
    // Without a NUL the text runs on to 0x03 and what follows it up to the first zero.
    {
        const ParsedReply parsed = parseReply(reply("OABC"));
        ASSERT_EQ(parsed.kind, Kind::SelfTest);
        EXPECT_STREQ(parsed.selfTest.data(), "ABC\x03");
    }
    // 62 bytes without any zero or 0x03: all of them, then the NUL.
    {
        Frame frame;
        frame[0] = 0x02;
        frame[1] = 'O';
        for (size_t i = 2; i < frame.size(); ++i) {
            frame[i] = static_cast<uint8_t>('A' + i % 26);
        }
        const ParsedReply parsed = parseReply(frame);
        ASSERT_EQ(parsed.kind, Kind::SelfTest);
        EXPECT_EQ(std::strlen(parsed.selfTest.data()), 62u);
        EXPECT_EQ(std::memcmp(parsed.selfTest.data(), frame.data() + 2, 62), 0);
        EXPECT_EQ(parsed.selfTest[62], '\0');
    }
    // 62 bytes of 0xFF ('я' in code page 1251): a byte, not an end of text.
    {
        Frame frame;
        frame.fill(0xFF);
        frame[1] = 'O';
        const ParsedReply parsed = parseReply(frame);
        ASSERT_EQ(parsed.kind, Kind::SelfTest);
        EXPECT_EQ(std::strlen(parsed.selfTest.data()), 62u);
    }
    // The simulator's longest text: 60 characters, NUL, 0x03.
    {
        const ParsedReply parsed = parseReply(reply("O" + std::string(60, 'x') + '\0'));
        ASSERT_EQ(parsed.kind, Kind::SelfTest);
        EXPECT_EQ(std::string(parsed.selfTest.data()), std::string(60, 'x'));
    }
}

// ------------------------------------------------------------------------------------
// The state S and the stop scan A, with the test's own layouts

struct FieldAt {
    size_t at;    // the sign of a signed field, else the first digit
    size_t width; // digits
    bool isSigned;
    int32_t min; // what the workstation accepts
    int32_t max;
};

const std::array<FieldAt, 19> kStateAt{{
    {2, 8, false, 1000000, 30000000}, // Frequency
    {10, 2, false, 0, 99},            // RegimDemod
    {12, 4, true, -3000, 3000},       // BeatTone
    {17, 4, false, 0, 9999},          // Stlg
    {21, 4, false, 0, 9999},          // Vtlg
    {25, 5, false, 32, 12000},        // BandIF
    {30, 1, false, 0, 2},             // BandLF
    {31, 1, false, 0, 1},             // Cmd9
    {32, 2, true, -20, 20},           // ThrAGC
    {35, 1, false, 0, 6},             // AGC
    {36, 2, false, 0, 45},            // AttHF
    {38, 3, false, 0, 139},           // AttIF
    {41, 2, false, 0, 40},            // AmplLF
    {43, 1, false, 0, 3},             // RefGen
    {44, 1, false, 0, 6},             // Input
    {46, 4, false, 0, 4000},          // ShiftSB
    {50, 1, false, 0, 1},             // Squelch
    {51, 2, true, -9, 99},            // SquelchThr
    {54, 2, false, 1, 50},            // SquelchTime
}};

const std::array<FieldAt, 9> kStopScanAt{{
    {2, 1, false, 0, 1},              // Reason
    {3, 2, false, 0, 99},             // Level
    {5, 2, false, 0, 99},             // nNum
    {7, 8, false, 1000000, 30000000}, // Freq
    {15, 5, false, 32, 12000},        // Band
    {20, 2, false, 0, 45},            // AttHF
    {22, 3, false, 0, 139},           // AttIF
    {25, 2, false, 0, 40},            // AttLF
    {27, 2, false, 0, 99},            // Thr
}};

// Writes a value into a field as a receiver would, except that a value beyond the
// digits is written with unvalidated characters: -1 in an unsigned field is "0/"
// ('/' counts -1), 100 in two digits is ":0" (':' counts 10).
void writeField(Frame& frame, const FieldAt& field, int32_t value) {
    size_t at = field.at;
    int64_t v = value;
    if (field.isSigned) {
        frame[at++] = v < 0 ? '-' : '0';
        v = v < 0 ? -v : v;
    }
    int64_t scale = 1;
    for (size_t i = 1; i < field.width; ++i) {
        scale *= 10;
    }
    if (v < 0) {
        for (size_t i = 0; i + 1 < field.width; ++i) {
            frame[at + i] = '0';
        }
        frame[at + field.width - 1] = static_cast<uint8_t>('0' + v);
        return;
    }
    frame[at] = static_cast<uint8_t>('0' + v / scale);
    v %= scale;
    for (size_t i = field.width - 1; i >= 1; --i) {
        frame[at + i] = static_cast<uint8_t>('0' + v % 10);
        v /= 10;
    }
}

const std::string kStateText = "S1425000093-0150123456780310020-054451203936027501-09500";
const TPlrM1State kStateValues{14250000, 93,  -150, 1234, 5678, 3100, 2, 0,  -5, 4,
                               45,       120, 39,   3,    6,    2750, 1, -9, 50};
const std::string kStopScanText = "A1570314250000031001211920300";
const TPlrM1StopScan kStopScanValues{1, 57, 3, 14250000, 3100, 12, 119, 20, 30};

template <typename Record>
auto valuesOf(const Record& record) {
    return std::bit_cast<std::array<int32_t, sizeof(Record) / 4>>(record);
}

TEST(ReplyParser, StateGolden) {
    const Frame frame = reply(kStateText);
    ASSERT_EQ(frame[57], 0x03);
    ASSERT_EQ(frame[45], '0');
    ASSERT_EQ(frame[56], '0');
    const ParsedReply parsed = parseReply(frame);
    ASSERT_EQ(parsed.kind, Kind::State) << kindName(parsed.kind) << " " << parsed.errorField;
    EXPECT_EQ(valuesOf(parsed.state), valuesOf(kStateValues));
    // The test's own layout reads the golden frame the same way.
    Frame rewritten = frame;
    for (size_t f = 0; f < kStateAt.size(); ++f) {
        writeField(rewritten, kStateAt[f], valuesOf(kStateValues)[f]);
    }
    EXPECT_EQ(rewritten, frame);
}

TEST(ReplyParser, StopScanGolden) {
    const Frame frame = reply(kStopScanText);
    ASSERT_EQ(frame[30], 0x03);
    const ParsedReply parsed = parseReply(frame);
    ASSERT_EQ(parsed.kind, Kind::StopScan) << kindName(parsed.kind) << " " << parsed.errorField;
    EXPECT_EQ(valuesOf(parsed.stopScan), valuesOf(kStopScanValues));
    Frame rewritten = frame;
    for (size_t f = 0; f < kStopScanAt.size(); ++f) {
        writeField(rewritten, kStopScanAt[f], valuesOf(kStopScanValues)[f]);
    }
    EXPECT_EQ(rewritten, frame);
}

// Every field at both ends is taken; one beyond either end is EV_ERROR with that
// field's number, and the golden values of every other field are unchanged.
template <typename Record, size_t N>
void fieldBoundaries(const std::string& golden, const std::array<FieldAt, N>& fields, Kind good,
                     int32_t errorBase, Record ParsedReply::*out) {
    for (size_t f = 0; f < N; ++f) {
        for (const int32_t end : {fields[f].min, fields[f].max}) {
            Frame frame = reply(golden);
            writeField(frame, fields[f], end);
            const ParsedReply parsed = parseReply(frame);
            ASSERT_EQ(parsed.kind, good) << "field " << f << " at " << end << ": "
                                         << kindName(parsed.kind) << " " << parsed.errorField;
            EXPECT_EQ(valuesOf(parsed.*out)[f], end) << "field " << f;
        }
        for (const int32_t beyond : {fields[f].min - 1, fields[f].max + 1}) {
            Frame frame = reply(golden);
            writeField(frame, fields[f], beyond);
            const ParsedReply parsed = parseReply(frame);
            ASSERT_EQ(parsed.kind, Kind::Error) << "field " << f << " at " << beyond;
            EXPECT_EQ(plrm1::packErrorLParam(parsed.errorEvent, parsed.errorField),
                      errorBase + 256 * static_cast<int32_t>(f))
                << "field " << f << " at " << beyond;
        }
    }
}

TEST(ReplyParser, StateFieldBoundaries) {
    fieldBoundaries(kStateText, kStateAt, Kind::State, kStateError0, &ParsedReply::state);
}

TEST(ReplyParser, StopScanFieldBoundaries) {
    fieldBoundaries(kStopScanText, kStopScanAt, Kind::StopScan, kStopScanError0,
                    &ParsedReply::stopScan);
}

TEST(ReplyParser, TheFirstFailingFieldIsReported) {
    Frame frame = reply(kStateText);
    writeField(frame, kStateAt[18], 0); // SquelchTime 0: 791060
    check({"SquelchTime 0", frame, errorLParam(791060)});
    writeField(frame, kStateAt[5], 31); // BandIF 31: 787732, before SquelchTime
    check({"BandIF 31", frame, errorLParam(787732)});
    writeField(frame, kStateAt[0], 0);
    check({"Frequency 0", frame, errorLParam(kStateError0)});

    Frame stop = reply(kStopScanText);
    writeField(stop, kStopScanAt[8], 100);
    writeField(stop, kStopScanAt[4], 31);
    check({"Band before Thr", stop, errorLParam(kStopScanError0 + 4 * 256)});
}

TEST(ReplyParser, StateAndStopScanOfAnotherLengthAreIgnored) {
    const std::vector<Row> rows{
        {"S one short", reply(kStateText.substr(0, kStateText.size() - 1)), ignored()},
        {"S one long", reply(kStateText + "0"), ignored()},
        {"S without 0x03", withoutEndMark(kStateText), ignored()},
        {"S with an early 0x03", reply(kStateText.substr(0, 20)), ignored()},
        {"A one short", reply(kStopScanText.substr(0, kStopScanText.size() - 1)), ignored()},
        {"A one long", reply(kStopScanText + "0"), ignored()},
        {"A without 0x03", withoutEndMark(kStopScanText), ignored()},
    };
    for (const Row& row : rows) {
        check(row);
    }
    // The unread characters are not read.
    Frame frame = reply(kStateText);
    frame[45] = 0xFF;
    frame[56] = '-';
    EXPECT_EQ(parseReply(frame).kind, Kind::State);
    Frame stop = reply(kStopScanText);
    stop[29] = 0x00;
    EXPECT_EQ(parseReply(stop).kind, Kind::StopScan);
}

TEST(ReplyParser, NonDigitsInTheStateStayDeterministic) {
    Frame frame = reply(kStateText);
    for (size_t i = 2; i <= 9; ++i) {
        frame[i] = 0xFF; // Frequency 2299999977
    }
    check({"S Frequency of 0xFF", frame, errorLParam(kStateError0)});
    frame = reply(kStateText);
    frame[30] = 0x80; // BandLF 80
    check({"S BandLF 0x80", frame, errorLParam(kStateError0 + 6 * 256)});
}

// Every record and text of a reply that is not posted stays zero.
TEST(ReplyParser, AReplyFillsOnlyItsOwnPart) {
    const ParsedReply f = parseReply(reply("F14250000x"));
    EXPECT_EQ(valuesOf(f.state), valuesOf(TPlrM1State{}));
    EXPECT_EQ(valuesOf(f.stopScan), valuesOf(TPlrM1StopScan{}));
    EXPECT_EQ(f.decod.Count, 0);
    EXPECT_EQ(f.selfTest[0], '\0');
    const ParsedReply error = parseReply(reply("D9ABCDEFGHI"));
    EXPECT_EQ(error.decod.Count, 0);
    EXPECT_EQ(error.decod.Data[0], 0);
}

} // namespace
} // namespace usbpellor
