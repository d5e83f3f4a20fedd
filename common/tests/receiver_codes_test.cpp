#include "common/receiver_codes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>

namespace {

using namespace RpuCommand;

// The frame commands are numbered without a gap in this order; the receivers and the
// library's tables rely on it. The two mask commands stand apart, far above them.
TEST(ReceiverCodes, CommandsAreNumberedInOrderWithoutGaps) {
    const std::array<Code, 38> frameCommands = {
        RpuUninit,
        RpuInit,
        Frequency,
        RegimDemod,
        BeatTone,
        Stlg,
        Vtlg,
        BandIF,
        BandLF,
        Cmd9,
        ThrAGC,
        AGC,
        AttHF,
        AttIF,
        AmplLF,
        RefGen,
        Input,
        GetStateRpu,
        Cmd18,
        ShiftSB,
        Cmd20,
        Squelch,
        SquelchThr,
        SquelchTime,
        Start,
        Cmd25,
        Cmd26,
        Cmd27,
        Cmd28,
        AddScanChannel,
        AddScanRange,
        StartScanning,
        StopScanning,
        ContinueScanning,
        RpuOnOff,
        DecodParams,
        CWSignalConditioner,
        Cmd37,
    };
    for (std::size_t i = 0; i < frameCommands.size(); ++i) {
        EXPECT_EQ(frameCommands[i], static_cast<int32_t>(i));
    }
    EXPECT_EQ(SetWantedMask, 137);
    EXPECT_EQ(GetMasks, 138);
}

} // namespace
