#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>

// The record a channel announces an extract with on the link to the analysis post,
// sent behind the link's packet header. Packed, little-endian, byte for byte as the
// analysis post reads it.
namespace workstation {

#pragma pack(push, 1)
struct TSP2PTAData {
    int32_t Freq;       // receiver frequency, Hz
    int32_t Band;       // IF band, Hz
    int16_t Demod;      // 0 AM, 1 CW, 2 USB, 3 LSB
    double Time;        // local time the record was built: days since 30 December 1899
    char FileName[256]; // full path of the extract, see encodePtaText
};
#pragma pack(pop)

static_assert(sizeof(TSP2PTAData) == 274);
static_assert(offsetof(TSP2PTAData, Band) == 4);
static_assert(offsetof(TSP2PTAData, Demod) == 8);
static_assert(offsetof(TSP2PTAData, Time) == 10);
static_assert(offsetof(TSP2PTAData, FileName) == 18);

// The text fields of the link (the host name, the extract's path): code page 1251, as
// the fixed 8-bit fields were laid out for, zero-filled and always ending in at least
// one zero. A text with a character outside the code page, or too long for the field
// unless `truncate` allows cutting it, leaves the field all zeros and answers false.
bool encodePtaText(const QString& text, std::span<char> field, bool truncate);

} // namespace workstation
