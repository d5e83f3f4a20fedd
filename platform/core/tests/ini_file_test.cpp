/*
 * Writes settings files as bytes into a scratch folder, loads them with IniFile, and checks reads,
 * edits and the bytes a save leaves behind. The encoding found on load, code page 1251, UTF-8 with
 * or without a mark, or UTF-16 in either byte order with or without a mark, is kept on save; lines
 * not edited keep every byte and their own line ending. Section and key names match without regard
 * to case. A file of no known encoding, or one that would lose a byte on a switch to UTF-16, is
 * left untouched by a failed save.
 */
#include "platform/core/ini_file.h"
#include "platform/core/unicode.h"

#include "platform/core/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using platform::testing::readBytes;
using platform::testing::ScratchFolder;
using platform::testing::writeBytes;

using platform::IniEncoding;
using platform::IniFile;

// "[Общие]", "Номер поста=7", "[Канал 0]", "Смещение боковой полосы,Гц=1850" and
// so on, as the original program wrote them: code page 1251, CRLF, no mark.
const std::string kPostSettings = "; \xed\xe0\xf1\xf2\xf0\xee\xe9\xea\xe8\r\n" // ; настройки
                                  "[\xce\xe1\xf9\xe8\xe5]\r\n"                 // [Общие]
                                  "\xcd\xee\xec\xe5\xf0 \xef\xee\xf1\xf2\xe0=7\r\n"
                                  "Unknown = kept as is \r\n"
                                  "\r\n"
                                  "[\xca\xe0\xed\xe0\xeb 0]\r\n" // [Канал 0]
                                  "\xd1\xec\xe5\xf9\xe5\xed\xe8\xe5 \xe1\xee\xea\xee\xe2\xee\xe9 "
                                  "\xef\xee\xeb\xee\xf1\xfb,\xc3\xf6=1850\r\n";

// Bytes of a literal that holds zero bytes, as UTF-16 text does.
template <std::size_t N>
std::string bytesOf(const char (&literal)[N]) {
    // N counts the literal's terminating zero, so N - 1 keeps every byte, embedded zeros included:
    // bytesOf("a\0b") gives 3 bytes where std::string("a\0b") would stop after 1.
    return std::string(literal, N - 1);
}

// Makes big-endian UTF-16 by swapping each byte pair of the little-endian form; UTF-16 code units
// are two bytes each, so no odd byte is left over.
std::string utf16Be(std::string_view text) {
    std::string bytes = platform::utf8ToUtf16Le(text);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::swap(bytes[i], bytes[i + 1]);
    }
    return bytes;
}

class IniFileTest : public ::testing::Test {
protected:
    // The default name is not ASCII, so each test that uses it also opens and replaces a file
    // through such a path.
    std::filesystem::path file(std::string_view name = "Настройки.ini") const {
        return folder / name;
    }

    ScratchFolder folder;
};

TEST_F(IniFileTest, ReadsAFileFromAnExistingPost) {
    writeBytes(file(), kPostSettings);
    const IniFile ini(file());

    EXPECT_EQ(ini.encoding(), IniEncoding::Cp1251);
    EXPECT_EQ(ini.readInteger("Общие", "Номер поста", 0), 7);
    EXPECT_EQ(ini.readInteger("Канал 0", "Смещение боковой полосы,Гц", 0), 1850);
    // Spaces around the key and at the end of the value are dropped on read: "Unknown = kept as is
    // " reads as "kept as is".
    EXPECT_EQ(ini.readString("Общие", "Unknown", ""), "kept as is");
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Общие", "Канал 0"}));
    // Both lists follow file order and keep the file's own spelling.
    EXPECT_EQ(ini.keys("Общие"), (std::vector<std::string>{"Номер поста", "Unknown"}));
}

TEST_F(IniFileTest, SectionsAndKeysMatchWithoutCase) {
    writeBytes(file(), "[\xc0\xed\xf2\xe5\xed\xed\xfb]\r\n" // [Антенны]
                       "\xa8\xec\xea\xee\xf1\xf2\xfc=3\r\n" // Ёмкость=3
                       "Top=10\r\n");
    IniFile ini(file());

    // Lookup ignores case for Cyrillic as for Latin letters, and spaces around a section name as
    // well.
    EXPECT_EQ(ini.readInteger("АНТЕННЫ", "ёМКОСТЬ", 0), 3);
    EXPECT_EQ(ini.readInteger("антенны", "TOP", 0), 10);
    EXPECT_TRUE(ini.sectionExists(" антенны "));
    EXPECT_TRUE(ini.valueExists("Антенны", "top"));
    EXPECT_FALSE(ini.valueExists("Антенны", "Емкость")); // Е is not Ё

    // Writing through another case updates the existing key in place; keys() still shows the
    // file's spelling.
    ini.writeInteger("АНТЕННЫ", "ЁМКОСТЬ", 4);
    EXPECT_EQ(ini.keys("Антенны"), (std::vector<std::string>{"Ёмкость", "Top"}));
    EXPECT_EQ(ini.readInteger("Антенны", "Ёмкость", 0), 4);
}

TEST_F(IniFileTest, NewFileIsCodePage1251WithCrLfAndNoMark) {
    {
        IniFile ini(file());
        ini.writeInteger("Общие", "Номер поста", 5);
        // A true bool is written as 1.
        ini.writeBool("Общие", "Использовать сброс КС", true);
        ini.writeString("Канал 0", "Имя", "Ёлка №1 «А»");
        const auto result = ini.save();
        ASSERT_TRUE(result.ok()) << result.error.message();
        EXPECT_FALSE(result.switchedToUtf16);
    }
    // A new file gets no mark, CRLF after each line and code page 1251 bytes for the Cyrillic, the
    // Ё, № and guillemets of the name included.
    EXPECT_EQ(readBytes(file()), "[\xce\xe1\xf9\xe8\xe5]\r\n"
                                 "\xcd\xee\xec\xe5\xf0 \xef\xee\xf1\xf2\xe0=5\r\n"
                                 "\xc8\xf1\xef\xee\xeb\xfc\xe7\xee\xe2\xe0\xf2\xfc "
                                 "\xf1\xe1\xf0\xee\xf1 \xca\xd1=1\r\n"
                                 "[\xca\xe0\xed\xe0\xeb 0]\r\n"
                                 "\xc8\xec\xff=\xa8\xeb\xea\xe0 \xb9\x31 \xab\xc0\xbb\r\n");

    const IniFile reread(file());
    EXPECT_EQ(reread.readString("Канал 0", "Имя", ""), "Ёлка №1 «А»");
    EXPECT_TRUE(reread.readBool("Общие", "Использовать сброс КС", false));
}

TEST_F(IniFileTest, UnchangedFilesAreWrittenBackByteForByte) {
    // Each file is loaded and saved with no edit and must come back byte for byte: LF with no
    // final break, a UTF-8 mark, UTF-16 with a mark, and an empty file.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"post.ini", kPostSettings},
        {"linux.ini", "# edited on Linux\n[Общие]\nНомер поста = 3\n\n[Прочее]\nx=1"},
        {"bom.ini", "\xEF\xBB\xBF[Общие]\r\nНомер поста=3\r\n"},
        {"wide.ini", bytesOf("\xFF\xFE[\0]\0\r\0\n\0")},
        {"empty.ini", ""},
    };
    for (const auto& [name, bytes] : files) {
        writeBytes(file(name), bytes);
        IniFile ini(file(name));
        ASSERT_TRUE(ini.save().ok());
        EXPECT_EQ(readBytes(file(name)), bytes) << name;
    }
}

TEST_F(IniFileTest, EditsChangeOnlyTheirOwnLines) {
    writeBytes(file(), "; settings\n"
                       "[A]\n"
                       "key = old ; with a note\n"
                       "Other=1\n"
                       "key=second copy\n"
                       "\n"
                       "; about B\n"
                       "[B]\n"
                       "a=1\n"
                       "b=2\n"
                       "c=3\n");
    IniFile ini(file());
    // A semicolon inside a value does not start a comment, and of two copies of a key the first is
    // the one read.
    EXPECT_EQ(ini.readString("A", "KEY", ""), "old ; with a note"); // the first copy counts

    ini.writeString("A", "Key", "new");
    ini.writeString("A", "Added", "x");
    ini.writeString("C", "Fresh", "y");
    // The section comes first: "b" finds [B] and "B" finds the key b=2, both without regard to
    // case.
    ini.deleteKey("b", "B");
    ASSERT_TRUE(ini.save().ok());

    // Only the edited line is rebuilt, losing its spaces around '='; the added key goes after the
    // section's last key and before the blank line, and the new section goes at the end of the
    // file.
    EXPECT_EQ(readBytes(file()), "; settings\n"
                                 "[A]\n"
                                 "key=new\n"
                                 "Other=1\n"
                                 "key=second copy\n"
                                 "Added=x\n"
                                 "\n"
                                 "; about B\n"
                                 "[B]\n"
                                 "a=1\n"
                                 "c=3\n"
                                 "[C]\n"
                                 "Fresh=y\n");
}

TEST_F(IniFileTest, EraseSectionAndDeleteKeyRemoveEveryCopy) {
    writeBytes(file(), "[Список]\n0=1\n[Диапазон]\nx=1\nX=2\n[список]\n1=2\n");
    IniFile ini(file());
    // Deleting x removes both x=1 and X=2, and the emptied section still exists.
    ini.deleteKey("Диапазон", "x");
    EXPECT_FALSE(ini.valueExists("Диапазон", "X"));
    EXPECT_TRUE(ini.sectionExists("Диапазон"));

    // Erasing removes both sections that differ only in case; writing the name again makes a fresh
    // section at the end, after [Диапазон].
    ini.eraseSection("СПИСОК");
    EXPECT_FALSE(ini.sectionExists("Список"));
    ini.writeInteger("Список", "Всего", 0);
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Диапазон", "Список"}));
    EXPECT_EQ(ini.values("Список"),
              (std::vector<std::pair<std::string, std::string>>{{"Всего", "0"}}));
}

TEST_F(IniFileTest, ValuesThatAreNotDecimalIntegersReadAsTheDefault) {
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"42", 42},
        {"-17", -17},
        {"+8", 8},
        {"  12  ", 12},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", -1},
        {"-2147483649", -1},
        {"99999999999999999999", -1},
        {"0x1F", -1},
        {"12abc", -1},
        {"1.5", -1},
        {"1 2", -1},
        {"--1", -1},
        {"+-1", -1},
        {"-", -1},
        {"", -1},
        {" ", -1},
    };
    // -1 marks a refusal: values past the 32-bit range, hex, trailing text, a second sign and
    // empty or blank text are not read, while a leading + or zeros and surrounding spaces are
    // accepted.
    for (const auto& [text, expected] : cases) {
        writeBytes(file(), "[S]\r\nk=" + text + "\r\n");
        const IniFile reread(file());
        EXPECT_EQ(reread.readInteger("S", "k", -1), expected) << '"' << text << '"';
    }

    writeBytes(file(), "[S]\r\nzero=0\r\ntwo=2\r\nminus=-1\r\nword=yes\r\n");
    const IniFile flags(file());
    // readBool reads an integer and is true for nonzero values such as 2 and -1; text that is no
    // integer gives the default, so "yes" follows it either way.
    EXPECT_FALSE(flags.readBool("S", "zero", true));
    EXPECT_TRUE(flags.readBool("S", "two", false));
    EXPECT_TRUE(flags.readBool("S", "minus", false));
    EXPECT_TRUE(flags.readBool("S", "word", true));
    EXPECT_FALSE(flags.readBool("S", "word", false));
    EXPECT_FALSE(flags.readBool("S", "missing", false));
}

TEST_F(IniFileTest, FloatsTakeADecimalCommaOrPointAndAnythingElseReadsAsTheDefault) {
    const std::vector<std::pair<std::string, float>> cases = {
        {"1,25", 1.25f}, {"1.25", 1.25f},    {"-0,5", -0.5f}, {"+2", 2.0f},     {" 3 ", 3.0f},
        {"3e2", 300.0f}, {",5", 0.5f},       {"7.", 7.0f},    {"1,2,3", -9.0f}, {"1.2,3", -9.0f},
        {"abc", -9.0f},  {"1,5x", -9.0f},    {"", -9.0f},     {"inf", -9.0f},   {"nan", -9.0f},
        {"1e39", -9.0f}, {"\"1,5\"", -9.0f}, {"+-1", -9.0f},
    };
    // One decimal separator, comma or point, is accepted, and so is an exponent; two separators,
    // trailing text, quotes, inf, nan and 1e39, which is past float's range, all give the default.
    for (const auto& [text, expected] : cases) {
        writeBytes(file(), "[S]\r\nk=" + text + "\r\n");
        const IniFile reread(file());
        EXPECT_EQ(reread.readFloat("S", "k", -9.0f), expected) << '"' << text << '"';
    }
    const IniFile reread(file());
    EXPECT_EQ(reread.readFloat("S", "missing", 4.5f), 4.5f);
}

TEST_F(IniFileTest, MissingFileReadsAsDefaultsAndSaveCreatesIt) {
    IniFile ini(file("ScanList0.dat"));
    // A file that does not exist is no load error; it reads as empty and a save creates it with no
    // bytes.
    EXPECT_FALSE(ini.loadError());
    EXPECT_EQ(ini.readInteger("Диапазон", "Шаг перестройки, Гц", 25), 25);
    EXPECT_EQ(ini.readString("Список", "0", "none"), "none");
    EXPECT_TRUE(ini.sections().empty());

    ASSERT_TRUE(ini.save().ok());
    EXPECT_TRUE(std::filesystem::exists(file("ScanList0.dat")));
    EXPECT_EQ(readBytes(file("ScanList0.dat")), "");
}

TEST_F(IniFileTest, Utf8FilesAreWrittenBackAsUtf8) {
    writeBytes(file("plain.ini"), "[Общие]\nНомер поста=3\n");
    writeBytes(file("marked.ini"), "\xEF\xBB\xBF[Общие]\r\nНомер поста=3\r\n");
    IniFile plain(file("plain.ini"));
    IniFile marked(file("marked.ini"));
    EXPECT_EQ(plain.encoding(), IniEncoding::Utf8);
    EXPECT_EQ(marked.encoding(), IniEncoding::Utf8WithBom);
    EXPECT_EQ(plain.readInteger("общие", "номер поста", 0), 3);
    EXPECT_EQ(marked.readInteger("общие", "номер поста", 0), 3);

    plain.writeString("Общие", "Оператор", "Пётр 日本");
    marked.writeString("Общие", "Оператор", "Пётр 日本");
    EXPECT_FALSE(plain.save().switchedToUtf16);
    EXPECT_FALSE(marked.save().switchedToUtf16);
    // Each added line takes its file's line ending, LF in one and CRLF in the other, and UTF-8
    // keeps characters that code page 1251 lacks.
    EXPECT_EQ(readBytes(file("plain.ini")), "[Общие]\nНомер поста=3\nОператор=Пётр 日本\n");
    EXPECT_EQ(readBytes(file("marked.ini")),
              "\xEF\xBB\xBF[Общие]\r\nНомер поста=3\r\nОператор=Пётр 日本\r\n");
}

TEST_F(IniFileTest, Utf16FilesAreWrittenBackAsUtf16) {
    // "[Ш]\r\nx=1\r\n" in UTF-16LE with its mark.
    const std::string original = bytesOf("\xFF\xFE[\0\x28\x04]\0\r\0\n\0x\0=\0001\0\r\0\n\0");
    writeBytes(file(), original);
    IniFile ini(file());
    EXPECT_EQ(ini.encoding(), IniEncoding::Utf16LeWithBom);
    EXPECT_EQ(ini.readInteger("ш", "X", 0), 1);

    ini.writeString("Ш", "y", "ё");
    ASSERT_TRUE(ini.save().ok());
    // The added line is appended in UTF-16LE with the CRLF that the other lines use.
    EXPECT_EQ(readBytes(file()), original + bytesOf("y\0=\0\x51\x04\r\0\n\0"));
}

TEST_F(IniFileTest, Utf16WithoutAMarkAndBigEndianAreReadAndWrittenBackInKind) {
    struct Case {
        std::string name;
        std::string mark;
        std::string (*encode)(std::string_view);
        IniEncoding encoding;
    };
    const std::vector<Case> cases = {
        {"le.ini", "", platform::utf8ToUtf16Le, IniEncoding::Utf16Le},
        {"be-marked.ini", "\xFE\xFF", utf16Be, IniEncoding::Utf16BeWithBom},
        {"be.ini", "", utf16Be, IniEncoding::Utf16Be},
    };
    for (const auto& [name, mark, encode, encoding] : cases) {
        // Each case writes the same text in one UTF-16 variant; loading must find that variant and
        // the save must append the new line in it without a switch.
        const std::string original = mark + encode("[Ш]\r\nx=1\r\n");
        writeBytes(file(name), original);
        IniFile ini(file(name));
        EXPECT_FALSE(ini.loadError()) << name;
        EXPECT_EQ(ini.encoding(), encoding) << name;
        EXPECT_EQ(ini.readInteger("ш", "X", 0), 1) << name;

        ini.writeString("Ш", "y", "ё");
        const auto saved = ini.save();
        ASSERT_TRUE(saved.ok()) << name;
        EXPECT_FALSE(saved.switchedToUtf16) << name;
        EXPECT_EQ(readBytes(file(name)), original + encode("y=ё\r\n")) << name;
    }
}

TEST_F(IniFileTest, FileOfNoKnownEncodingIsNeitherReadNorOverwritten) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"zeros on both halves", bytesOf("[\0S\0]\0\r\0\n\0\0k=1")},
        {"odd length", bytesOf("[\0S\0]\0\r\0\n")},
        {"zero in 8-bit text", bytesOf("[S]\r\nk=\0\r\n")},
    };
    // Zero bytes that fit no UTF-16 layout, or an odd length, make the load fail with
    // illegal_byte_sequence; the object then knows no sections and will not save over the file.
    for (const auto& [name, bytes] : files) {
        writeBytes(file(), bytes);
        IniFile ini(file());
        EXPECT_EQ(ini.loadError(), std::errc::illegal_byte_sequence) << name;
        EXPECT_TRUE(ini.sections().empty()) << name;
        ini.writeInteger("S", "k", 2);
        EXPECT_EQ(ini.save().error, std::errc::illegal_byte_sequence) << name;
        EXPECT_EQ(readBytes(file()), bytes) << name;
    }
}

// "[Общие" that lost its bracket in a hand edit still heads the post's own section: read
// under another, "Номер поста=7" would leave the post running as post 2 on the defaults,
// and the next save would add a second "[Общие]".
TEST_F(IniFileTest, HeaderWithoutItsClosingBracketIsTheSectionItNames) {
    const std::string broken = "; \xed\xe0\xf1\xf2\xf0\xee\xe9\xea\xe8\r\n"
                               "[\xce\xe1\xf9\xe8\xe5 \r\n" // [Общие
                               "\xcd\xee\xec\xe5\xf0 \xef\xee\xf1\xf2\xe0=7\r\n"
                               "[\r\n"
                               "[\xca\xe0\xed\xe0\xeb 0\r\n" // [Канал 0
                               "k=1\r\n";
    writeBytes(file(), broken);
    IniFile ini(file());
    EXPECT_EQ(ini.readInteger("Общие", "Номер поста", 2), 7);
    // The lone "[" names no section, and the space left where the bracket was is not part of the
    // name.
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Общие", "Канал 0"}));
    // Only the two unclosed headers that carry a name get a note; the lone "[" gets none.
    EXPECT_EQ(ini.damageNote(), "line 2: section header \"[Общие\" without its closing ']', read "
                                "as the section it names; line 5: section header \"[Канал 0\" "
                                "without its closing ']', read as the section it names");
    EXPECT_EQ(ini.readInteger("Канал 0", "k", 0), 1);

    ini.writeString("Общие", "Путь", "d:\\data");
    ASSERT_TRUE(ini.save().ok());
    // The broken headers are written back as they were, not repaired, and the new key goes after
    // the section's last key.
    EXPECT_EQ(readBytes(file()), "; \xed\xe0\xf1\xf2\xf0\xee\xe9\xea\xe8\r\n"
                                 "[\xce\xe1\xf9\xe8\xe5 \r\n"
                                 "\xcd\xee\xec\xe5\xf0 \xef\xee\xf1\xf2\xe0=7\r\n"
                                 "\xcf\xf3\xf2\xfc=d:\\data\r\n" // Путь
                                 "[\r\n"
                                 "[\xca\xe0\xed\xe0\xeb 0\r\n"
                                 "k=1\r\n");
    writeBytes(file(), kPostSettings);
    EXPECT_EQ(IniFile(file()).damageNote(), "");
}

TEST_F(IniFileTest, LinesNotChangedKeepEveryByteOnSave) {
    struct Case {
        std::string name;
        std::string before;
        std::string after; // once "n" in [S] is set to 2
    };
    const std::vector<Case> cases = {
        {"byte the code page leaves undefined", "; \x98\r\n[S]\r\nk=a\x98\xed\r\nn=1\r\n",
         "; \x98\r\n[S]\r\nk=a\x98\xed\r\nn=2\r\n"},
        {"malformed UTF-8 behind a mark", "\xEF\xBB\xBF[S]\nk=\xFF\xC3\nn=1\n",
         "\xEF\xBB\xBF[S]\nk=\xFF\xC3\nn=2\n"},
        {"lone surrogate in UTF-16",
         bytesOf("\xFF\xFE[\0S\0]\0\n\0k\0=\0\x00\xD8\n\0n\0=\0001\0\n\0"),
         bytesOf("\xFF\xFE[\0S\0]\0\n\0k\0=\0\x00\xD8\n\0n\0=\0002\0\n\0")},
    };
    // Each file holds a byte its encoding cannot decode on a line the edit leaves alone; the save
    // must keep that byte and the encoding, and must not switch to UTF-16.
    for (const auto& [name, before, after] : cases) {
        writeBytes(file(), before);
        IniFile ini(file());
        const IniEncoding encoding = ini.encoding();
        ini.writeInteger("S", "n", 2);
        const auto saved = ini.save();
        ASSERT_TRUE(saved.ok()) << name;
        EXPECT_FALSE(saved.switchedToUtf16) << name;
        EXPECT_EQ(ini.encoding(), encoding) << name;
        EXPECT_EQ(readBytes(file()), after) << name;
    }
}

TEST_F(IniFileTest, CrLfAndCrAloneAllEndLinesAndEachLineKeepsItsOwn) {
    struct Case {
        std::string name;
        std::string before;
        std::string after; // once x in [A] is 5 and z=3 is added to [B]
    };
    const std::vector<Case> cases = {
        {"CR", "[A]\rx=1\r[B]\ry=2\r", "[A]\rx=5\r[B]\ry=2\rz=3\r"},
        {"LF", "[A]\nx=1\n[B]\ny=2\n", "[A]\nx=5\n[B]\ny=2\nz=3\n"},
        {"CRLF", "[A]\r\nx=1\r\n[B]\r\ny=2", "[A]\r\nx=5\r\n[B]\r\ny=2\r\nz=3"},
        {"mixed", "[A]\rx=1\n[B]\r\ny=2\n\r", "[A]\rx=5\n[B]\r\ny=2\nz=3\r\r"},
    };
    // CR alone, LF and CRLF all end a line, and each untouched line keeps its own ending. In the
    // CRLF case the file has no final break: the former last line y=2 gains CRLF and the added z=3
    // is left without one.
    for (const auto& [name, before, after] : cases) {
        writeBytes(file(), before);
        IniFile ini(file());
        EXPECT_EQ(ini.sections(), (std::vector<std::string>{"A", "B"})) << name;
        EXPECT_EQ(ini.readInteger("A", "x", 0), 1) << name;
        EXPECT_EQ(ini.readInteger("B", "y", 0), 2) << name;
        ini.writeInteger("A", "x", 5);
        ini.writeInteger("B", "z", 3);
        ASSERT_TRUE(ini.save().ok()) << name;
        EXPECT_EQ(readBytes(file()), after) << name;
    }
}

// Turning the file into UTF-16 would have to guess a character for the byte the
// code page leaves undefined, so the save is refused rather than damage that line.
TEST_F(IniFileTest, ValueWithoutCodePageFormIsRefusedWhereUtf16WouldLoseAByte) {
    const std::string original = "[S]\r\nk=\x98\r\n";
    writeBytes(file(), original);
    IniFile ini(file());
    ini.writeString("S", "name", "日本");
    const auto saved = ini.save();
    EXPECT_EQ(saved.error, std::errc::illegal_byte_sequence);
    EXPECT_FALSE(saved.switchedToUtf16);
    EXPECT_EQ(ini.encoding(), IniEncoding::Cp1251);
    EXPECT_EQ(readBytes(file()), original);
}

TEST_F(IniFileTest, ValueWithoutCodePageFormSwitchesTheFileToUtf16) {
    writeBytes(file(), kPostSettings);
    IniFile ini(file());
    ini.writeString("Общие", "Оператор", "Zoë 日本");

    // A value with no code page 1251 form makes the first save rewrite the whole file as UTF-16LE
    // with a mark, reported by switchedToUtf16, instead of storing '?' for the missing characters.
    const auto first = ini.save();
    ASSERT_TRUE(first.ok());
    EXPECT_TRUE(first.switchedToUtf16);
    EXPECT_EQ(ini.encoding(), IniEncoding::Utf16LeWithBom);
    const std::string bytes = readBytes(file());
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(platform::utf16LeToUtf8(bytes.substr(2)).find('?'), std::string::npos);

    const IniFile reread(file());
    EXPECT_EQ(reread.readString("Общие", "Оператор", ""), "Zoë 日本");
    EXPECT_EQ(reread.readInteger("Канал 0", "Смещение боковой полосы,Гц", 0), 1850);
    EXPECT_EQ(reread.readString("Общие", "Unknown", ""), "kept as is");

    // Once switched, later saves stay in UTF-16 and report no switch.
    const auto second = ini.save();
    EXPECT_TRUE(second.ok());
    EXPECT_FALSE(second.switchedToUtf16);
}

TEST_F(IniFileTest, AsciiFileTakesCyrillicInCodePage1251) {
    writeBytes(file(), "[Common]\r\nPost=1\r\n");
    IniFile ini(file());
    // A file of only ASCII stays in code page 1251 when Cyrillic is added; it is not turned into
    // UTF-8.
    ini.writeString("Common", "Name", "Пост");
    EXPECT_FALSE(ini.save().switchedToUtf16);
    EXPECT_EQ(readBytes(file()), "[Common]\r\nPost=1\r\nName=\xcf\xee\xf1\xf2\r\n");
}

TEST_F(IniFileTest, LineBreaksInWrittenTextCannotSplitTheLine) {
    IniFile ini(file());
    ini.writeString("S", "k", "one\r\ntwo");
    ASSERT_TRUE(ini.save().ok());
    const IniFile reread(file());
    // CR and LF in a written value each become a space, so "one\r\ntwo" reads back as "one  two"
    // with two spaces, and no second key appears.
    EXPECT_EQ(reread.readString("S", "k", ""), "one  two");
    EXPECT_EQ(reread.keys("S"), (std::vector<std::string>{"k"}));
}

TEST_F(IniFileTest, SaveReportsFailureInsteadOfThrowing) {
    IniFile nowhere(folder / "no such folder" / "x.ini");
    nowhere.writeInteger("S", "k", 1);
    // Failures come back in the result's error rather than as exceptions; a missing parent folder
    // gives no_such_file_or_directory.
    EXPECT_EQ(nowhere.save().error, std::errc::no_such_file_or_directory);

    // A file that exists but cannot be read is never replaced by what little
    // this object knows.
    std::filesystem::create_directory(file("folder.ini"));
    IniFile unreadable(file("folder.ini"));
    EXPECT_TRUE(unreadable.loadError());
    unreadable.writeInteger("S", "k", 1);
    EXPECT_FALSE(unreadable.save().ok());
    EXPECT_TRUE(std::filesystem::is_directory(file("folder.ini")));
}

TEST_F(IniFileTest, SaveReplacesTheFileAndKeepsItsPermissions) {
    writeBytes(file(), kPostSettings);
    ASSERT_EQ(::chmod(file().c_str(), 0640), 0);
    IniFile ini(file());
    ini.writeInteger("Общие", "Номер поста", 8);
    ASSERT_TRUE(ini.save().ok());

    struct stat info {};
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    // The replacement keeps the 0640 mode of the file it replaced.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    std::vector<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        left.push_back(entry.path().filename());
    }
    EXPECT_EQ(left, std::vector<std::filesystem::path>{"Настройки.ini"}); // no temporary left
}

// lstat describes the link itself, not the file it names; 0 stands for a path that cannot be
// examined.
ino_t inodeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// A save that changes no byte leaves the file alone, even one the operator made read-only;
// a save through a symbolic link changes the file the link names and keeps the link.
TEST_F(IniFileTest, ASaveTouchesOnlyWhatChangesAndGoesThroughALink) {
    writeBytes(file("shared.ini"), kPostSettings);
    // Mode 0444 makes the target read-only; the unchanged save is judged by the target's inode,
    // which a replacing write would change.
    ASSERT_EQ(::chmod(file("shared.ini").c_str(), 0444), 0);
    std::filesystem::create_symlink("shared.ini", file());
    const ino_t target = inodeOf(file("shared.ini"));
    const ino_t link = inodeOf(file());
    {
        IniFile ini(file());
        EXPECT_EQ(ini.readInteger("Общие", "Номер поста", 0), 7);
        ASSERT_TRUE(ini.save().ok());
    }
    EXPECT_EQ(inodeOf(file("shared.ini")), target) << "a save without a change wrote the file";

    IniFile ini(file());
    ini.writeInteger("Общие", "Номер поста", 8);
    ASSERT_TRUE(ini.save().ok());
    EXPECT_TRUE(std::filesystem::is_symlink(file()));
    // The changed save replaces the target behind the link: the link keeps its own inode and still
    // names shared.ini, where the new value is found.
    EXPECT_EQ(inodeOf(file()), link);
    EXPECT_EQ(IniFile(file("shared.ini")).readInteger("Общие", "Номер поста", 0), 8);
    // A second save with nothing new must also succeed.
    ASSERT_TRUE(ini.save().ok());
}

} // namespace
