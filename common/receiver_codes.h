#pragma once

#include <cstdint>

// The codes of the receiver link library's one entry point and of the message it
// posts back. Command and result codes sit in a scope of their own so that names
// such as Frequency or Start stay free for the channel's properties; an unscoped
// enum still passes as the 32-bit integer the entry point takes.

// The message by which the library reports to the workstation program (WM_USER + 113).
inline constexpr uint32_t WM_PLRM1 = 0x0400 + 113;
static_assert(WM_PLRM1 == 1137);

namespace RpuCommand {
enum Code : int32_t {
    RpuUninit = 0,
    RpuInit = 1,
    Frequency = 2,
    RegimDemod = 3,
    BeatTone = 4,
    Stlg = 5,
    Vtlg = 6,
    BandIF = 7,
    BandLF = 8,
    Cmd9 = 9,
    ThrAGC = 10,
    AGC = 11,
    AttHF = 12,
    AttIF = 13,
    AmplLF = 14,
    RefGen = 15,
    Input = 16,
    GetStateRpu = 17,
    Cmd18 = 18,
    ShiftSB = 19,
    Cmd20 = 20,
    Squelch = 21,
    SquelchThr = 22,
    SquelchTime = 23,
    Start = 24,
    Cmd25 = 25,
    Cmd26 = 26,
    Cmd27 = 27,
    Cmd28 = 28,
    AddScanChannel = 29,
    AddScanRange = 30,
    StartScanning = 31,
    StopScanning = 32,
    ContinueScanning = 33,
    RpuOnOff = 34,
    DecodParams = 35,
    CWSignalConditioner = 36,
    Cmd37 = 37,
    SetWantedMask = 137,
    GetMasks = 138,
};
} // namespace RpuCommand

namespace RpuResult {
enum Code : int32_t {
    Done = 0,               // for a frame command: the write is pending at the driver
    NotOpen = 1,            // nothing sent; for RpuOnOff switching on: already on
    ThreadNotCreated = 2,   // RpuInit
    NotWanted = 3,          // RpuOnOff: the receiver is not in the wanted mask
    OpenFailed = 4,         // RpuOnOff switching on
    WriteNotPending = 6,    // the driver did not take the write as pending
    IoThreadNotRunning = 7, // RpuUninit
    OutOfRange = 20,        // nothing sent, nothing changed
    NoSuchCommand = -1,     // also what SetWantedMask and GetMasks answer once done
};
} // namespace RpuResult

// Event codes in the low half of WM_PLRM1's wParam. The comment names what lParam
// carries.
enum TPlrM1Event : int32_t {
    EV_ERROR = 0,       // failing event << 16 | field << 8 | 20
    EV_CONNECT = 4,     // 1 connected; 0 switched off, lost or not opened
    EV_FREQUENCY = 10,  // tuned frequency, Hz
    EV_AGC_LEVEL = 11,  // signal level, dB
    EV_STATE = 12,      // address of a TPlrM1State
    EV_DATA = 13,       // address of a TPlrM1Data
    EV_DISTORTION = 14, // distortion value
    EV_DECOD = 15,      // address of a TDecodData
    EV_SELF_TEST = 16,  // address of the zero-terminated self-test text
    EV_STOP_SCAN = 20,  // address of a TPlrM1StopScan
    EV_RPU_TYPE = 32,   // 1 when the receiver's identity is 804, else 0
};

// The library's entry point: stdcall on the 32-bit post; x86-64 has one calling
// convention, so the type carries none. The library's definition and the type its callers
// bind come from this one declaration, so they cannot differ.
extern "C" int32_t Rpu8NControl(int32_t AnRpu, int32_t ACmd, void* AParam);
typedef decltype(&Rpu8NControl) TKM1Control;

namespace plrm1 {
// Receivers are numbered 0 to 8 by their index; receiver i is bit i of every
// receiver mask. The entry point checks the index: a receiver outside 0 to 8 is
// neither wanted nor open, so a frame command for it answers NotOpen and RpuOnOff
// NotWanted; RpuUninit, RpuInit, SetWantedMask and GetMasks do not use it.
inline constexpr int32_t kRpuCount = 9;
// The name under which the library exports its entry point.
inline constexpr const char* kRpu8NControlName = "Rpu8NControl";
} // namespace plrm1
