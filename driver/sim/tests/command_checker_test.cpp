/*
 * Tests the command checker against the library's table of command layouts. It checks the end-mark
 * index of each layout and that the receiver's accepted range covers both what the library sends
 * and what the state can report. It also checks values beyond what the library sends, field
 * parsing of well-formed frames, and the verdict and blamed byte index for malformed ones.
 */
#include "driver/sim/command_checker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/sim/tests/frames.h"

namespace plnsim {
namespace {

using test::commandFrame;
using test::Frame;

// Where 0x03 stands in each command frame the library writes.
TEST(CommandLayouts, EndMarkSitsRightAfterTheLastField) {
    // Each pair is a letter and the index of the end mark in its frame. For example, "F14250000"
    // has the start mark at 0, the letter at 1, eight digits at 2 through 9, and the end mark at
    // 10.
    const std::vector<std::pair<char, size_t>> endMarks{
        {'F', 10}, {'E', 4},  {'L', 7}, {'T', 6}, {'G', 6}, {'H', 7}, {'R', 3}, {'S', 3}, {'X', 5},
        {'J', 3},  {'B', 4},  {'C', 5}, {'D', 4}, {'U', 3}, {'I', 3}, {'Y', 3}, {'r', 3}, {'e', 6},
        {'o', 6},  {'i', 3},  {'v', 5}, {'w', 4}, {'s', 3}, {'d', 3}, {'K', 7}, {'M', 7}, {'N', 6},
        {'Q', 30}, {'V', 32}, {'W', 9}, {'Z', 2}, {'f', 3}, {'O', 9}, {'z', 3}, {'!', 3},
    };
    // A layout added to the library table without a row here fails this count.
    EXPECT_EQ(plrm1::kCommandFrames.size(), endMarks.size());
    for (const auto& [letter, endMark] : endMarks) {
        const CommandFrameLayout* layout = plrm1::findCommandFrameByLetter(letter);
        ASSERT_NE(layout, nullptr) << letter;
        EXPECT_EQ(layout->endMarkIndex(), endMark) << letter;
    }
}

// The receiver takes every value the library sends, and more: whatever its state
// may report for the same setting.
TEST(CommandChecker, TakesEveryValueTheLibrarySends) {
    for (const CommandFrameLayout& layout : plrm1::kCommandFrames) {
        const auto accepted = receiverAccepts(layout);
        // A layout with no checked range must get no range from receiverAccepts.
        if (!layout.accepted.checked) {
            EXPECT_FALSE(accepted) << layout.name;
            continue;
        }
        ASSERT_TRUE(accepted) << layout.name;
        // Each range the library sends must lie inside the receiver's: its minimum no lower, its
        // maximum no higher.
        for (size_t i = 0; i < layout.accepted.rangeCount; ++i) {
            EXPECT_LE(accepted->min, layout.accepted.ranges[i].min) << layout.name;
            EXPECT_GE(accepted->max, layout.accepted.ranges[i].max) << layout.name;
        }
        // A negative stateField means the command has no state field to compare.
        if (layout.stateField >= 0) {
            const auto reported = plrm1::kStateFields[static_cast<size_t>(layout.stateField)];
            EXPECT_LE(accepted->min, reported.range.min) << layout.name;
            EXPECT_GE(accepted->max, reported.range.max) << layout.name;
        }
    }
}

TEST(CommandChecker, IsMoreLenientThanTheLibraryWhereTheStateIs) {
    // Each must be accepted by the checker.
    const std::vector<std::string> lenient{"E50", "E99", "B44", "K00050", "N0099", "w00", "!7"};
    for (const auto& text : lenient) {
        EXPECT_EQ(checkCommandFrame(commandFrame(text)).verdict, FrameVerdict::Accepted) << text;
    }
}

struct Accepted {
    std::string text;
    std::vector<int32_t> values;
};

TEST(CommandChecker, ReadsTheFieldsOfWellFormedFrames) {
    // Signed fields carry "-" in the first digit place, so "L-0150" reads -150 and "L-0000" reads
    // 0. Multi-field frames split into fixed widths, so "W1031201" reads as 1, 03, 12, 0 and 1.
    const std::vector<Accepted> cases{
        {"F14250000", {14250000}},
        {"L-0150", {-150}},
        {"L-0000", {0}},
        {"L00800", {800}},
        {"X005", {5}},
        {"X-20", {-20}},
        {"v-09", {-9}},
        {"C139", {139}},
        {"H12000", {12000}},
        {"w00", {0}},
        {"Y0", {0}},
        {"Z", {}},
        {"W1031201", {1, 3, 12, 0, 1}},
        {"Q0723456789031001204503050025", {7, 23456789, 3100, 12, 45, 3, 500, 25}},
        {"V070000000710000000005000010030", {7000000, 7100000, 5000, 100, 30}},
        {"O1234567", {1, 2, 3, 4, 5, 6, 7}},
        {"!9", {9}},
    };
    for (const auto& c : cases) {
        const FrameCheck check = checkCommandFrame(commandFrame(c.text));
        ASSERT_EQ(check.verdict, FrameVerdict::Accepted) << c.text;
        EXPECT_EQ(check.command.letter, c.text[0]);
        ASSERT_EQ(check.command.valueCount, c.values.size()) << c.text;
        for (size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_EQ(check.command.values[i], c.values[i]) << c.text << " field " << i;
        }
    }
}

struct Rejected {
    std::string name;
    Frame frame;
    FrameVerdict verdict;
    size_t faultIndex;
};

// Works on a copy and overwrites one byte.
Frame withByte(Frame frame, size_t index, uint8_t value) {
    frame[index] = value;
    return frame;
}

TEST(CommandChecker, NamesWhatIsWrongWithAMalformedFrame) {
    // faultIndex is the byte the checker blames. In "F1425000" the seven digits end at 8, so index
    // 9, where a digit is expected, holds the end mark and gives BadCharacter at 9. In
    // "F142500000" a digit sits at 10, where the end mark belongs, giving NoEndMark at 10.
    // Out-of-range values blame index 2, the first digit of the field.
    const std::vector<Rejected> cases{
        {"start mark missing", withByte(commandFrame("F14250000"), 0, 'F'),
         FrameVerdict::NoStartMark, 0},
        {"unknown letter", commandFrame("P0"), FrameVerdict::UnknownLetter, 1},
        {"reply letter A is no command", commandFrame("A1"), FrameVerdict::UnknownLetter, 1},
        {"letter case matters", commandFrame("y0"), FrameVerdict::UnknownLetter, 1},
        {"letter in a digit", commandFrame("F1425O000"), FrameVerdict::BadCharacter, 6},
        {"plus is no sign", commandFrame("L+0150"), FrameVerdict::BadCharacter, 2},
        {"space as a digit", commandFrame("C 12"), FrameVerdict::BadCharacter, 2},
        {"one digit short", commandFrame("F1425000"), FrameVerdict::BadCharacter, 9},
        {"one digit long", commandFrame("F142500000"), FrameVerdict::NoEndMark, 10},
        {"no end mark at all", withByte(commandFrame("Y0"), 3, 0), FrameVerdict::NoEndMark, 3},
        {"unread character of a reply", commandFrame("F142500000"), FrameVerdict::NoEndMark, 10},
        {"byte after the end mark", withByte(commandFrame("Y0"), 40, '1'), FrameVerdict::DirtyTail,
         40},
        {"last byte set", withByte(commandFrame("Z"), 63, 0x03), FrameVerdict::DirtyTail, 63},
        {"frequency below the band", commandFrame("F00999999"), FrameVerdict::OutOfRange, 2},
        {"frequency above the band", commandFrame("F30000001"), FrameVerdict::OutOfRange, 2},
        {"IF band below 32 Hz", commandFrame("H00031"), FrameVerdict::OutOfRange, 2},
        {"attenuation above 139", commandFrame("C140"), FrameVerdict::OutOfRange, 2},
        {"Start 3", commandFrame("s3"), FrameVerdict::OutOfRange, 2},
        {"state request with 1", commandFrame("Y1"), FrameVerdict::OutOfRange, 2},
        {"AGC 7", commandFrame("J7"), FrameVerdict::OutOfRange, 2},
        {"beat tone beyond 3000", commandFrame("L03001"), FrameVerdict::OutOfRange, 2},
    };
    for (const auto& c : cases) {
        const FrameCheck check = checkCommandFrame(c.frame);
        EXPECT_EQ(check.verdict, c.verdict) << c.name << ": got " << verdictName(check.verdict);
        EXPECT_EQ(check.faultIndex, c.faultIndex) << c.name;
    }
}

} // namespace
} // namespace plnsim
