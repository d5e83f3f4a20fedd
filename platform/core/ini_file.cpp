/*
 * Reads an INI file whole, detects its encoding and keeps every line in file order: lines before
 * the first header go in a preamble, then come sections that each own their header line. Each line
 * holds its decoded text, key and value, and, until it changes, the exact bytes and line end it
 * had on disk. Reads and writes match names after trimming and foldCase and use the first match; a
 * write rewrites a line's text and drops its bytes. save encodes every line, writes only when the
 * result differs from what was read, and then records the new bytes in the lines.
 */
#include "platform/core/ini_file.h"

#include "platform/core/text.h"
#include "platform/core/whole_file.h"

#include <algorithm>

namespace platform {

namespace {

// A CR or LF inside a written name or value would split the line on the next read, so each becomes
// a space: "a\nb" is stored as "a b".
std::string withoutLineBreaks(std::string_view text) {
    std::string out(text);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return out;
}

bool isComment(std::string_view trimmedLine) {
    return trimmedLine.starts_with(';') || trimmedLine.starts_with('#');
}

struct SectionHeader {
    std::string name;
    bool closed = true;
};

// The name of a "[name]" header line; what follows the closing bracket is ignored. A
// header that lost its closing bracket in a hand edit still names its section: read as
// a line of the section before, its keys would give way to defaults (another post
// number, another data folder) and the next write would add the section again.
std::optional<SectionHeader> sectionHeaderOf(std::string_view line) {
    // Text after the first ']' is dropped, so "[Main] ; note" names Main. "[ Main" names Main but
    // is marked unclosed, while a lone "[" is no header and stays an ordinary line.
    const std::string_view trimmed = trimBlanks(line);
    if (!trimmed.starts_with('[')) {
        return std::nullopt;
    }
    const std::size_t close = trimmed.find(']');
    if (close != std::string_view::npos) {
        return SectionHeader{std::string(trimBlanks(trimmed.substr(1, close - 1)))};
    }
    const std::string_view name = trimBlanks(trimmed.substr(1));
    if (name.empty()) {
        return std::nullopt;
    }
    return SectionHeader{std::string(name), false};
}

} // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {
    std::string bytes;
    if (const auto error = readWholeFile(path_, bytes)) {
        // A missing file loads as empty. Any other read error is kept, so that save refuses to
        // overwrite a file it could not read.
        if (error != std::errc::no_such_file_or_directory) {
            loadError_ = error;
        }
        return;
    }
    const auto encoding = detectIniEncoding(bytes);
    if (!encoding) {
        loadError_ = std::make_error_code(std::errc::illegal_byte_sequence);
        return;
    }
    encoding_ = *encoding;
    // The mark is cut off before parsing, but onDisk_ keeps the whole file, mark included, for
    // save to compare against.
    parse(std::string_view(bytes).substr(byteOrderMark(encoding_).size()));
    onDisk_ = std::move(bytes);
}

IniFile::Line IniFile::describeLine(std::string text) {
    Line line{std::move(text), {}, {}, {}, {}, {}};
    const std::string_view raw = line.text;
    // Only the first '=' splits, so "a=b=c" has key a and value "b=c". Comment lines and lines
    // without '=' keep an empty key, which every look-up skips.
    const std::size_t equals = raw.find('=');
    if (!isComment(trimBlanks(raw)) && equals != std::string_view::npos) {
        line.key = trimBlanks(raw.substr(0, equals));
        line.foldedKey = foldCase(line.key);
        line.value = trimBlanks(raw.substr(equals + 1));
    }
    return line;
}

void IniFile::parse(std::string_view bytes) {
    const std::vector<IniRawLine> rawLines = splitIniLines(bytes, encoding_);
    // The file's first line end, in the bytes of its own encoding, becomes the end for lines added
    // later. A file without one gets CR LF in its encoding.
    lineEnd_ = !rawLines.empty() && !rawLines.front().end.empty()
                   ? std::string(rawLines.front().end)
                   : encodeIniText("\r\n", encoding_).value_or("\r\n");
    // An empty file counts as ending with a line end, so each line a save adds there ends with
    // one.
    endsWithLineEnd_ = rawLines.empty() || !rawLines.back().end.empty();
    // Lines before the first header go to the preamble. A repeated header starts another Section,
    // and look-ups search all sections of that name in order.
    std::vector<Line>* lines = &preamble_;
    std::size_t lineNumber = 0;
    for (const IniRawLine& raw : rawLines) {
        ++lineNumber;
        Line line = describeLine(decodeIniText(raw.text, encoding_));
        line.bytes = std::string(raw.text);
        line.end = raw.end;
        if (auto header = sectionHeaderOf(line.text)) {
            if (!header->closed) {
                damageNote_ += damageNote_.empty() ? "" : "; ";
                damageNote_ += "line " + std::to_string(lineNumber) + ": section header \"" +
                               std::string(trimBlanks(line.text)) +
                               "\" without its closing ']', read as the section it names";
            }
            const std::string folded = foldCase(header->name);
            sections_.push_back({std::move(header->name), folded, std::move(line), {}});
            lines = &sections_.back().lines;
        } else {
            lines->push_back(std::move(line));
        }
    }
}

// Visits the preamble, then each header followed by its lines, which is file order. encodeLines
// and the refresh in save both rely on this same order to pair lines by index.
template <typename Self, typename Visit>
void IniFile::forEachLine(Self& self, Visit visit) {
    for (auto& line : self.preamble_) {
        visit(line);
    }
    for (auto& section : self.sections_) {
        visit(section.header);
        for (auto& line : section.lines) {
            visit(line);
        }
    }
}

std::optional<std::vector<IniFile::EncodedLine>> IniFile::encodeLines(IniEncoding encoding) const {
    std::vector<EncodedLine> encoded;
    bool complete = true;
    forEachLine(*this, [&](const Line& line) {
        if (!complete) {
            return;
        }
        // An unchanged line is transcoded from its own bytes, which also checks that they survive
        // the trip. A changed line is encoded from its text. One failure fails the whole encoding,
        // and the later lines are skipped.
        auto bytes = line.bytes ? transcodeIniText(*line.bytes, encoding_, encoding)
                                : encodeIniText(line.text, encoding);
        auto end = transcodeIniText(line.end, encoding_, encoding);
        complete = bytes && end;
        if (complete) {
            encoded.push_back({std::move(*bytes), std::move(*end)});
        }
    });
    if (!complete) {
        return std::nullopt;
    }
    return encoded;
}

std::string IniFile::joinLines(const std::vector<EncodedLine>& lines, IniEncoding encoding,
                               std::string_view lineEnd) const {
    std::string bytes(byteOrderMark(encoding));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bytes += lines[i].bytes;
        // A line without its own end (a new line, or an old last line that now has lines after it)
        // gets lineEnd. The last line gets an end only if the file had one, so adding b=2 to "a=1"
        // with no final end gives "a=1\r\nb=2".
        if (i + 1 < lines.size() || endsWithLineEnd_) {
            bytes += lines[i].end.empty() ? lineEnd : lines[i].end;
        }
    }
    return bytes;
}

template <typename Sections>
auto IniFile::findEntryIn(Sections& sections, std::string_view section, std::string_view key)
    -> decltype(&sections.front().lines.front()) {
    // Both names pass through trimBlanks and foldCase, as the stored ones did. The returned
    // pointer goes into a vector and lasts only until lines or sections are inserted or erased.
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

// Takes a name that is already trimmed and folded; the first section of that name wins.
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
    // A missing key or a value that parseDecimalInt32 rejects yields the default.
    return entry ? parseDecimalInt32(entry->value).value_or(defaultValue) : defaultValue;
}

float IniFile::readFloat(std::string_view section, std::string_view key, float defaultValue) const {
    const Line* entry = findEntryIn(sections_, section, key);
    return entry ? parseDecimalFloat(entry->value).value_or(defaultValue) : defaultValue;
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool defaultValue) const {
    // Any non-zero integer reads as true; a value that is not an integer gives defaultValue.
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
        // A name repeated across several sections is listed once, in the spelling of its first
        // occurrence.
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
    // Keys are gathered from every section of that name. The first occurrence of each key wins,
    // matching what readString returns.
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
    // An empty key after trimming writes nothing.
    if (keyName.empty()) {
        return;
    }
    if (Line* line = findEntryIn(sections_, sectionName, keyName)) {
        // An unchanged value leaves the line and its bytes alone. A changed value rewrites the
        // line as key=value, losing its spacing, and drops its bytes so that save encodes the new
        // text.
        if (line->value != text) {
            line->value = text;
            line->text = line->key + "=" + text;
            line->bytes.reset();
        }
        return;
    }
    const std::string foldedSection = foldCase(sectionName);
    Section* target = findSection(foldedSection);
    // A new section goes at the end of the file, with a header line that has no bytes yet.
    if (!target) {
        sections_.push_back(
            {sectionName, foldedSection, describeLine("[" + sectionName + "]"), {}});
        target = &sections_.back();
    }
    // After the section's last key, so that the blank line or comment that closes
    // it stays in front of the next section.
    auto& lines = target->lines;
    // base() of the reverse iterator points just past the last key line; with no key line, it is
    // the start of the section. Lines "a=1", "", "; next" get the new key between "a=1" and the
    // blank line.
    const auto lastEntry =
        std::find_if(lines.rbegin(), lines.rend(), [](const Line& l) { return !l.key.empty(); });
    lines.insert(lastEntry.base(),
                 Line{keyName + "=" + text, keyName, foldCase(keyName), text, {}, {}});
}

void IniFile::writeInteger(std::string_view section, std::string_view key, int32_t value) {
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

void IniFile::eraseSection(std::string_view section) {
    const std::string folded = foldCase(trimBlanks(section));
    // Every section of that name goes, with its header and comment lines.
    std::erase_if(sections_, [&](const Section& s) { return s.foldedName == folded; });
}

void IniFile::deleteKey(std::string_view section, std::string_view key) {
    const std::string foldedSection = foldCase(trimBlanks(section));
    const std::string foldedKey = foldCase(trimBlanks(key));
    for (Section& candidate : sections_) {
        if (candidate.foldedName == foldedSection) {
            // Removes the key wherever it occurs in any section of that name, so no duplicate can
            // show through afterwards.
            std::erase_if(candidate.lines, [&](const Line& l) {
                return !l.key.empty() && l.foldedKey == foldedKey;
            });
        }
    }
}

IniSaveResult IniFile::save() {
    // A file that failed to load is never written.
    if (loadError_) {
        return {loadError_, false};
    }
    IniEncoding encoding = encoding_;
    auto lines = encodeLines(encoding);
    // Never '?' for a character the code page lacks: that would corrupt the value
    // silently. UTF-16LE holds every character and the reader here takes it back.
    if (!lines) {
        encoding = IniEncoding::Utf16LeWithBom;
        lines = encodeLines(encoding);
    }
    // The stored line end is in the old encoding's bytes and must follow the file into the new
    // one.
    auto lineEnd = transcodeIniText(lineEnd_, encoding_, encoding);
    if (!lines || !lineEnd) {
        return {std::make_error_code(std::errc::illegal_byte_sequence), false};
    }
    std::string bytes = joinLines(*lines, encoding, *lineEnd);
    // A file that would come out as it is stays untouched: its owner, its mode and a link
    // to it are the operator's.
    if (bytes != onDisk_) {
        // On a failed write, the lines keep their old bytes and encoding_ stays unchanged, so a
        // later save starts again from the same state.
        if (const auto error = writeWholeFileAtomically(path_, bytes)) {
            return {error, false};
        }
        onDisk_ = std::move(bytes);
    }
    // What is on disk now is what the lines stand for, until they change again.
    std::size_t next = 0;
    forEachLine(*this, [&](Line& line) {
        // encodeLines visited the same lines in the same order, so index next pairs each line with
        // its own encoded bytes, now in the new encoding.
        line.bytes = std::move((*lines)[next].bytes);
        line.end = std::move((*lines)[next].end);
        ++next;
    });
    lineEnd_ = std::move(*lineEnd);
    // The encoding differs only after the fallback, so switched tells the caller the file moved to
    // UTF-16LE with a mark.
    const bool switched = encoding != encoding_;
    encoding_ = encoding;
    return {{}, switched};
}

} // namespace platform
