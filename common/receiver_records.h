#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

// The records that cross between the workstation program and the receiver link
// library. Both sides are built from these declarations; the library hands most of
// them over by address, and the data blocks are read from the driver straight into
// them, so their bytes are the receivers' own: packed, little-endian, exact widths.
static_assert(std::endian::native == std::endian::little,
              "the receivers and the driver deliver little-endian records");

namespace plrm1 {

// Complex samples in one data block of a receiver.
inline constexpr int32_t kIqPerBlock = 1024;
// Data blocks in each receiver's ring; a slot is filled again 16 blocks later.
inline constexpr int32_t kDataRingSize = 16;
// Characters of the self-test text: a reply frame is 64 bytes and the text runs
// from its third byte to its end.
inline constexpr int32_t kSelfTestTextMax = 62;

} // namespace plrm1

#pragma pack(push, 1)

// One complex receiver sample.
struct TIQ {
    int16_t Re;
    int16_t Im;
};

using TPlrM1DataIQ = TIQ[plrm1::kIqPerBlock];

// One receiver data block, a slot of the library's ring.
struct TPlrM1Data {
    int32_t AttIF; // IF attenuation in force for this block, dB
    TPlrM1DataIQ Data;
};

// The receiver's reported settings; field i is field number i of EV_ERROR.
struct TPlrM1State {
    int32_t Frequency;
    int32_t RegimDemod;
    int32_t BeatTone;
    int32_t Stlg;
    int32_t Vtlg;
    int32_t BandIF;
    int32_t BandLF;
    int32_t Cmd9;
    int32_t ThrAGC;
    int32_t AGC;
    int32_t AttHF;
    int32_t AttIF;
    int32_t AmplLF;
    int32_t RefGen;
    int32_t Input;
    int32_t ShiftSB;
    int32_t Squelch;
    int32_t SquelchThr;
    int32_t SquelchTime;
};

// Where and why the receiver stopped a scan; field i is field number i of EV_ERROR.
struct TPlrM1StopScan {
    int32_t Reason;
    int32_t Level;
    int32_t nNum;
    int32_t Freq;
    int32_t Band;
    int32_t AttHF;
    int32_t AttIF;
    int32_t AttLF;
    int32_t Thr;
};

// Decoded text: Count characters (code page 1251) as the receiver sent them, the
// rest of Data zero. The library writes at most 8; a reader takes at most 16.
struct TDecodData {
    int32_t Count;
    char Data[16];
};

// The block of command RpuInit. Window handles are 32-bit ids on every build.
struct TRpuInitParam {
    uint32_t Wnd;
    uint32_t MsgId;
    uint32_t WantedMask; // bits 9 to 31 are ignored
};

// What command GetMasks writes.
struct TRpuMasks {
    uint32_t WantedMask;
    uint32_t ConnectedMask;
    uint32_t OpenFailedMask;
};

// One scan-list entry as sent to the receiver.
struct TScanChannel {
    int32_t nIndex;
    int32_t Freq;
    int32_t Band;
    int32_t AttHF;
    int32_t AmplIF;
    int32_t AmplLF;
    int32_t TimeStop;
    int32_t ThrFind;
};

// One scan range as sent to the receiver.
struct TScan_Range {
    int32_t FreqB; // Hz
    int32_t FreqE; // Hz
    int32_t Step;  // Hz
    int32_t TimeStop;
    int32_t ThrFind;
};

// The start of a scan.
struct TScanStartParam {
    int32_t By;
    int32_t Down;
    int32_t Find;
    int32_t ChanB;
    int32_t ChanE;
};

// Decoder settings, edited in the decoder window and kept as named presets.
struct TDecodParams {
    int32_t Regim;
    int32_t SizeSign;
    int32_t TypeWork;
    int32_t Code;
    int32_t Control;
    int32_t InPC;
    int32_t Alphabet;
};

#pragma pack(pop)

// The binding keeps the last value sent of each receiver parameter in one slot per
// receiver and passes the slot's address; the post has room for two receivers.
using TArrParamRpu = std::array<int32_t, 2>;

static_assert(sizeof(TIQ) == 4);
static_assert(sizeof(TPlrM1DataIQ) == 4096);
static_assert(sizeof(TPlrM1Data) == 4100);
static_assert(sizeof(TPlrM1State) == 76);
static_assert(sizeof(TPlrM1StopScan) == 36);
static_assert(sizeof(TDecodData) == 20);
static_assert(sizeof(TRpuInitParam) == 12);
static_assert(sizeof(TRpuMasks) == 12);
static_assert(sizeof(TScanChannel) == 32);
static_assert(sizeof(TScan_Range) == 20);
static_assert(sizeof(TScanStartParam) == 20);
static_assert(sizeof(TDecodParams) == 28);
