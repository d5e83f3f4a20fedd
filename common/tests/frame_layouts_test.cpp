/*
 * Checks the command frame table against a list written out by hand: each command's code, letter,
 * field widths, parameter kind, matching state field and end-mark position. Further tests pin the
 * order in which record commands send their values, samples of the accepted values, and the reply
 * frames' field offsets and lengths.
 */
#include "common/command_frames.h"
#include "common/reply_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plrm1::CommandParam;

// One expected command frame; widths runs the fields together, one digit each, so "28523242" is
// eight unsigned fields of 2, 8, 5, 2, 3, 2, 4 and 2 digits, and "+4" is a sign followed by four
// digits.
struct Layout {
    int32_t code;
    char letter;
    std::string widths; // per field in frame order: digits, '+' before a signed one
    CommandParam param;
    int stateField; // the TPlrM1State field that reports the same setting, or -1
};

// Every frame command: its letter, its fields and the state field it sets.
const std::vector<Layout> kLayouts{
    {2, 'F', "8", CommandParam::Value, 0},          {3, 'E', "2", CommandParam::Value, 1},
    {4, 'L', "+4", CommandParam::Value, 2},         {5, 'T', "4", CommandParam::Value, 3},
    {6, 'G', "4", CommandParam::Value, 4},          {7, 'H', "5", CommandParam::Value, 5},
    {8, 'R', "1", CommandParam::Value, 6},          {9, 'S', "1", CommandParam::Value, 7},
    {10, 'X', "+2", CommandParam::Value, 8},        {11, 'J', "1", CommandParam::Value, 9},
    {12, 'B', "2", CommandParam::Value, 10},        {13, 'C', "3", CommandParam::Value, 11},
    {14, 'D', "2", CommandParam::Value, 12},        {15, 'U', "1", CommandParam::Value, 13},
    {16, 'I', "1", CommandParam::Value, 14},        {17, 'Y', "1", CommandParam::None, -1},
    {18, 'r', "1", CommandParam::None, -1},         {19, 'e', "4", CommandParam::Value, 15},
    {20, 'o', "4", CommandParam::Value, -1},        {21, 'i', "1", CommandParam::Value, 16},
    {22, 'v', "+2", CommandParam::Value, 17},       {23, 'w', "2", CommandParam::Value, 18},
    {24, 's', "1", CommandParam::Value, -1},        {25, 'd', "1", CommandParam::None, -1},
    {26, 'K', "5", CommandParam::Value, -1},        {27, 'M', "5", CommandParam::Value, -1},
    {28, 'N', "4", CommandParam::Value, -1},        {29, 'Q', "28523242", CommandParam::Record, -1},
    {30, 'V', "88842", CommandParam::Record, -1},   {31, 'W', "12211", CommandParam::Record, -1},
    {32, 'Z', "", CommandParam::None, -1},          {33, 'f', "1", CommandParam::Value, -1},
    {35, 'O', "1111111", CommandParam::Record, -1}, {36, 'z', "1", CommandParam::Value, -1},
    {37, '!', "1", CommandParam::Value, -1},
};

// Equal sizes mean the table holds no command beyond this list; each letter must look up the same
// layout, so no two commands share a letter.
TEST(CommandFrames, EveryCommandHasItsLetterFieldsAndEndMark) {
    ASSERT_EQ(plrm1::kCommandFrames.size(), kLayouts.size());
    for (const Layout& expected : kLayouts) {
        const plrm1::CommandFrameLayout* layout = plrm1::findCommandFrame(expected.code);
        ASSERT_NE(layout, nullptr) << expected.code;
        EXPECT_EQ(layout->letter, expected.letter) << expected.code;
        EXPECT_EQ(plrm1::findCommandFrameByLetter(expected.letter), layout);
        EXPECT_EQ(layout->param, expected.param) << expected.code;
        EXPECT_EQ(layout->stateField, expected.stateField) << expected.code;
        std::string widths;
        // The fields follow each other from byte 2, so the end mark must stand at 2 plus the sum
        // of their sizes.
        size_t end = 2;
        for (const plrm1::FrameField& field : layout->fieldList()) {
            widths += (field.isSigned ? "+" : "") + std::to_string(field.width);
            end += field.size();
        }
        EXPECT_EQ(widths, expected.widths) << expected.code;
        EXPECT_EQ(layout->endMarkIndex(), end) << expected.code;
    }
    // Codes with no frame: values outside the enum, and RpuUninit, RpuInit, RpuOnOff,
    // SetWantedMask and GetMasks.
    for (const int32_t code : {-1, 0, 1, 34, 38, 137, 138}) {
        EXPECT_EQ(plrm1::findCommandFrame(code), nullptr) << code;
    }
    // 'A' is the stop-scan reply's letter and no command's.
    EXPECT_EQ(plrm1::findCommandFrameByLetter('A'), nullptr);
}

TEST(CommandFrames, RecordsAreSentInFrameOrder) {
    // StartScanning: By, ChanB, ChanE, Down, Find, while the record holds By, Down,
    // Find, ChanB, ChanE.
    const auto* start = plrm1::findCommandFrame(RpuCommand::StartScanning);
    // valueIndex is the value's position in TScanStartParam: By 0, Down 1, Find 2, ChanB 3, ChanE
    // 4.
    const std::vector<std::pair<std::string_view, uint8_t>> order{
        {"By", 0}, {"ChanB", 3}, {"ChanE", 4}, {"Down", 1}, {"Find", 2}};
    ASSERT_EQ(start->fieldCount, order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(start->fields[i].name, order[i].first);
        EXPECT_EQ(start->fields[i].valueIndex, order[i].second);
    }
    for (const int32_t code :
         {RpuCommand::AddScanChannel, RpuCommand::AddScanRange, RpuCommand::DecodParams}) {
        const auto* layout = plrm1::findCommandFrame(code);
        for (size_t i = 0; i < layout->fieldCount; ++i) {
            EXPECT_EQ(layout->fields[i].valueIndex, i) << code;
        }
    }
}

// The accepted values form a set, not one interval: RegimDemod takes 99 but not 94, and Cmd26
// rejects 99 though its hull spans 0 to 11000.
TEST(CommandFrames, AcceptedValuesOfTheLibrary) {
    const auto accepts = [](int32_t code, int64_t v) {
        return plrm1::findCommandFrame(code)->accepted.accepts(v);
    };
    EXPECT_TRUE(accepts(RpuCommand::RegimDemod, 99));
    EXPECT_FALSE(accepts(RpuCommand::RegimDemod, 94));
    EXPECT_FALSE(accepts(RpuCommand::AttHF, 44));
    EXPECT_TRUE(accepts(RpuCommand::AttHF, 45));
    EXPECT_FALSE(accepts(RpuCommand::Cmd26, 99));
    EXPECT_TRUE(accepts(RpuCommand::Cmd28, 0));
    // SquelchTime takes 0 here, while a state reply that reports 0 fails its range of 1 to 50.
    EXPECT_TRUE(accepts(RpuCommand::SquelchTime, 0));
    // Cmd37 takes even INT64_MIN, and its accepted set has no hull.
    EXPECT_TRUE(accepts(RpuCommand::Cmd37, INT64_MIN));
    EXPECT_FALSE(plrm1::findCommandFrame(RpuCommand::Cmd37)->accepted.hull());
    const auto hull = plrm1::findCommandFrame(RpuCommand::Cmd26)->accepted.hull();
    ASSERT_TRUE(hull);
    EXPECT_EQ(hull->min, 0);
    EXPECT_EQ(hull->max, 11000);
}

// The offsets follow from the widths: BeatTone's sign at 12 and four digits end at 16, so Stlg
// starts at 17; Input's unread byte 45 puts ShiftSB at 46.
TEST(ReplyFrames, FieldPositionsOfTheStateAndStopScanReplies) {
    const std::vector<size_t> state{2,  10, 12, 17, 21, 25, 30, 31, 32, 35,
                                    36, 38, 41, 43, 44, 46, 50, 51, 54};
    const std::vector<size_t> stopScan{2, 3, 5, 7, 15, 20, 22, 25, 27};
    EXPECT_EQ(
        std::vector<size_t>(plrm1::kStateReplyOffsets.begin(), plrm1::kStateReplyOffsets.end()),
        state);
    EXPECT_EQ(std::vector<size_t>(plrm1::kStopScanReplyOffsets.begin(),
                                  plrm1::kStopScanReplyOffsets.end()),
              stopScan);
    // Each length is the end mark's index less 3: the state reply's 0x03 at 57 gives 54, and F's
    // eight digits plus one unread byte put 0x03 at 11, giving 8.
    EXPECT_EQ(plrm1::kStateReplyLength, 54u);
    EXPECT_EQ(plrm1::kStopScanReplyLength, 27u);
    EXPECT_EQ(plrm1::kFrequencyReplyLength, 8u);
    EXPECT_EQ(plrm1::kLevelReplyLength, 4u);
    EXPECT_EQ(plrm1::kDistortionReplyLength, 3u);
}

} // namespace
