#pragma once

#include "common/scan_records.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {
class IniFile;
} // namespace platform

// The channel's scan list and scan range as INI text: the file "ScanList%d.dat" beside the
// program holds "[Диапазон]" and "[Список]", a list file the operator names holds "[Список]"
// alone. Frequencies of the range are stored in kHz, everything else as the channel keeps it.
namespace workstation {

// "ScanList<n>.dat" beside the program, for channel n.
std::filesystem::path scanListFilePath(int32_t nRpu);

// Clamps one entry to what the receiver takes; false when a field was out of range (the
// HF attenuation's cut to a multiple of 3 alone does not count).
bool CheckScanChannel(TScanChannel& AChannel);

// Fills the list from "[Список]": "Всего" entries (0 to 100), each "Freq,Band,AttHF,AmplIF,
// AmplLF,TimeStop,ThrFind". A field that is not an integer reads as 0; a line that lacks a
// comma keeps the fields before it, the rest 0, and is not clamped; a complete line is.
// A list that cannot be read whole leaves AList as it was, and the answer says why: the file
// could not be read, its "Всего" is not a number, or it holds an entry the count does not
// take in (numbered from 1, or past the 100 the list holds), which a save would erase.
std::optional<std::string> readScanList(const platform::IniFile& ini, TScanList& AList);
// Fills the range from "[Диапазон]"; a frequency whose Hz do not fit 32 bits reads as 0.
void readScanRange(const platform::IniFile& ini, TScanRange& ARange);

// Replaces "[Список]" with the legend, "Всего" and the entries in use.
void writeScanList(platform::IniFile& ini, const TScanList& AList);
void writeScanRange(platform::IniFile& ini, const TScanRange& ARange);

} // namespace workstation
