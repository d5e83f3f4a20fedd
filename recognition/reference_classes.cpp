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
constexpr int kModelBytes = 202;

// The rounded count of a float key; nullopt outside 1..39, the cells the bound lists hold.
std::optional<int32_t> cellCount(float value) {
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
    if (items.size() < static_cast<size_t>(cells) + 1) {
        return false;
    }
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
    const auto integer = [&](const char* key) { return parameters.readInteger(section, key, 0); };
    const auto real = [&](const char* key) { return parameters.readFloat(section, key, 0.0f); };
    record.Number = integer("Номер вида передачи по классификатору");
    record.StartBin = integer("Начало");
    record.BinCount = integer("Количество бинов");
    const auto cosLevels = cellCount(real("Число уровней квантования по COS(B)"));
    const float eLevels = real("Число уровней квантования по E");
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
    if (!cosLevels) {
        return "cos B levels outside 1..39";
    }
    if (record.CosMax <= record.CosMin) {
        return "cos B maximum not above its minimum";
    }
    if (record.Band <= 0) {
        return "band not above 0";
    }
    if (record.StartBin < 0 || record.BinCount < 1 || record.StartBin + record.BinCount > 100) {
        return "model window outside the 100 bins";
    }
    record.CosLevels = *cosLevels;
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
    bytes.resize(static_cast<size_t>(file.gcount()));
    return bytes;
}

bool readModel(const std::string& name, const std::filesystem::path& folder,
               TTransmissionClass& record) {
    const auto bytes =
        readPrefix(libraryFile(folder, "\\Model\\a100_" + name + ".sps"), kModelBytes);
    if (!bytes || bytes->size() < kModelBytes) {
        return false;
    }
    float energy = 0;
    for (size_t k = 0; k < record.Model.size(); ++k) {
        int16_t stored = 0;
        std::memcpy(&stored, bytes->data() + 2 * k, 2); // little-endian, as the host is
        record.Model[k] = static_cast<float>(stored) / 10000.0f;
        energy += record.Model[k] * record.Model[k];
    }
    record.ModelEnergy = energy;
    return true;
}

// A missing reference leaves the one before; a count beyond the 399 values stored
// makes the file malformed.
Fault readReference(const std::string& name, const std::filesystem::path& folder,
                    TTransmissionClass& record) {
    const auto bytes = readPrefix(libraryFile(folder, "\\Model\\Etl_" + name + ".esp"),
                                  sizeof(TReferenceSpectrum));
    if (!bytes) {
        return std::nullopt;
    }
    TReferenceSpectrum reference = record.Reference;
    std::memcpy(&reference, bytes->data(), bytes->size());
    if (bytes->size() >= 8 && (reference.Count < 0 || reference.Count > 399)) {
        return "reference spectrum of " + std::to_string(reference.Count) + " values, not 0 to 399";
    }
    record.Reference = reference;
    return std::nullopt;
}

void nameClass(TClassNameList& names, int index, const std::string& name) {
    const std::string bytes = platform::utf8ToCp1251Lossy(name);
    TClassName& entry = names.Names[index];
    entry.Length = static_cast<uint8_t>(std::min<size_t>(bytes.size(), kClassNameLength));
    std::memcpy(entry.Text, bytes.data(), entry.Length);
}

} // namespace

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
    std::vector<std::string> damaged;
    if (names != nullptr) {
        for (TClassName& entry : names->Names) {
            entry.Length = 0;
        }
    }
    const platform::IniFile classes(libraryFile(folder, "\\Эталоны передач.ini"));
    const platform::IniFile parameters(libraryFile(folder, "\\Par_trn.dat"));
    alphabet.ClassCount =
        std::clamp(classes.readInteger(kAlphabetSection, "Всего", 0), 0, kMaxClasses);
    for (int i = 0; i < alphabet.ClassCount; ++i) {
        const std::string name = classes.readString(kAlphabetSection, std::to_string(i), "");
        if (name.empty() || !parameters.sectionExists(name)) {
            continue;
        }
        // Read into a copy: a malformed class leaves its earlier record whole.
        TTransmissionClass record = at(alphabet.Classes, i);
        Fault fault = readSection(parameters, name, record);
        if (!fault) {
            fault = readReference(name, folder, record);
        }
        if (fault) {
            damaged.push_back("reference class " + std::to_string(i) + " \"" + name +
                              "\": " + *fault);
            continue;
        }
        const bool modelLoaded = readModel(name, folder, record);
        at(alphabet.Classes, i) = record;
        if (modelLoaded) {
            alphabet.LoadedMask |= uint32_t{1} << i;
            if (names != nullptr) {
                nameClass(*names, i, name);
            }
        }
    }
    if (parameters.sectionExists(kUsbSection)) {
        TTransmissionClass usb = alphabet.UsbReference;
        if (const Fault fault = readSection(parameters, kUsbSection, usb)) {
            damaged.push_back(std::string("sideband reference \"") + kUsbSection + "\": " + *fault);
        } else {
            readModel(kUsbSection, folder, usb);
            alphabet.UsbReference = usb;
        }
    }
    alphabet.LsbReference = MirroredSideband(alphabet.UsbReference);
    alphabet.ClassCW = classes.readInteger(kAlphabetSection, "CW(Morse code)", -1);
    alphabet.ClassNON = classes.readInteger(kAlphabetSection, "NON", -1);
    alphabet.ClassAM = classes.readInteger(kAlphabetSection, "AM", -1);
    alphabet.ClassSSB = classes.readInteger(kAlphabetSection, "SSB", -1);
    for (const int32_t number :
         {alphabet.ClassCW, alphabet.ClassNON, alphabet.ClassAM, alphabet.ClassSSB}) {
        alphabet.LoadedMask |= classBit(number);
    }
    alphabet.SsbBit = classBit(alphabet.ClassSSB);
    alphabet.NonBit = classBit(alphabet.ClassNON);
    return damaged;
}

} // namespace recognition
