/*
 * Turns a recognition result into one printed line, naming its class through ClassNames and its
 * modulation through a fixed table. ClassNames is filled once, from the library's class list and
 * the alphabet file. After that it is only read, by name(), for each line resultLine builds.
 */
#include "tools/recognition_host/result_line.h"

#include "recognition/modulation_codes.h"

#include "platform/core/cp1251.h"
#include "platform/core/ini_file.h"

#include <cmath>
#include <utility>

namespace recognition_host {

namespace {

// Codes other than those listed print as "other", so an unknown code still yields a line.
const char* modulationName(int32_t code) {
    switch (code) {
    case recognition::ModulationCode::Carrier:
        return "carrier";
    case recognition::ModulationCode::AmplitudeKeying:
        return "amplitude keying";
    case recognition::ModulationCode::PhaseKeying:
        return "phase keying";
    case recognition::ModulationCode::FrequencyKeying:
        return "two-tone keying";
    case recognition::ModulationCode::WideBand:
        return "wide-band pattern";
    case recognition::ModulationCode::SingleSideband:
        return "single sideband";
    case recognition::ModulationCode::StrongWideBand:
        return "strong wide-band";
    case recognition::ModulationCode::Undecided:
        return "undecided";
    case recognition::ModulationCode::Unusable:
        return "unusable";
    default:
        return "other";
    }
}

} // namespace

ClassNames::ClassNames(const recognition::TClassNameList& listed,
                       const std::filesystem::path& alphabet) {
    for (size_t i = 0; i < names_.size(); ++i) {
        const recognition::TClassName& entry = listed.Names[i];
        // Each name is bounded by its Length, capped at the size of the Text buffer, then
        // converted from code page 1251 to UTF-8.
        names_[i] = platform::cp1251ToUtf8(
            std::string_view(entry.Text, std::min<size_t>(entry.Length, sizeof entry.Text)));
    }
    const platform::IniFile ini(alphabet);
    const std::pair<const char*, const char*> builtIns[] = {
        {"CW(Morse code)", "CW"}, {"NON", "NON"}, {"AM", "AM"}, {"SSB", "SSB"}};
    // The four built-in classes take their numbers from the alphabet's section. A missing key
    // gives -1 and, like a number past kMaxClasses, is skipped. A number that is found overrides
    // whatever the library listed at that slot.
    for (const auto& [key, name] : builtIns) {
        const int32_t number = ini.readInteger("Алфавит передач", key, -1);
        if (number >= 0 && number < recognition::kMaxClasses) {
            names_[static_cast<size_t>(number)] = name;
        }
    }
}

std::string ClassNames::name(int32_t classNumber) const {
    // An out-of-range number prints as "-". Otherwise the number prints, followed by the name when
    // one is known, as in "14 NON" or a bare "7".
    if (classNumber < 0 || classNumber >= recognition::kMaxClasses) {
        return "-";
    }
    const std::string& name = names_[static_cast<size_t>(classNumber)];
    return std::to_string(classNumber) + (name.empty() ? "" : " " + name);
}

// Fading depth is rounded to the nearest whole percent with lround. The modulation is printed as
// its code and by name, as in "modulation 0 (carrier)".
std::string resultLine(const recognition::TRecognResult& result, const ClassNames& names) {
    return "channel " + std::to_string(result.Channel) + " tag " + std::to_string(result.Tag) +
           ": class " + names.name(result.ClassVP) + ", modulation " +
           std::to_string(result.ClassVM) + " (" + modulationName(result.ClassVM) + "), speed " +
           std::to_string(result.Speed) + ", shift " + std::to_string(result.Shift) + ", level " +
           std::to_string(result.Level) + " dB, score " + std::to_string(result.Score) +
           ", fading " + std::to_string(static_cast<int>(std::lround(result.FadingDepth))) +
           " %, parts " + std::to_string(static_cast<int>(result.PartCount));
}

} // namespace recognition_host
