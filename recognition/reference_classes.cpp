/*
 * Loads the reference alphabet that the recognition threads match against. The alphabet INI gives
 * the class count, the class names and the numbers of four built-in classes. Each named class
 * needs a section in Par_trn.dat, an optional reference spectrum file and a model file. A class's
 * bit is set in LoadedMask only once all of these have been read without a fault. Every class is
 * read into a copy of its earlier record, so a faulty file leaves the earlier data in place. The
 * upper-sideband reference comes from its own section and model, and the lower one is always its
 * mirror. Every problem becomes one report line for the operator.
 */
#include "recognition/reference_classes.h"

#include "recognition/comma_text.h"
#include "recognition/indexing.h"
#include "recognition/library_files.h"

#include "platform/core/cp1251.h"
#include "platform/core/ini_file.h"
#include "platform/core/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace recognition {

namespace {

constexpr const char* kAlphabetSection = "Алфавит передач";
constexpr const char* kUsbSection = "usb4ok";
// Model files shorter than this are refused. Only this many leading bytes are read.
constexpr int kModelBytes = 202;

// The rounded count of a float key; nullopt outside 1..39, the cells the bound lists hold.
std::optional<int32_t> cellCount(float value) {
    // The negated form also refuses NaN. Under the default rounding mode, 0.4 gives nullopt, 2.5
    // gives 2 and 39.49 gives 39.
    if (!(value >= 0.5f && value < 39.5f)) {
        return std::nullopt;
    }
    const auto cells = static_cast<int32_t>(std::nearbyint(value));
    return cells >= 1 && cells <= 39 ? std::optional<int32_t>(cells) : std::nullopt;
}

// One bound list, CosLevels + 1 numbers; nullopt when it is shorter or not numeric.
bool readBounds(const platform::IniFile& parameters, const std::string& section, const char* key,
                int32_t cells, std::array<float, 40>& bounds) {
    const std::string value = parameters.readString(section, key, "");
    const auto items = splitCommaText("\"" + std::string(withoutOuterQuotes(value)));
    // cells + 1 numbers are needed, so 3 cells need 4. Any items beyond that are ignored.
    if (items.size() < static_cast<size_t>(cells) + 1) {
        return false;
    }
    // The numbers go into a copy first, so a non-numeric item leaves bounds unchanged.
    std::array<float, 40> read = bounds;
    for (int32_t c = 0; c <= cells; ++c) {
        const auto number = platform::parseDecimalFloat(at(items, c));
        if (!number) {
            return false;
        }
        at(read, c) = *number;
    }
    bounds = read;
    return true;
}

// What makes a class unusable, said for the operator; nullopt when nothing does.
using Fault = std::optional<std::string>;

// The section's keys into `record`; a fault, with `record` partly written, when a value
// would make the class unusable.
Fault readSection(const platform::IniFile& parameters, const std::string& section,
                  TTransmissionClass& record) {
    // Missing keys read as 0. A missing band therefore fails the band check, and missing cos
    // levels fail the range check.
    const auto integer = [&](const char* key) { return parameters.readInteger(section, key, 0); };
    const auto real = [&](const char* key) { return parameters.readFloat(section, key, 0.0f); };
    record.Number = integer("Номер вида передачи по классификатору");
    record.StartBin = integer("Начало");
    record.BinCount = integer("Количество бинов");
    const auto cosLevels = cellCount(real("Число уровней квантования по COS(B)"));
    const float eLevels = real("Число уровней квантования по E");
    // NaN and values of magnitude 1e9 or more give 0 instead of an out-of-range conversion to
    // int32.
    record.ELevels = std::fabs(eLevels) < 1e9f ? static_cast<int32_t>(std::nearbyint(eLevels)) : 0;
    record.EMin = real("Минимальное значение E");
    record.EMax = real("Максимальное значение E");
    record.AMin = real("Минимальное значение А");
    record.AMax = real("Максимальное значение А");
    record.CosMin = real("Минимальное значение COS(B)");
    record.CosMax = real("Максимальное значение COS(B)");
    record.Modulation = integer("Модуляция");
    record.Speed = integer("Скорость");
    record.Spacing = integer("Разнос");
    record.Positions = integer("Позиции");
    record.Band = static_cast<float>(integer("Полоса"));
    record.CorrTau = real("КоррТау");
    // The checks run only after every key has been written. On a fault the record is partly
    // filled, and the caller throws that copy away.
    if (!cosLevels) {
        return "cos B levels outside 1..39";
    }
    if (record.CosMax <= record.CosMin) {
        return "cos B maximum not above its minimum";
    }
    if (record.Band <= 0) {
        return "band not above 0";
    }
    // StartBin 90 with BinCount 10 ends exactly at 100 and passes. BinCount 11 fails.
    if (record.StartBin < 0 || record.BinCount < 1 || record.StartBin + record.BinCount > 100) {
        return "model window outside the 100 bins";
    }
    record.CosLevels = *cosLevels;
    // For example, cos B from -1 to 1 with 4 levels gives a step of 0.5.
    record.CosStep = (record.CosMax - record.CosMin) / static_cast<float>(record.CosLevels);
    for (const auto& [key, bounds] : {std::pair{"Минимальные значения E", &record.EMinByCos},
                                      std::pair{"Максимальные значения E", &record.EMaxByCos}}) {
        if (!readBounds(parameters, section, key, record.CosLevels, *bounds)) {
            return std::string("\"") + key + "\" shorter than the cos B levels or not numbers";
        }
    }
    return std::nullopt;
}

// The first `limit` bytes of a file; what it holds may be shorter.
std::optional<std::string> readPrefix(const std::filesystem::path& path, size_t limit) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::string bytes(limit, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(limit));
    // gcount is the number of bytes actually read, so a short file gives a shorter string rather
    // than nullopt.
    bytes.resize(static_cast<size_t>(file.gcount()));
    return bytes;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Why a file of the set is not one that can be read; nullopt when it is.
Fault unreadable(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overloads do not throw. Other status errors fall through, and the file's open
    // or load then reports them.
    const auto status = std::filesystem::status(path, error);
    // A path that is not found but is itself a symlink is a dangling link.
    if (status.type() == std::filesystem::file_type::not_found) {
        return std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))
                   ? "is a link to nothing"
                   : "is missing";
    }
    if (std::filesystem::is_directory(status)) {
        return "is a folder";
    }
    return std::nullopt;
}

Fault readModel(const std::string& name, const std::filesystem::path& folder,
                TTransmissionClass& record) {
    // The message names the file with forward slashes, while the path opened is built by
    // libraryFile.
    const std::string file = quoted("Model/a100_" + name + ".sps");
    const std::filesystem::path path = libraryFile(folder, "\\Model\\a100_" + name + ".sps");
    if (const Fault why = unreadable(path)) {
        return "model file " + file + " " + *why;
    }
    const auto bytes = readPrefix(path, kModelBytes);
    if (!bytes) {
        return "model file " + file + " cannot be opened";
    }
    if (bytes->size() < kModelBytes) {
        return "model file " + file + " holds " + std::to_string(bytes->size()) + " bytes, not " +
               std::to_string(kModelBytes);
    }
    float energy = 0;
    // Each value is a little-endian int16 divided by 10000, so a stored 5000 becomes 0.5.
    // ModelEnergy is the sum of the squares.
    for (size_t k = 0; k < record.Model.size(); ++k) {
        int16_t stored = 0;
        std::memcpy(&stored, bytes->data() + 2 * k, 2); // little-endian, as the host is
        record.Model[k] = static_cast<float>(stored) / 10000.0f;
        energy += record.Model[k] * record.Model[k];
    }
    record.ModelEnergy = energy;
    return std::nullopt;
}

// A missing reference leaves the one before; a count beyond the 399 values stored
// makes the file malformed.
Fault readReference(const std::string& name, const std::filesystem::path& folder,
                    TTransmissionClass& record) {
    const auto bytes = readPrefix(libraryFile(folder, "\\Model\\Etl_" + name + ".esp"),
                                  sizeof(TReferenceSpectrum));
    // A missing or unopenable file is no fault, and the earlier reference stays.
    if (!bytes) {
        return std::nullopt;
    }
    TReferenceSpectrum reference = record.Reference;
    // A short file overwrites only the bytes it holds and keeps the rest of the earlier reference.
    // Count is checked only once at least 8 bytes were read.
    std::memcpy(&reference, bytes->data(), bytes->size());
    if (bytes->size() >= 8 && (reference.Count < 0 || reference.Count > 399)) {
        return "reference spectrum of " + std::to_string(reference.Count) + " values, not 0 to 399";
    }
    record.Reference = reference;
    return std::nullopt;
}

// Why an INI file of the set cannot be read; nullopt when it was.
Fault fileFault(const platform::IniFile& file) {
    if (Fault why = unreadable(file.path())) {
        return why;
    }
    if (const std::error_code error = file.loadError()) {
        return "cannot be read: " + error.message();
    }
    return std::nullopt;
}

void nameClass(TClassNameList& names, int index, const std::string& name) {
    const std::string bytes = platform::utf8ToCp1251Lossy(name);
    TClassName& entry = names.Names[index];
    // The name is converted to code page 1251 and cut to 32 bytes. Text carries no terminator, so
    // Length bounds it.
    entry.Length = static_cast<uint8_t>(std::min<size_t>(bytes.size(), kClassNameLength));
    std::memcpy(entry.Text, bytes.data(), entry.Length);
}

} // namespace

// Copies the upper-sideband record and reverses its model inside the window [s, s+b). For example,
// s=10 and b=4 map bin 10 to 13 and 13 to 10. Bins outside the window are zero, and any index
// outside 0..99 is skipped.
TTransmissionClass MirroredSideband(const TTransmissionClass& usb) {
    TTransmissionClass lsb = usb;
    lsb.Model.fill(0);
    const int32_t s = usb.StartBin;
    const int32_t b = usb.BinCount;
    for (int32_t c = 0; c <= b; ++c) {
        const int32_t to = s + b - 1 - c;
        const int32_t from = s + c;
        if (to >= 0 && to < 100 && from >= 0 && from < 100) {
            at(lsb.Model, to) = at(usb.Model, from);
        }
    }
    return lsb;
}

std::vector<std::string> LoadTransmissionAlphabet(ReferenceAlphabet& alphabet,
                                                  const std::filesystem::path& folder,
                                                  TClassNameList* names) {
    std::vector<std::string> report;
    const auto leftOut = [&](const std::string& what, const std::string& why) {
        report.push_back(what + ": " + why + "; the class is left out");
    };
    // Every name is blanked first, so classes left out of this load appear with empty names.
    if (names != nullptr) {
        for (TClassName& entry : names->Names) {
            entry.Length = 0;
        }
    }
    const platform::IniFile classes(libraryFile(folder, "\\Эталоны передач.ini"));
    const platform::IniFile parameters(libraryFile(folder, "\\Par_trn.dat"));
    // -1 is the default when the key is missing or the file could not be read. fileFault then
    // tells which happened.
    const int32_t count = classes.readInteger(kAlphabetSection, "Всего", -1);
    const bool alphabetRead = count >= 0;
    if (!alphabetRead) {
        report.push_back("the alphabet " + quoted(classes.path().string()) + " " +
                         fileFault(classes).value_or("holds no class count \"Всего\"") +
                         "; no class is loaded");
    } else if (count > kMaxClasses) {
        report.push_back("the alphabet " + quoted(classes.path().string()) + " counts " +
                         std::to_string(count) + " classes, more than the " +
                         std::to_string(kMaxClasses) + " held; the others are left out");
    }
    Fault parametersFault = fileFault(parameters);
    // A file that loads but holds no section counts as a fault too. That also stops a second
    // report about the missing sideband section further down.
    if (!parametersFault && parameters.sections().empty()) {
        parametersFault = "holds no section";
    }
    if (parametersFault) {
        report.push_back("the parameter file " + quoted(parameters.path().string()) + " " +
                         *parametersFault);
    }
    // A count of 40 loads classes 0 to 31, and -1 loads none.
    alphabet.ClassCount = std::clamp(count, 0, kMaxClasses);
    for (int i = 0; i < alphabet.ClassCount; ++i) {
        const std::string key = std::to_string(i);
        // An empty name is a slot left free; no name at all, a cut alphabet.
        if (!classes.valueExists(kAlphabetSection, key)) {
            leftOut("reference class " + key, "no name in the alphabet");
            continue;
        }
        const std::string name = classes.readString(kAlphabetSection, key, "");
        if (name.empty()) {
            continue;
        }
        const std::string what = "reference class " + key + " " + quoted(name);
        if (!parameters.sectionExists(name)) {
            leftOut(what, "no section in \"Par_trn.dat\"");
            continue;
        }
        // Read into a copy: a malformed class leaves its earlier record whole.
        TTransmissionClass record = at(alphabet.Classes, i);
        Fault fault = readSection(parameters, name, record);
        if (!fault) {
            fault = readReference(name, folder, record);
        }
        if (fault) {
            leftOut(what, *fault);
            continue;
        }
        // The record is stored even when its model fails, because its section and reference were
        // read; only its bit stays unset.
        const Fault modelFault = readModel(name, folder, record);
        at(alphabet.Classes, i) = record;
        if (modelFault) {
            leftOut(what, *modelFault);
            continue;
        }
        // LoadedMask is only ever ORed in this function, never cleared, so bits from an earlier
        // load remain.
        alphabet.LoadedMask |= uint32_t{1} << i;
        if (names != nullptr) {
            nameClass(*names, i, name);
        }
    }
    const std::string usbWhat = std::string("sideband reference ") + quoted(kUsbSection);
    const std::string usbKept = "; the sideband test keeps its earlier reference";
    if (parameters.sectionExists(kUsbSection)) {
        TTransmissionClass usb = alphabet.UsbReference;
        if (const Fault fault = readSection(parameters, kUsbSection, usb)) {
            report.push_back(usbWhat + ": " + *fault + usbKept);
        } else {
            const Fault modelFault = readModel(kUsbSection, folder, usb);
            alphabet.UsbReference = usb;
            if (modelFault) {
                report.push_back(usbWhat + ": " + *modelFault + usbKept);
            }
        }
    } else if (!parametersFault) {
        report.push_back(usbWhat + ": no section in \"Par_trn.dat\"" + usbKept);
    }
    // The mirror is rebuilt on every load, even when the upper-sideband reference was kept from
    // before.
    alphabet.LsbReference = MirroredSideband(alphabet.UsbReference);
    for (const auto& [key, number] :
         {std::pair{"CW(Morse code)", &alphabet.ClassCW}, std::pair{"NON", &alphabet.ClassNON},
          std::pair{"AM", &alphabet.ClassAM}, std::pair{"SSB", &alphabet.ClassSSB}}) {
        *number = classes.readInteger(kAlphabetSection, key, -1);
        alphabet.LoadedMask |= classBit(*number);
        // This report is made only when the alphabet was read, so one unreadable file does not
        // bring four more lines.
        if (alphabetRead && *number < 0) {
            leftOut(std::string("built-in class ") + quoted(key), "no number in the alphabet");
        }
    }
    // The bits for SSB and NON are cached from the numbers just read.
    alphabet.SsbBit = classBit(alphabet.ClassSSB);
    alphabet.NonBit = classBit(alphabet.ClassNON);
    return report;
}

} // namespace recognition
