#pragma once

#include "platform/core/ini_encoding.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

// An INI file read whole into memory and written whole: the operator's settings,
// the scan lists, the decoder presets and the recognition library's parameters.
// Files from an existing post are 8-bit code page 1251 and read unchanged. A save
// writes every line that was not changed back byte for byte, line end included, so
// what is not understood (comments, unknown sections and keys, bytes that do not
// decode) survives it. Strings in memory are UTF-8. Not for use from several threads
// at once.
namespace platform {

struct IniSaveResult {
    std::error_code error;
    // This save wrote a code page 1251 file as UTF-16LE, because a value written
    // since had no code page 1251 form; worth a line in the log, since old tools may
    // not read it.
    bool switchedToUtf16 = false;

    bool ok() const { return !error; }
};

class IniFile {
public:
    // Reads the file; a missing file reads as empty, and save() creates it.
    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }
    IniEncoding encoding() const { return encoding_; }
    // Why the file could not be read (a missing file is not an error; text of no
    // known encoding is illegal_byte_sequence). Such a file reads as empty and save()
    // refuses to overwrite it.
    std::error_code loadError() const { return loadError_; }
    // What the file holds that was read leniently, in one line for the log: a section
    // header without its closing bracket, read as the section it names (and written
    // back as it is). Empty when there is nothing to say.
    const std::string& damageNote() const { return damageNote_; }

    // Sections and keys match without case; keys and values are trimmed. Of a key
    // that appears twice, the first counts.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // Anything that is not a decimal 32-bit integer gives the default.
    int32_t readInteger(std::string_view section, std::string_view key, int32_t defaultValue) const;
    // A decimal comma or point (files written under either locale); anything that is not
    // a number gives the default.
    float readFloat(std::string_view section, std::string_view key, float defaultValue) const;
    // Any integer but 0 is true.
    bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;

    bool sectionExists(std::string_view section) const;
    bool valueExists(std::string_view section, std::string_view key) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;
    std::vector<std::pair<std::string, std::string>> values(std::string_view section) const;

    // Replaces the first occurrence of the key; a new key goes after the last key of
    // its section, a new section at the end of the file. Line breaks in the text
    // become blanks, so that the file keeps its shape.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int32_t value);
    // Written as "1" or "0".
    void writeBool(std::string_view section, std::string_view key, bool value);
    void eraseSection(std::string_view section);
    void deleteKey(std::string_view section, std::string_view key);

    // Writes the whole file atomically in the encoding it was read in. A code page
    // 1251 file becomes UTF-16LE with a mark when a value written since has no code
    // page 1251 form; when one of its bytes has no character to carry over (0x98),
    // the save is refused with illegal_byte_sequence instead. A line that was not
    // changed keeps its bytes and line end; new lines take the first line's end
    // (CR LF in a new file). A file whose bytes would not change is not written.
    IniSaveResult save();

private:
    struct Line {
        std::string text;
        std::string key; // empty unless the line is key=value
        std::string foldedKey;
        std::string value;
        // The bytes on disk while the line is unchanged; a new or edited line has none.
        std::optional<std::string> bytes;
        // The line end on disk; empty for a new line, which takes lineEnd_.
        std::string end;
    };
    struct Section {
        std::string name;
        std::string foldedName;
        Line header;
        std::vector<Line> lines;
    };
    struct EncodedLine {
        std::string bytes;
        std::string end;
    };

    static Line describeLine(std::string text);
    void parse(std::string_view bytes);
    // Every line in file order, section headers included.
    template <typename Self, typename Visit>
    static void forEachLine(Self& self, Visit visit);
    // Every line in `encoding`; nullopt when one has no exact form in it.
    std::optional<std::vector<EncodedLine>> encodeLines(IniEncoding encoding) const;
    std::string joinLines(const std::vector<EncodedLine>& lines, IniEncoding encoding,
                          std::string_view lineEnd) const;
    template <typename Sections>
    static auto findEntryIn(Sections& sections, std::string_view section, std::string_view key)
        -> decltype(&sections.front().lines.front());
    Section* findSection(std::string_view foldedName);

    std::filesystem::path path_;
    IniEncoding encoding_ = IniEncoding::Cp1251;
    std::error_code loadError_;
    // The file's bytes as read or last saved; nullopt while it does not exist.
    std::optional<std::string> onDisk_;
    std::string lineEnd_ = "\r\n"; // in encoding_
    bool endsWithLineEnd_ = true;
    std::vector<Line> preamble_; // lines before the first section
    std::string damageNote_;
    std::vector<Section> sections_;
};

} // namespace platform
