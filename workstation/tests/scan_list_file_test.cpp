// The scan list file: what is written byte for byte, what a hand-made file reads as, and
// what a save keeps of a file.
#include "workstation/channel/scan_list_file.h"

#include "platform/core/cp1251.h"
#include "platform/core/ini_file.h"
#include "platform/core/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace workstation::test {
namespace {

using platform::testing::readBytes;
using platform::testing::writeBytes;

// An entry's fields in their order, for comparing and printing.
using EntryFields = std::array<int32_t, 8>;
EntryFields fieldsOf(const TScanChannel& e) {
    return {e.nIndex, e.Freq, e.Band, e.AttHF, e.AmplIF, e.AmplLF, e.TimeStop, e.ThrFind};
}

std::string cp1251Text(const std::string& utf8) {
    return platform::utf8ToCp1251(utf8).value();
}

class ScanListFileTest : public ::testing::Test {
protected:
    // A file of code page 1251 text written from UTF-8 lines.
    std::filesystem::path fileOf(const std::string& utf8Text) {
        writeBytes(file, cp1251Text(utf8Text));
        return file;
    }
    TScanList listOf(const std::string& utf8Text) {
        const platform::IniFile ini(fileOf(utf8Text));
        TScanList list;
        readScanList(ini, list);
        return list;
    }

    platform::testing::ScratchFolder scratch;
    std::filesystem::path file = scratch / "ScanList0.dat";
};

TEST_F(ScanListFileTest, ANewFileHoldsTheRangeInKHzThenTheListInCodePage1251) {
    TScanList list;
    list.Count = 2;
    list.List[0] = {0, 7000000, 3000, 9, 20, 5, 100, 30};
    list.List[1] = {1, 1000000, 32, 0, 0, 0, 25, 0};
    platform::IniFile ini(file);
    writeScanRange(ini, {6000500, 7000999, 5000, 500, -3});
    writeScanList(ini, list);
    ASSERT_TRUE(ini.save().ok());

    EXPECT_EQ(readBytes(file), cp1251Text("[Диапазон]\r\n"
                                          "Начальная Частота, кГц=6000\r\n"
                                          "Конечная Частота, кГц=7000\r\n"
                                          "Шаг перестройки, Гц=5000\r\n"
                                          "Время обнаружения, мСек=500\r\n"
                                          "Порог обнаружения, дБ=-3\r\n"
                                          "[Список]\r\n"
                                          "Номер канала=Частота,Полоса,АттВЧ,АттПЧ,УсилНЧ,"
                                          "Время_Обнаружения,Порог_Обнаружения\r\n"
                                          "Всего=2\r\n"
                                          "0=7000000,3000,9,20,5,100,30\r\n"
                                          "1=1000000,32,0,0,0,25,0\r\n"));

    const platform::IniFile again(file);
    TScanList read;
    TScanRange range;
    readScanList(again, read);
    readScanRange(again, range);
    EXPECT_EQ(read.Count, 2);
    EXPECT_EQ(fieldsOf(read.List[0]), fieldsOf(list.List[0]));
    EXPECT_EQ(fieldsOf(read.List[1]), fieldsOf(list.List[1]));
    EXPECT_EQ(range, (TScanRange{6000000, 7000000, 5000, 500, -3}));
}

// Each line as a file holds it, and the entry it reads as: complete lines are clamped,
// a line that ends early keeps what it had, unclamped.
TEST_F(ScanListFileTest, EntriesReadFieldByField) {
    struct Case {
        const char* line;
        EntryFields entry;
    };
    const std::vector<Case> cases = {
        {"7000000,3000,10,20,5,100,30", {0, 7000000, 3000, 9, 20, 5, 100, 30}},
        {"  7000000,3000 ", {0, 7000000, 3000, 0, 0, 0, 0, 0}},
        {"99999999", {0, 99999999, 0, 0, 0, 0, 0, 0}},
        {"x,y,z,a,b,c,d", {0, 1000000, 32, 0, 0, 0, 25, 0}},
        {"1,2,3,4,5,6,7,8", {0, 1000000, 32, 3, 4, 5, 25, 0}},
        {"40000000,20000,-4,200,50,9000,200", {0, 30000000, 12000, 0, 119, 40, 5000, 119}},
        {"", {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const TScanList list = listOf(std::string("[Список]\nВсего=1\n0=") + c.line + "\n");
        EXPECT_EQ(list.Count, 1) << c.line;
        EXPECT_EQ(fieldsOf(list.List[0]), c.entry) << c.line;
    }
}

TEST_F(ScanListFileTest, CheckScanChannelAnswersWhetherAFieldWasOutOfRange) {
    TScanChannel inside{0, 7000000, 3000, 10, 20, 5, 100, 30};
    EXPECT_TRUE(CheckScanChannel(inside));
    EXPECT_EQ(inside.AttHF, 9);
    TScanChannel outside{0, 7000000, 3000, 9, 120, 5, 100, 30};
    EXPECT_FALSE(CheckScanChannel(outside));
    EXPECT_EQ(outside.AmplIF, 119);
}

// A count beyond the list's 100 entries reads the 100 the file holds, a negative one none;
// a missing key leaves its entry zero in its place.
TEST_F(ScanListFileTest, TheCountIsKeptWithinTheListAndMissingKeysStayZero) {
    std::string many = "[Список]\nВсего=150\n";
    for (int i = 0; i < 100; ++i) {
        many += std::to_string(i) + "=" + std::to_string(1000000 + i) + ",100,0,0,0,25,0\n";
    }
    const TScanList hundred = listOf(many);
    EXPECT_EQ(hundred.Count, 100);
    EXPECT_EQ(hundred.List[99].Freq, 1000099);

    EXPECT_EQ(listOf("[Список]\nВсего=-4\n").Count, 0);
    EXPECT_EQ(listOf("[Диапазон]\nШаг перестройки, Гц=5000\n").Count, 0);

    const TScanList gap = listOf("[Список]\r\n\r\nВсего=3\r\n0=7000000,3000,0,0,0,100,0\r\n"
                                 "2=8000000,3000,0,0,0,100,0\r\n");
    EXPECT_EQ(gap.Count, 3);
    EXPECT_EQ(fieldsOf(gap.List[1]), EntryFields{});
    EXPECT_EQ(gap.List[2].nIndex, 2);
    EXPECT_EQ(gap.List[2].Freq, 8000000);
}

// A list that cannot be read whole leaves the list as it was and says why: a file of no
// known encoding, a count that is not a number, or entries the count does not take in,
// which a save of what was read would erase.
TEST_F(ScanListFileTest, AListThatCannotBeReadWholeLeavesTheListAsItWas) {
    std::string past100 = "[Список]\nВсего=101\n";
    for (int i = 0; i <= 100; ++i) {
        past100 += std::to_string(i) + "=7000000,3000,0,0,0,100,0\n";
    }
    const std::string kNoEncoding =
        std::make_error_code(std::errc::illegal_byte_sequence).message();
    struct Case {
        std::string bytes;
        const char* why;
    };
    const std::vector<Case> cases = {
        {std::string("[x]\n\0\0", 6), kNoEncoding.c_str()},
        {cp1251Text("[Список]\nВсего=1e9\n0=7000000,3000,0,0,0,100,0\n"),
         "\"Всего\" is not a number"},
        {cp1251Text("[Список]\nВсего=два\n"), "\"Всего\" is not a number"},
        {cp1251Text("[Список]\nВсего=2\n1=7000000,3000,0,0,0,100,0\n"
                    "2=8000000,3000,0,0,0,100,0\n"),
         "entry 2 is not among the 2 read"},
        {cp1251Text("[Список]\n0=7000000,3000,0,0,0,100,0\n"), "entry 0 is not among the 0 read"},
        {cp1251Text("[Список]\nВсего=-4\n0=7000000,3000,0,0,0,100,0\n"),
         "entry 0 is not among the 0 read"},
        {cp1251Text("[Список]\nВсего=1\n01=7000000,3000,0,0,0,100,0\n"),
         "entry 01 is not among the 1 read"},
        {cp1251Text(past100), "entry 100 is not among the 100 read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        writeBytes(file, c.bytes);
        const platform::IniFile ini(file);
        TScanList list;
        list.Count = 1;
        list.List[0] = {0, 5000000, 2000, 3, 4, 5, 60, 7};
        EXPECT_EQ(readScanList(ini, list), std::optional<std::string>(c.why));
        EXPECT_EQ(list.Count, 1);
        EXPECT_EQ(fieldsOf(list.List[0]), (EntryFields{0, 5000000, 2000, 3, 4, 5, 60, 7}));
    }
}

// Hz beyond 32 bits read as "not set", like text that is not a number.
TEST_F(ScanListFileTest, ARangeFrequencyBeyond32BitsReadsAsNotSet) {
    const platform::IniFile ini(fileOf("[Диапазон]\nНачальная Частота, кГц=3000000\n"
                                       "Конечная Частота, кГц=2147483\nШаг перестройки, Гц=x\n"));
    TScanRange range;
    readScanRange(ini, range);
    EXPECT_EQ(range.Fb, 0);
    EXPECT_EQ(range.Fe, 2147483000);
    EXPECT_EQ(range.Step, 0);
}

// A list written into a file of the operator's replaces its "[Список]" only, and a file
// that came with a byte-order mark keeps it.
TEST_F(ScanListFileTest, AListSaveKeepsOtherSectionsAndTheByteOrderMark) {
    const std::string bom = "\xEF\xBB\xBF";
    writeBytes(file, bom + "[Заметки]\r\nКто=Иванов\r\n[Список]\r\nВсего=5\r\n0=1\r\n");
    TScanList list;
    list.Count = 1;
    list.List[0] = {0, 7000000, 3000, 0, 0, 0, 100, 0};
    platform::IniFile ini(file);
    writeScanList(ini, list);
    ASSERT_TRUE(ini.save().ok());
    EXPECT_EQ(readBytes(file), bom + "[Заметки]\r\nКто=Иванов\r\n[Список]\r\n"
                                     "Номер канала=Частота,Полоса,АттВЧ,АттПЧ,УсилНЧ,"
                                     "Время_Обнаружения,Порог_Обнаружения\r\n"
                                     "Всего=1\r\n0=7000000,3000,0,0,0,100,0\r\n");
}

} // namespace
} // namespace workstation::test
