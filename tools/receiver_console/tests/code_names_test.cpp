/*
 * Checks resultText across commands and results. Ordinary codes show as their number and name, and
 * unknown codes as "result <n>". For GetMasks, SetWantedMask and switching a receiver on, some
 * codes are read by what they mean for that call.
 */
#include "tools/receiver_console/code_names.h"

#include <gtest/gtest.h>

#include <optional>

#include "common/receiver_codes.h"

namespace {

TEST(CodeNames, ResultsAreNamedByWhatTheyMeanForTheCall) {
    using namespace RpuCommand;
    struct Case {
        int32_t command;
        std::optional<int32_t> firstValue;
        int32_t result;
        const char* text;
    };
    const Case cases[] = {
        {Frequency, 14250000, RpuResult::Done, "0 Done"},
        {Frequency, 14250000, RpuResult::NotOpen, "1 NotOpen"},
        {AttIF, 500, RpuResult::OutOfRange, "20 OutOfRange"},
        {40, std::nullopt, RpuResult::NoSuchCommand, "-1 NoSuchCommand"},
        {Frequency, 14250000, 5, "5 result 5"},
        // -1 is how these two answer once they have done their work.
        {GetMasks, std::nullopt, RpuResult::NoSuchCommand, "Done (-1)"},
        {SetWantedMask, 3, RpuResult::NoSuchCommand, "Done (-1)"},
        // Switching on a receiver that is on already.
        {RpuOnOff, 1, RpuResult::NotOpen, "AlreadyOn (1)"},
        {RpuOnOff, 1, RpuResult::NotWanted, "3 NotWanted"},
        {RpuOnOff, 0, RpuResult::Done, "0 Done"},
    };
    // The failure message names the command and the raw result, because several cases share a
    // command.
    for (const Case& c : cases) {
        EXPECT_EQ(console::resultText(c.command, c.firstValue, c.result), c.text)
            << console::commandName(c.command) << " " << c.result;
    }
}

} // namespace
