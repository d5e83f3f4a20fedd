#include "platform/core/ini_file.h"

#include "platform/core/text.h"
#include "platform/core/whole_file.h"

#include <algorithm>

namespace platform {

namespace {

std::string withoutLineBreaks(std::string_view text) {
    std::string out(text);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return out;
}

bool isComment(std::string_view trimmedLine) {
    return trimmedLine.starts_with(';') || trimmedLine.starts_with('#');
}

} // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {
    std::string bytes;
    if (const auto error = readWholeFile(path_, bytes)) {
        if (error != std::errc::no_such_file_or_directory) {
            loadError_ = error;
        }
        return;
    }
    parse(decodeIniFile(bytes, encoding_));
}

void IniFile::parse(std::string_view text) {
    if (text.empty()) {
        return;
    }
    const std::size_t firstLineEnd = text.find('\n');
    crlf_ = firstLineEnd == std::string_view::npos ||
            (firstLineEnd > 0 && text[firstLineEnd - 1] == '\r');
    endsWithLineEnd_ = text.ends_with('\n');
    if (endsWithLineEnd_) {
        text.remove_suffix(1);
    }
    std::vector<Line>* lines = &preamble_;
    for (;;) {
        const std::size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        if (raw.ends_with('\r')) {
            raw.remove_suffix(1);
        }
        const std::string_view trimmed = trimBlanks(raw);
        const std::size_t close = trimmed.find(']');
        if (trimmed.starts_with('[') && close != std::string_view::npos) {
            const std::string name(trimBlanks(trimmed.substr(1, close - 1)));
            sections_.push_back({name, foldCase(name), std::string(raw), {}});
            lines = &sections_.back().lines;
        } else {
            Line line{std::string(raw), {}, {}, {}};
            const std::size_t equals = raw.find('=');
            if (!isComment(trimmed) && equals != std::string_view::npos) {
                line.key = trimBlanks(raw.substr(0, equals));
                line.foldedKey = foldCase(line.key);
                line.value = trimBlanks(raw.substr(equals + 1));
            }
            lines->push_back(std::move(line));
        }
        if (end == std::string_view::npos) {
            return;
        }
        text.remove_prefix(end + 1);
    }
}

std::string IniFile::compose() const {
    const std::string_view lineEnd = crlf_ ? "\r\n" : "\n";
    std::string text;
    bool first = true;
    auto addLine = [&](std::string_view line) {
        if (!first) {
            text += lineEnd;
        }
        text += line;
        first = false;
    };
    for (const Line& line : preamble_) {
        addLine(line.text);
    }
    for (const Section& section : sections_) {
        addLine(section.header);
        for (const Line& line : section.lines) {
            addLine(line.text);
        }
    }
    if (!first && endsWithLineEnd_) {
        text += lineEnd;
    }
    return text;
}

template <typename Sections>
auto IniFile::findEntryIn(Sections& sections, std::string_view section, std::string_view key)
    -> decltype(&sections.front().lines.front()) {
    const std::string foldedSection = foldCase(trimBlanks(section));
    const std::string foldedKey = foldCase(trimBlanks(key));
    for (auto& candidate : sections) {
        if (candidate.foldedName != foldedSection) {
            continue;
        }
        for (auto& line : candidate.lines) {
            if (!line.key.empty() && line.foldedKey == foldedKey) {
                return &line;
            }
        }
    }
    return nullptr;
}

IniFile::Section* IniFile::findSection(std::string_view foldedName) {
    const auto found = std::find_if(sections_.begin(), sections_.end(),
                                    [&](const Section& s) { return s.foldedName == foldedName; });
    return found == sections_.end() ? nullptr : &*found;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    const Line* entry = findEntryIn(sections_, section, key);
    return entry ? entry->value : std::string(defaultValue);
}

int32_t IniFile::readInteger(std::string_view section, std::string_view key,
                             int32_t defaultValue) const {
    const Line* entry = findEntryIn(sections_, section, key);
    return entry ? parseDecimalInt32(entry->value).value_or(defaultValue) : defaultValue;
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::sectionExists(std::string_view section) const {
    const std::string folded = foldCase(trimBlanks(section));
    return std::any_of(sections_.begin(), sections_.end(),
                       [&](const Section& s) { return s.foldedName == folded; });
}

bool IniFile::valueExists(std::string_view section, std::string_view key) const {
    return findEntryIn(sections_, section, key) != nullptr;
}

std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const auto earlier = sections_.begin() + static_cast<std::ptrdiff_t>(i);
        if (std::none_of(sections_.begin(), earlier, [&](const Section& s) {
                return s.foldedName == sections_[i].foldedName;
            })) {
            names.push_back(sections_[i].name);
        }
    }
    return names;
}

std::vector<std::pair<std::string, std::string>> IniFile::values(std::string_view section) const {
    const std::string foldedSection = foldCase(trimBlanks(section));
    std::vector<std::pair<std::string, std::string>> pairs;
    std::vector<std::string> seen;
    for (const Section& candidate : sections_) {
        if (candidate.foldedName != foldedSection) {
            continue;
        }
        for (const Line& line : candidate.lines) {
            if (line.key.empty() ||
                std::find(seen.begin(), seen.end(), line.foldedKey) != seen.end()) {
                continue;
            }
            seen.push_back(line.foldedKey);
            pairs.emplace_back(line.key, line.value);
        }
    }
    return pairs;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> names;
    for (auto& [key, value] : values(section)) {
        names.push_back(std::move(key));
    }
    return names;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string sectionName(trimBlanks(withoutLineBreaks(section)));
    const std::string keyName(trimBlanks(withoutLineBreaks(key)));
    const std::string text(trimBlanks(withoutLineBreaks(value)));
    if (keyName.empty()) {
        return;
    }
    if (Line* line = findEntryIn(sections_, sectionName, keyName)) {
        if (line->value != text) {
            line->value = text;
            line->text = line->key + "=" + text;
        }
        return;
    }
    const std::string foldedSection = foldCase(sectionName);
    Section* target = findSection(foldedSection);
    if (!target) {
        sections_.push_back({sectionName, foldedSection, "[" + sectionName + "]", {}});
        target = &sections_.back();
    }
    // After the section's last key, so that the blank line or comment that closes
    // it stays in front of the next section.
    auto& lines = target->lines;
    const auto lastEntry =
        std::find_if(lines.rbegin(), lines.rend(), [](const Line& l) { return !l.key.empty(); });
    lines.insert(lastEntry.base(), Line{keyName + "=" + text, keyName, foldCase(keyName), text});
}

void IniFile::writeInteger(std::string_view section, std::string_view key, int32_t value) {
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

void IniFile::eraseSection(std::string_view section) {
    const std::string folded = foldCase(trimBlanks(section));
    std::erase_if(sections_, [&](const Section& s) { return s.foldedName == folded; });
}

void IniFile::deleteKey(std::string_view section, std::string_view key) {
    const std::string foldedSection = foldCase(trimBlanks(section));
    const std::string foldedKey = foldCase(trimBlanks(key));
    for (Section& candidate : sections_) {
        if (candidate.foldedName == foldedSection) {
            std::erase_if(candidate.lines, [&](const Line& l) {
                return !l.key.empty() && l.foldedKey == foldedKey;
            });
        }
    }
}

IniSaveResult IniFile::save() {
    if (loadError_) {
        return {loadError_, false};
    }
    const std::string text = compose();
    IniEncoding encoding = encoding_;
    auto bytes = encodeIniFile(text, encoding);
    // Never '?' for a character the code page lacks: that would corrupt the value
    // silently. UTF-16LE holds every character and the reader here takes it back.
    if (!bytes) {
        encoding = IniEncoding::Utf16LeWithBom;
        bytes = encodeIniFile(text, encoding);
    }
    if (const auto error = writeWholeFileAtomically(path_, *bytes)) {
        return {error, false};
    }
    const bool switched = encoding != encoding_;
    encoding_ = encoding;
    return {{}, switched};
}

} // namespace platform
