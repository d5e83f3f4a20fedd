#pragma once

#include <cstddef>
#include <cstdint>

// THeaderFile: the 32-byte header of an ".ifs" recording, followed by `Size` samples of
// two signed 16-bit values (real part first), all little-endian. The workstation writes
// these files; tools read them back.
#pragma pack(push, 1)
struct THeaderFile {
    char ID[4];         // "IFSR"
    int32_t Size;       // samples after the header
    float FreqSampling; // Hz
    uint16_t Kind;      // always 4
    uint16_t IFreq;     // always 215
    double Date;        // local start time: days since 30 December 1899
    int32_t Freq;       // receiver frequency, Hz
    int32_t Reserve;    // 0
};
#pragma pack(pop)

static_assert(sizeof(THeaderFile) == 32);
static_assert(offsetof(THeaderFile, Kind) == 12);
static_assert(offsetof(THeaderFile, Date) == 16);
static_assert(offsetof(THeaderFile, Freq) == 24);

inline constexpr char kIfsMagic[4] = {'I', 'F', 'S', 'R'};
inline constexpr uint16_t kIfsKind = 4;
inline constexpr uint16_t kIfsIFreq = 215;
