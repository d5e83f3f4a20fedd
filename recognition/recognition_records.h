#pragma once

#include <cstddef>
#include <cstdint>

// The blocks that cross between a host and Ondrel0, packed little-endian with 32-bit
// integers and floats. The originals carried 32-bit pointers; on x86-64 a pointer takes
// 8 bytes, so TChannelData is 16 bytes and TChannelSetup, whose pointer follows the
// channel flags, is read by byte offsets (setupClassNames).
namespace recognition {

// Commands of MainCtrl.
constexpr uint32_t CM_UNINIT = 0;
constexpr uint32_t CM_INIT = 1;
constexpr uint32_t CM_CONFIG = 2;
constexpr uint32_t CM_START_WATCH = 3;
constexpr uint32_t CM_STOP_WATCH = 4;
constexpr uint32_t CM_RECOGNITION = 5;
constexpr uint32_t CM_FREQ = 6;
constexpr uint32_t CM_ATT_HF = 7;
constexpr uint32_t CM_ATT_IF = 8;
constexpr uint32_t CM_MODE_AGC = 9;
constexpr uint32_t CM_STATE_RPU = 10;
constexpr uint32_t CM_STATE_AGC = 11;
constexpr uint32_t CM_DATA = 12;
constexpr uint32_t CM_RESET_TASK = 13;
constexpr uint32_t CM_DEBUG = 14;

// Results of MainCtrl.
constexpr int32_t CR_OK = 0;
constexpr int32_t CR_MORE_DATA = 1;
constexpr int32_t CR_NOT_SUPPORTED = 111;
constexpr int32_t CR_BUSY = 224;
constexpr int32_t CR_BAD_CHANNEL = 225;

// Modulation codes of a result that the library itself writes.
constexpr int32_t kClassUndecided = 253;
constexpr int32_t kNoClass = -1;

constexpr int kMaxClasses = 32;
constexpr int kClassNameLength = 32;

#pragma pack(push, 1)

struct TIQ {
    int16_t Re;
    int16_t Im;
};

// The seven leading fields of TChannelSetup; ChannelCount flags and the name list
// pointer follow.
struct TChannelSetupHead {
    int32_t Mode;
    int32_t Reserved1;
    int32_t Reserved2;
    uint32_t HostWnd;
    uint32_t HostMsg;
    float SampleRate;
    int32_t ChannelCount;
};

struct TClassName {
    uint8_t Length;
    char Text[kClassNameLength]; // code page 1251
};

struct TClassNameList {
    TClassName Names[kMaxClasses];
};

struct TRecognTask {
    int32_t Channel;
    int32_t Tag;
    int32_t Frequency;
    int32_t MinLevel;
    int32_t ClassMask;
    int32_t Options;
    int32_t Band;
    int32_t LevelCorr1;
    int32_t LevelCorr2;
    int32_t Reserved;
    int32_t Duration;
    float SampleRate;
};

struct TChannelData {
    int32_t Channel;
    int32_t Count;
    const TIQ* Samples;
};

struct TDebugParam {
    int32_t Channel;
    int32_t Show;
};

struct TRecognResult {
    int32_t Channel;
    int32_t Tag;
    int32_t Reserved;
    int32_t Frequency;
    int32_t ClassVP;
    int32_t ClassVM;
    int32_t Speed;
    int32_t Shift;
    int32_t PhaseStep;
    int32_t Positions;
    int32_t Level;
    int32_t LevelCopy;
    int32_t Score;
    float Bandwidth;
    float FadingDepth;
    int32_t AcfLength;
    int32_t Acf[32][32];
    int32_t Spectrum[100];
    float PartCount;
    int32_t Reserved2[6];
    float LevelF;
};

#pragma pack(pop)

static_assert(sizeof(TIQ) == 4);
static_assert(sizeof(TChannelSetupHead) == 28);
static_assert(offsetof(TChannelSetupHead, HostWnd) == 12);
static_assert(offsetof(TChannelSetupHead, SampleRate) == 20);
static_assert(offsetof(TChannelSetupHead, ChannelCount) == 24);
static_assert(sizeof(TClassNameList) == 1056);
static_assert(sizeof(TRecognTask) == 48);
static_assert(offsetof(TRecognTask, ClassMask) == 16);
static_assert(offsetof(TRecognTask, Duration) == 40);
static_assert(offsetof(TRecognTask, SampleRate) == 44);
static_assert(sizeof(TChannelData) == 8 + sizeof(void*));
static_assert(offsetof(TChannelData, Samples) == 8);
static_assert(sizeof(TDebugParam) == 8);
static_assert(sizeof(TRecognResult) == 4592);
static_assert(offsetof(TRecognResult, ClassVP) == 16);
static_assert(offsetof(TRecognResult, Score) == 48);
static_assert(offsetof(TRecognResult, Bandwidth) == 52);
static_assert(offsetof(TRecognResult, AcfLength) == 60);
static_assert(offsetof(TRecognResult, Acf) == 64);
static_assert(offsetof(TRecognResult, Spectrum) == 4160);
static_assert(offsetof(TRecognResult, PartCount) == 4560);
static_assert(offsetof(TRecognResult, LevelF) == 4588);

// Offsets inside a TChannelSetup of n channels.
constexpr size_t setupChannelOffOffset(int32_t channel) {
    return 28 + 4 * static_cast<size_t>(channel);
}
constexpr size_t setupClassNamesOffset(int32_t channelCount) {
    return setupChannelOffOffset(channelCount);
}

} // namespace recognition
