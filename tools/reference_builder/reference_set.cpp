/*
 * Turns trained classes into the reference set's committed text, and turns that text back into the
 * files the library reads. setText builds the alphabet and parameter INI files in CP1251 with CRLF
 * line ends, plus a model text for each class and a reference-spectrum text for each class that
 * has one, all keyed by their path in the set; writeSet writes that map out. installSet later
 * reads the text form, copies the two INI files unchanged and packs each model and reference text
 * into binary, throwing on any file whose shape or numbers do not match.
 */
#include "tools/reference_builder/reference_set.h"

#include "platform/core/cp1251.h"
#include "platform/core/whole_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace reference_builder {

namespace {

constexpr const char* kAlphabetFile = "Эталоны передач.ini";
constexpr const char* kParameterFile = "Par_trn.dat";
constexpr const char* kModelSuffix = ".sps.txt";
constexpr const char* kReferenceSuffix = ".esp.txt";
// A model is 101 int16 values, so its binary file is 202 bytes.
constexpr size_t kModelValues = 101;
// A reference file is a zero int32, the count as int32, the energy as float and up to 399 floats:
// 4 + 4 + 4 + 399 × 4 = 1608 bytes, the size every reference file is padded to.
constexpr size_t kReferenceBytes = 1608;
constexpr size_t kMostReferenceValues = 399;

// A float as the profile reader takes it: shortest decimal with a point.
std::string number(float value) {
    // to_chars with no precision gives the shortest text that reads back to the same float, e.g.
    // 0.1f gives "0.1".
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end);
}

// Gathers the INI text in UTF-8 and converts it to CP1251 only when asked; every line ends in CRLF
// and each section after the first follows a blank line.
class IniText {
public:
    void section(const std::string& name) {
        if (!lines_.empty()) {
            lines_ += "\r\n";
        }
        lines_ += "[" + name + "]\r\n";
    }
    void value(const std::string& key, const std::string& text) {
        lines_ += key + "=" + text + "\r\n";
    }
    std::string cp1251() const { return platform::utf8ToCp1251(lines_).value(); }

private:
    std::string lines_;
};

// The bound lists: quoted numbers joined by commas, no blanks.
std::string boundList(const std::array<float, kCosLevels + 1>& bounds) {
    std::string text;
    for (const float bound : bounds) {
        // Bounds 0.5 and 0.25 give "0.5","0.25": the first number gets no comma before its quote.
        text += (text.empty() ? "\"" : ",\"") + number(bound) + "\"";
    }
    return text;
}

// Some keys are written as constant zeros for every class; the rest come from the class's
// definition and its trained bounds.
void classSection(IniText& ini, const TrainedClass& c) {
    const ClassDefinition& d = c.definition;
    ini.section(d.name);
    ini.value("Номер вида передачи по классификатору", std::to_string(d.slot));
    ini.value("Начало", std::to_string(c.startBin));
    ini.value("Количество бинов", std::to_string(c.binCount));
    ini.value("Число уровней квантования по COS(B)", std::to_string(kCosLevels));
    ini.value("Число уровней квантования по E", "0");
    ini.value("Минимальное значение E", number(c.eMin));
    ini.value("Максимальное значение E", number(c.eMax));
    ini.value("Минимальное значение А", "0");
    ini.value("Максимальное значение А", "0");
    ini.value("Минимальное значение COS(B)", number(c.cosMin));
    ini.value("Максимальное значение COS(B)", number(c.cosMax));
    ini.value("Минимальные значения E", boundList(c.eMinByCos));
    ini.value("Максимальные значения E", boundList(c.eMaxByCos));
    ini.value("Модуляция", std::to_string(d.modulation));
    ini.value("Скорость", std::to_string(d.speed));
    ini.value("Разнос", std::to_string(d.spacing));
    ini.value("Позиции", std::to_string(d.positions));
    ini.value("Полоса", std::to_string(d.bandHz));
    ini.value("КоррТау", number(d.corrTau));
}

// Each value is followed by a newline, so linesOf reads back exactly one line per value and
// modelBytes finds its 101.
std::string modelText(const TrainedClass& c) {
    std::string text;
    for (const int16_t value : c.model) {
        text += std::to_string(value) + "\n";
    }
    return text;
}

// The count and energy lines come first because referenceBytes checks both prefixes before reading
// any value.
std::string referenceText(const ReferenceSpectrumText& reference) {
    std::string text = "count " + std::to_string(reference.count) + "\n";
    text += "energy " + number(reference.energy) + "\n";
    for (const float value : reference.values) {
        text += number(value) + "\n";
    }
    return text;
}

std::string readText(const std::filesystem::path& path) {
    std::string text;
    // A true result from readWholeFile is taken as failure and turned into an exception naming the
    // path.
    if (platform::readWholeFile(path, text)) {
        throw std::runtime_error(path.string() + ": cannot be read");
    }
    return text;
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    if (platform::writeWholeFileAtomically(path, bytes)) {
        throw std::runtime_error(path.string() + ": cannot be written");
    }
}

// The whole word must be a number: a trailing blank or an out-of-range value such as 40000 for
// int16 throws with the path.
template <typename T>
T parsed(std::string_view word, const std::filesystem::path& path) {
    T value{};
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
        throw std::runtime_error(path.string() + ": '" + std::string(word) + "' is not a number");
    }
    return value;
}

// A final newline adds no empty line, so text ending in one line feed per value gives one line per
// value.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

template <typename T>
void append(std::string& bytes, T value) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.append(raw, sizeof(T));
}

std::string modelBytes(const std::filesystem::path& path) {
    const std::vector<std::string> lines = linesOf(readText(path));
    if (lines.size() != kModelValues) {
        throw std::runtime_error(path.string() + ": a model holds 101 values");
    }
    std::string bytes;
    for (const std::string& line : lines) {
        append(bytes, parsed<int16_t>(line, path));
    }
    return bytes;
}

std::string referenceBytes(const std::filesystem::path& path) {
    const std::vector<std::string> lines = linesOf(readText(path));
    // rfind with position 0 only tests whether the line starts with the prefix.
    if (lines.size() < 2 || lines[0].rfind("count ", 0) != 0 || lines[1].rfind("energy ", 0) != 0) {
        throw std::runtime_error(path.string() + ": a reference starts with its count and energy");
    }
    const auto count = parsed<int32_t>(std::string_view(lines[0]).substr(6), path);
    // A count of 399 with 401 lines passes; a negative count, a count over 399, or a missing or
    // extra value line is rejected.
    if (count < 0 || static_cast<size_t>(count) > kMostReferenceValues ||
        lines.size() != static_cast<size_t>(count) + 2) {
        throw std::runtime_error(path.string() + ": the count does not match the values");
    }
    std::string bytes;
    // The first int32 of the header is always zero.
    append(bytes, int32_t{0});
    append(bytes, count);
    append(bytes, parsed<float>(std::string_view(lines[1]).substr(7), path));
    for (size_t k = 2; k < lines.size(); ++k) {
        append(bytes, parsed<float>(lines[k], path));
    }
    // Zero bytes pad the file to 1608; with 399 values it is already full.
    bytes.resize(kReferenceBytes, '\0');
    return bytes;
}

bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

SetFiles setText(const std::vector<TrainedClass>& classes, const TrainedClass& sideband) {
    SetFiles files;
    IniText alphabet;
    alphabet.section("Алфавит передач");
    alphabet.value("Всего", std::to_string(classCount()));
    // Every slot up to the count has its key, a free one empty: the library names a missing
    // key as a cut alphabet.
    for (int32_t slot = 0; slot < classCount(); ++slot) {
        // When two classes share a slot, the first in the list names it.
        const auto c = std::find_if(classes.begin(), classes.end(), [&](const TrainedClass& t) {
            return t.definition.slot == slot;
        });
        alphabet.value(std::to_string(slot), c != classes.end() ? c->definition.name : "");
    }
    // The built-in kinds are listed by their slot numbers after the numbered slots.
    alphabet.value("CW(Morse code)", std::to_string(kBuiltIns.cw));
    alphabet.value("NON", std::to_string(kBuiltIns.non));
    alphabet.value("AM", std::to_string(kBuiltIns.am));
    alphabet.value("SSB", std::to_string(kBuiltIns.ssb));
    files[kAlphabetFile] = alphabet.cp1251();
    IniText parameters;
    for (const TrainedClass& c : classes) {
        classSection(parameters, c);
    }
    // The sideband reference's section comes after every class's, as the last one.
    classSection(parameters, sideband);
    files[kParameterFile] = parameters.cp1251();
    // The lambda lists the classes and then the sideband, so one loop writes the files of all of
    // them.
    for (const TrainedClass* c : [&] {
             std::vector<const TrainedClass*> all;
             for (const TrainedClass& each : classes) {
                 all.push_back(&each);
             }
             all.push_back(&sideband);
             return all;
         }()) {
        files["Model/a100_" + c->definition.name + kModelSuffix] = modelText(*c);
        // A reference text is written only for a class with a reference spectrum; its model text
        // is written either way.
        if (c->reference) {
            files["Model/Etl_" + c->definition.name + kReferenceSuffix] =
                referenceText(*c->reference);
        }
    }
    return files;
}

void writeSet(const SetFiles& files, const std::filesystem::path& folder) {
    // Each name is a path relative to the folder; writeBytes makes its parent folders, such as
    // Model.
    for (const auto& [name, bytes] : files) {
        writeBytes(folder / name, bytes);
    }
}

void installSet(const std::filesystem::path& from, const std::filesystem::path& to) {
    // The two INI files are already in CP1251 and are copied byte for byte.
    for (const char* name : {kAlphabetFile, kParameterFile}) {
        writeBytes(to / name, readText(from / name));
    }
    // Only files ending in the model or reference suffix are converted; any other file in Model is
    // not installed.
    for (const auto& entry : std::filesystem::directory_iterator(from / "Model")) {
        const std::string name = entry.path().filename().string();
        if (endsWith(name, kModelSuffix)) {
            // Dropping the last four characters removes ".txt", so "a100_name.sps.txt" installs as
            // "a100_name.sps".
            writeBytes(to / "Model" / name.substr(0, name.size() - 4), modelBytes(entry.path()));
        } else if (endsWith(name, kReferenceSuffix)) {
            writeBytes(to / "Model" / name.substr(0, name.size() - 4),
                       referenceBytes(entry.path()));
        }
    }
}

} // namespace reference_builder
