/*
 * Reads and writes a channel's scan list and scan range as INI sections. readScanList checks the
 * load result, the count key and every numbered key before it touches the caller's list. It then
 * parses each line with entryOf, which splits the seven fields and clamps complete lines through
 * CheckScanChannel. The range holds Hz in memory and kHz in the file. writeScanList rebuilds its
 * section from scratch, so a saved list reads back without the numbering errors readScanList
 * reports.
 */
#include "workstation/channel/scan_list_file.h"

#include "common/receiver_ranges.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace workstation {

namespace {

constexpr const char* kRangeSection = "Диапазон";
constexpr const char* kFbKey = "Начальная Частота, кГц";
constexpr const char* kFeKey = "Конечная Частота, кГц";
constexpr const char* kStepKey = "Шаг перестройки, Гц";
constexpr const char* kTimeStopKey = "Время обнаружения, мСек";
constexpr const char* kThrStopKey = "Порог обнаружения, дБ";

constexpr const char* kListSection = "Список";
constexpr const char* kLegendKey = "Номер канала";
constexpr const char* kLegend =
    "Частота,Полоса,АттВЧ,АттПЧ,УсилНЧ,Время_Обнаружения,Порог_Обнаружения";
constexpr const char* kCountKey = "Всего";
constexpr const char* kCountNotANumber = "\"Всего\" is not a number";

// Matches the seven names in the legend and the seven values writeScanList puts on each line.
constexpr int kEntryFields = 7;

int32_t fieldValue(std::string_view text) {
    // Any text the parser rejects becomes 0 rather than an error.
    return platform::parseDecimalInt32(text).value_or(0);
}

// Keeps v within [low, high]; false when it had to move.
bool keepWithin(int32_t& v, int32_t low, int32_t high) {
    // Example: v = 6000 in [25, 5000] becomes 5000 and the call returns false; v = 100 stays and
    // it returns true.
    const int32_t kept = std::clamp(v, low, high);
    const bool inside = kept == v;
    v = kept;
    return inside;
}

// kHz as stored, in Hz; 0 ("not set") when that does not fit.
int32_t hertzOf(int32_t kHz) {
    // Any int32 times 1000 fits in 64 bits. Example: 30000 kHz gives 30,000,000 Hz, while
    // 3,000,000 kHz gives 3,000,000,000 Hz, above the int32 maximum, so 0.
    const int64_t hz = static_cast<int64_t>(kHz) * 1000;
    const bool fits =
        hz >= std::numeric_limits<int32_t>::min() && hz <= std::numeric_limits<int32_t>::max();
    return fits ? static_cast<int32_t>(hz) : 0;
}

// Entry i from its line; the fields after a missing comma stay 0, and such a line is not
// clamped.
TScanChannel entryOf(int32_t index, std::string_view line) {
    std::array<int32_t, kEntryFields> fields{};
    bool complete = true;
    for (int field = 0; field < kEntryFields; ++field) {
        // The seventh field takes all the text that is left, so anything after a seventh comma
        // becomes part of it.
        if (field == kEntryFields - 1) {
            fields[field] = fieldValue(line);
            break;
        }
        const std::size_t comma = line.find(',');
        // Example: "1000,2,3" gives 1000, 2 and 3, leaves the other four fields 0 and marks the
        // entry incomplete.
        if (comma == std::string_view::npos) {
            fields[field] = fieldValue(line);
            complete = false;
            break;
        }
        fields[field] = fieldValue(line.substr(0, comma));
        line.remove_prefix(comma + 1);
    }
    TScanChannel entry{index,     fields[0], fields[1], fields[2],
                       fields[3], fields[4], fields[5], fields[6]};
    if (complete) {
        CheckScanChannel(entry);
    }
    return entry;
}

} // namespace

std::filesystem::path scanListFilePath(int32_t nRpu) {
    return platform::besideProgram("ScanList" + std::to_string(nRpu) + ".dat");
}

bool CheckScanChannel(TScanChannel& AChannel) {
    // The cut runs before clamping and rounds toward zero under C++ remainder rules: 10 becomes 9,
    // -4 becomes -3.
    AChannel.AttHF -= AChannel.AttHF % 3;
    bool inside = keepWithin(AChannel.Freq, plrm1::kFrequencyRange.min, plrm1::kFrequencyRange.max);
    const plrm1::SettingLimits& limits = plrm1::kSettingLimits;
    // keepWithin comes before the && so each field is clamped even after an earlier one was out of
    // range; with the operands swapped, short-circuiting would skip the later clamps.
    inside = keepWithin(AChannel.Band, limits.bandIF.min, limits.bandIF.max) && inside;
    inside = keepWithin(AChannel.AttHF, limits.attHF.min, limits.attHF.max) && inside;
    inside = keepWithin(AChannel.AmplIF, limits.attIF.min, limits.attIF.max) && inside;
    inside = keepWithin(AChannel.AmplLF, limits.amplLF.min, limits.amplLF.max) && inside;
    // These two limits are fixed here, not taken from the receiver's setting limits.
    inside = keepWithin(AChannel.TimeStop, 25, 5000) && inside;
    inside = keepWithin(AChannel.ThrFind, 0, 119) && inside;
    return inside;
}

std::optional<std::string> readScanList(const platform::IniFile& ini, TScanList& AList) {
    // Each failure returns before AList is reset, leaving the caller's list untouched.
    if (const std::error_code error = ini.loadError()) {
        return error.message();
    }
    int32_t count = 0;
    // Without the count key the count stays 0, so any numbered entry then fails the check below.
    if (ini.valueExists(kListSection, kCountKey)) {
        const std::optional<int32_t> announced =
            platform::parseDecimalInt32(ini.readString(kListSection, kCountKey, ""));
        if (!announced) {
            return kCountNotANumber;
        }
        // The list holds no more than its entries, and a negative count holds none.
        count = std::clamp(*announced, 0, TScanList::kMaxCount);
    }
    // Keys that do not parse as numbers are skipped. Example with a count of 3: keys 0, 1 and 2
    // pass, while 3 or "01" end the read with an error.
    for (const std::string& key : ini.keys(kListSection)) {
        const std::optional<int32_t> index = platform::parseDecimalInt32(key);
        // An entry is read by its plain number; one spelt otherwise ("01") is not.
        if (index && (*index < 0 || *index >= count || key != std::to_string(*index))) {
            return "entry " + key + " is not among the " + std::to_string(count) + " read";
        }
    }
    // Entries past the count and blank lines keep the values of the reset list.
    AList = TScanList{};
    AList.Count = count;
    for (int32_t i = 0; i < AList.Count; ++i) {
        const std::string line = ini.readString(kListSection, std::to_string(i), "");
        const std::string_view trimmed = platform::trimBlanks(line);
        if (!trimmed.empty()) {
            AList.List[static_cast<std::size_t>(i)] = entryOf(i, trimmed);
        }
    }
    return std::nullopt;
}

void readScanRange(const platform::IniFile& ini, TScanRange& ARange) {
    // A missing key reads as the default 0, and nothing is reported for this section.
    ARange.Fb = hertzOf(ini.readInteger(kRangeSection, kFbKey, 0));
    ARange.Fe = hertzOf(ini.readInteger(kRangeSection, kFeKey, 0));
    ARange.Step = ini.readInteger(kRangeSection, kStepKey, 0);
    ARange.TimeStop = ini.readInteger(kRangeSection, kTimeStopKey, 0);
    ARange.ThrStop = ini.readInteger(kRangeSection, kThrStopKey, 0);
}

void writeScanList(platform::IniFile& ini, const TScanList& AList) {
    // Erasing first removes entries numbered past the new count, which would make the next
    // readScanList fail.
    ini.eraseSection(kListSection);
    ini.writeString(kListSection, kLegendKey, kLegend);
    // Keeps the loop inside List even for a Count below 0 or above kMaxCount.
    const int32_t count = std::clamp(AList.Count, 0, TScanList::kMaxCount);
    ini.writeInteger(kListSection, kCountKey, count);
    for (int32_t i = 0; i < count; ++i) {
        const TScanChannel& e = AList.List[static_cast<std::size_t>(i)];
        std::string line;
        for (const int32_t field :
             {e.Freq, e.Band, e.AttHF, e.AmplIF, e.AmplLF, e.TimeStop, e.ThrFind}) {
            // Example: fields 1000, 2, 9, 0, 0, 100, 10 become "1000,2,9,0,0,100,10".
            line += (line.empty() ? "" : ",") + std::to_string(field);
        }
        ini.writeString(kListSection, std::to_string(i), line);
    }
}

void writeScanRange(platform::IniFile& ini, const TScanRange& ARange) {
    // Integer division truncates: 1,234,567 Hz is saved as 1234 kHz and reads back as 1,234,000
    // Hz.
    ini.writeInteger(kRangeSection, kFbKey, ARange.Fb / 1000);
    ini.writeInteger(kRangeSection, kFeKey, ARange.Fe / 1000);
    ini.writeInteger(kRangeSection, kStepKey, ARange.Step);
    ini.writeInteger(kRangeSection, kTimeStopKey, ARange.TimeStop);
    ini.writeInteger(kRangeSection, kThrStopKey, ARange.ThrStop);
}

} // namespace workstation
