#pragma once

#include "workstation/shared/on_command_2_parent.h"

#include <cstdint>

// The numbered commands a channel's windows (analyzer, settings panel, decoder window)
// raise to their channel. The numbers are the protocol between the windows and the
// channel; names ending in a property's name set that property to the argument, Toggle
// names switch it over.
namespace workstation {

enum class ChannelCommand : int32_t {
    Frequency = 1,
    // Tunes and opens a new reception run there.
    FrequencyAndStart = 2,
    FreqDelta = 3,
    ToggleLogarithm = 4,
    ToggleAGC = 5,
    ToggleHisto = 6,
    ToggleStart = 7,
    // The distance between the analyzer's two markers, in pixels.
    ACFTau = 8,
    AmplLF = 9,
    AttHF = 10,
    RegimDemod = 11,
    BeatTone = 12,
    SubBand = 13,
    AttIF = 14,
    // The argument addresses a TCommandPoint.
    ShowSetForm = 15,
    TimeAGC = 16,
    BandLF = 17,
    Input = 18,
    // The antenna and the antenna switch's channel: no post has the switch.
    Antenna = 19,
    ClientAKChannel = 20,
    // Switches the receiver on again without touching the channel's run state.
    RestartRpu = 21,
    ToggleSquelch = 22,
    SquelchThr = 23,
    SquelchTime = 24,
    ToggleRecord = 25,
    GetStateRpu = 26,
    ThrAGC = 27,
    ToggleAKC = 28,
    BandByMarkers = 29,
    AKCTime = 30,
    BandRpuByMarkers = 31,
    // The argument addresses a TCommandPoint.
    ShowScanList = 32,
    ShowScanRange = 33,
    ToggleScanList = 34,
    ToggleScanRange = 35,
    // The argument is the direction, 1 up.
    ScanStart = 36,
    ScanStop = 37,
    ToggleScanningStopFind = 38,
    ReloadScanLists = 39,
    ShowDecodWindow = 40,
    DecodOff = 41,
    // The argument addresses a TDecodParams.
    ApplyDecodParams = 42,
    Stlg = 43,
    Vtlg = 44,
    CWSignalConditioner = 45,
    ToggleDecodRecord = 46,
    DecodPresetSaved = 47,
    ToggleReTurningSize = 48,
    SendToAnalyze = 50,
    GetFromQueue = 51,
    // The buttons of a service no post has.
    ServiceK1 = 52,
    ServiceK2 = 53,
    ServiceResetKC = 54,
    AnalyzerActivated = 55,
    AntennaDoubleClick = 56,
    ToggleAutoRecord = 57,
    ToggleFixStep = 60,
    FixStepValue = 61,
    ToggleScanByTimer = 62,
    ScanByTimerPeriod = 63,
    ExtendedSpectrClick = 65,
    // Marker 1's bin in the low 16 bits, marker 2's in the high 16 bits.
    CursorsPos = 66,
    SpectrAverage = 67,
    IsSpectrAverage = 68,
    // A window closed by the operator; channel 0 ends the program.
    Close = 666,
};

// The command as the event carries it, and back: an event's code may be any integer, and
// one outside the enumeration is an unknown command.
constexpr int32_t commandCode(ChannelCommand command) {
    return static_cast<int32_t>(command);
}
constexpr ChannelCommand channelCommand(int32_t code) {
    return static_cast<ChannelCommand>(code);
}

// Raises a window's command, only while the event is assigned.
inline void raiseCommand(const TOnCommand2Parent& event, ChannelCommand command,
                         intptr_t argument) {
    if (event) {
        event(commandCode(command), argument);
    }
}

} // namespace workstation
