/*
 * Turns the entry point's command, result and event codes into the text the console prints, by
 * searching three constant tables of code and name. A code found in no table becomes a kind word
 * and the number. resultText first gives two commands their own reading of certain result codes.
 */
#include "tools/receiver_console/code_names.h"

#include <array>
#include <string_view>
#include <utility>

#include "common/receiver_codes.h"

namespace console {

namespace {

// Linear search; the first entry with the code wins. A code c found in no entry gives unknown, a
// space and c, as in "event c".
template <size_t N>
std::string lookUp(const std::array<std::pair<int32_t, std::string_view>, N>& names, int32_t code,
                   std::string_view unknown) {
    for (const auto& [known, name] : names) {
        if (known == code) {
            return std::string(name);
        }
    }
    return std::string(unknown) + " " + std::to_string(code);
}

using namespace RpuCommand;

// The count in the type must match the entries: more entries fail to compile, while fewer would
// leave zero-filled pairs that answer code 0 with an empty name. The same holds for the two tables
// below.
constexpr std::array<std::pair<int32_t, std::string_view>, 40> kCommands{{
    {RpuUninit, "RpuUninit"},
    {RpuInit, "RpuInit"},
    {Frequency, "Frequency"},
    {RegimDemod, "RegimDemod"},
    {BeatTone, "BeatTone"},
    {Stlg, "Stlg"},
    {Vtlg, "Vtlg"},
    {BandIF, "BandIF"},
    {BandLF, "BandLF"},
    {Cmd9, "Cmd9"},
    {ThrAGC, "ThrAGC"},
    {AGC, "AGC"},
    {AttHF, "AttHF"},
    {AttIF, "AttIF"},
    {AmplLF, "AmplLF"},
    {RefGen, "RefGen"},
    {Input, "Input"},
    {GetStateRpu, "GetStateRpu"},
    {Cmd18, "Cmd18"},
    {ShiftSB, "ShiftSB"},
    {Cmd20, "Cmd20"},
    {Squelch, "Squelch"},
    {SquelchThr, "SquelchThr"},
    {SquelchTime, "SquelchTime"},
    {Start, "Start"},
    {Cmd25, "Cmd25"},
    {Cmd26, "Cmd26"},
    {Cmd27, "Cmd27"},
    {Cmd28, "Cmd28"},
    {AddScanChannel, "AddScanChannel"},
    {AddScanRange, "AddScanRange"},
    {StartScanning, "StartScanning"},
    {StopScanning, "StopScanning"},
    {ContinueScanning, "ContinueScanning"},
    {RpuOnOff, "RpuOnOff"},
    {DecodParams, "DecodParams"},
    {CWSignalConditioner, "CWSignalConditioner"},
    {Cmd37, "Cmd37"},
    {SetWantedMask, "SetWantedMask"},
    {GetMasks, "GetMasks"},
}};

// resultText prints these as the number and then the name, e.g. "0 Done".
constexpr std::array<std::pair<int32_t, std::string_view>, 9> kResults{{
    {RpuResult::Done, "Done"},
    {RpuResult::NotOpen, "NotOpen"},
    {RpuResult::ThreadNotCreated, "ThreadNotCreated"},
    {RpuResult::NotWanted, "NotWanted"},
    {RpuResult::OpenFailed, "OpenFailed"},
    {RpuResult::WriteNotPending, "WriteNotPending"},
    {RpuResult::IoThreadNotRunning, "IoThreadNotRunning"},
    {RpuResult::OutOfRange, "OutOfRange"},
    {RpuResult::NoSuchCommand, "NoSuchCommand"},
}};

constexpr std::array<std::pair<int32_t, std::string_view>, 11> kEvents{{
    {EV_ERROR, "EV_ERROR"},
    {EV_CONNECT, "EV_CONNECT"},
    {EV_FREQUENCY, "EV_FREQUENCY"},
    {EV_AGC_LEVEL, "EV_AGC_LEVEL"},
    {EV_STATE, "EV_STATE"},
    {EV_DATA, "EV_DATA"},
    {EV_DISTORTION, "EV_DISTORTION"},
    {EV_DECOD, "EV_DECOD"},
    {EV_SELF_TEST, "EV_SELF_TEST"},
    {EV_STOP_SCAN, "EV_STOP_SCAN"},
    {EV_RPU_TYPE, "EV_RPU_TYPE"},
}};

} // namespace

std::string commandName(int32_t code) {
    return lookUp(kCommands, code, "command");
}

std::string resultText(int32_t command, std::optional<int32_t> firstValue, int32_t result) {
    const auto meaning = [result](std::string_view name) {
        return std::string(name) + " (" + std::to_string(result) + ")";
    };
    // Checked before the table, so NoSuchCommand from SetWantedMask or GetMasks prints as "Done
    // (-1)" instead of "-1 NoSuchCommand".
    if ((command == SetWantedMask || command == GetMasks) && result == RpuResult::NoSuchCommand) {
        return meaning("Done");
    }
    // value_or(0) counts a missing first value as switching off, which never gives AlreadyOn.
    if (command == RpuOnOff && firstValue.value_or(0) != 0 && result == RpuResult::NotOpen) {
        return meaning("AlreadyOn");
    }
    // Ordinary case, e.g. 20 gives "20 OutOfRange".
    return std::to_string(result) + " " + lookUp(kResults, result, "result");
}

std::string eventName(int32_t event) {
    return lookUp(kEvents, event, "event");
}

} // namespace console
