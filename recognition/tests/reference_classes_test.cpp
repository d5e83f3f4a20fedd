/*
 * Builds a reference set in a scratch folder and loads it with LoadTransmissionAlphabet. The set
 * holds the alphabet, the parameter sections, the 202-byte models and the spectra under Model, all
 * text converted to CP1251. The tests check the class list, the loaded mask, the parsed fields and
 * the single line given for each class left out. The fixture keeps the same alphabet and name list
 * across loads, so a test can load twice and see what the second load keeps. splitCommaText and
 * withoutOuterQuotes are checked at the end.
 */
#include "recognition/comma_text.h"
#include "recognition/reference_classes.h"

#include "platform/core/cp1251.h"
#include "platform/core/testing/scratch_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace recognition {
namespace {

using platform::testing::readBytes;
using platform::testing::writeBytes;
using ::testing::ElementsAre;

// The parameters of a usable class; tests change single keys.
std::map<std::string, std::string> usableParameters() {
    // Both the decimal comma and the dot occur here. Each E list holds three quoted items, one
    // more than the two cos B levels; the malformed test shows that two items are refused.
    return {
        {"Номер вида передачи по классификатору", "0"},
        {"Начало", "20"},
        {"Количество бинов", "60"},
        {"Число уровней квантования по COS(B)", "2"},
        {"Число уровней квантования по E", "5,4"},
        {"Минимальное значение E", "0,5"},
        {"Максимальное значение E", "20.5"},
        {"Минимальное значение А", "1"},
        {"Максимальное значение А", "2"},
        {"Минимальное значение COS(B)", "0,6"},
        {"Максимальное значение COS(B)", "1"},
        {"Минимальные значения E", R"("0,5","1,25","2")"},
        {"Максимальные значения E", R"("10","11,5","12")"},
        {"Модуляция", "3"},
        {"Скорость", "50"},
        {"Разнос", "170"},
        {"Позиции", "2"},
        {"Полоса", "600"},
        {"КоррТау", "1,75"},
    };
}

class ReferenceFiles : public ::testing::Test {
protected:
    // Model and spectrum files are written into this subfolder, so it is made first.
    ReferenceFiles() { std::filesystem::create_directory(folder_ / "Model"); }

    void writeUtf8AsCp1251(const std::string& name, const std::string& text) {
        writeBytes(folder_ / name, *platform::utf8ToCp1251(text));
    }
    void writeAlphabet(const std::string& lines) {
        writeUtf8AsCp1251("Эталоны передач.ini", "[Алфавит передач]\r\n" + lines);
    }
    void writeParameters(
        const std::vector<std::pair<std::string, std::map<std::string, std::string>>>& sections) {
        std::string text;
        for (const auto& [name, keys] : sections) {
            text += "[" + name + "]\r\n";
            for (const auto& [key, value] : keys) {
                text += key + "=" + value + "\r\n";
            }
        }
        writeUtf8AsCp1251("Par_trn.dat", text);
    }
    // A model is always built as 202 bytes, holding up to 101 values with zeros after them, and
    // then cut to `bytes` so that a test can write a short file.
    void writeModel(const std::string& name, const std::vector<int16_t>& values,
                    size_t bytes = 202) {
        std::string data(202, '\0');
        std::memcpy(data.data(), values.data(), std::min(values.size() * 2, size_t{202}));
        writeBytes(folder_ / "Model" / ("a100_" + name + ".sps"), data.substr(0, bytes));
    }
    void writeReference(const std::string& name, int32_t count, float energy,
                        const std::vector<float>& values, size_t bytes = 1608) {
        TReferenceSpectrum reference{};
        reference.Count = count;
        reference.Energy = energy;
        std::copy(values.begin(), values.end(), reference.Values);
        std::string data(sizeof reference, '\0');
        std::memcpy(data.data(), &reference, sizeof reference);
        writeBytes(folder_ / "Model" / ("Etl_" + name + ".esp"), data.substr(0, bytes));
    }
    // The damaged classes, each named with why.
    std::vector<std::string> load() {
        return LoadTransmissionAlphabet(alphabet_, folder_.path(), &names_);
    }
    // Reads a listed name by its Length, not by a terminator, and converts it back to UTF-8 for
    // comparison.
    std::string name(int i) const {
        const TClassName& entry = names_.Names[i];
        return platform::cp1251ToUtf8(std::string(entry.Text, entry.Length));
    }

    platform::testing::ScratchFolder folder_;
    ReferenceAlphabet alphabet_;
    TClassNameList names_{};
};

TEST_F(ReferenceFiles, ClassesWithSectionAndModelAreNamedAndEnabledWithTheBuiltIns) {
    writeAlphabet("Всего=3\r\n0=FSK50\r\n1=\r\n2=ЧТ-100\r\nCW(Morse code)=10\r\nNON=11\r\nAM=12\r\n"
                  "SSB=13\r\n");
    writeParameters({{"FSK50", usableParameters()}, {"ЧТ-100", usableParameters()}});
    writeModel("FSK50", {12, 0, 30000});
    writeModel("ЧТ-100", {1});
    // Filled with junk first, so the test sees the load clear the entry of class 1, whose name in
    // the alphabet is empty.
    std::memset(names_.Names[1].Text, 'x', 5);
    names_.Names[1].Length = 5;
    load();
    EXPECT_EQ(alphabet_.ClassCount, 3);
    EXPECT_EQ(name(0), "FSK50");
    EXPECT_EQ(name(1), "");
    EXPECT_EQ(name(2), "ЧТ-100");
    // Classes 0 and 2 set bits 0 and 2, and the four built-in keys set the bits their values name,
    // 10 to 13.
    EXPECT_EQ(alphabet_.LoadedMask, 0b101u | 0xFu << 10);
    EXPECT_EQ(alphabet_.SsbBit, 1u << 13);
    EXPECT_EQ(alphabet_.NonBit, 1u << 11);
    const TTransmissionClass& fsk = alphabet_.Classes[0];
    // Model values are expected divided by 10000: 12 becomes 0.0012 and 30000 becomes 3. The
    // energy is the sum of their squares.
    EXPECT_FLOAT_EQ(fsk.Model[0], 0.0012f);
    EXPECT_FLOAT_EQ(fsk.Model[2], 3.0f);
    EXPECT_FLOAT_EQ(fsk.ModelEnergy, 0.0012f * 0.0012f + 9.0f);
    EXPECT_EQ(fsk.CosLevels, 2);
    // "5,4" reads as 5.4 and gives 5 levels.
    EXPECT_EQ(fsk.ELevels, 5);
    EXPECT_FLOAT_EQ(fsk.EMin, 0.5f);
    EXPECT_FLOAT_EQ(fsk.EMax, 20.5f);
    // (1 − 0,6) / 2 levels gives a step of 0.2.
    EXPECT_FLOAT_EQ(fsk.CosStep, 0.2f);
    EXPECT_FLOAT_EQ(fsk.EMinByCos[1], 1.25f);
    EXPECT_FLOAT_EQ(fsk.EMaxByCos[2], 12.0f);
    EXPECT_EQ(fsk.Band, 600.0f);
    EXPECT_FLOAT_EQ(fsk.CorrTau, 1.75f);
    EXPECT_EQ(fsk.Spacing, 170);
}

TEST_F(ReferenceFiles, ALongNameIsListedCutToThirtyTwoBytesAndOpensItsFilesWhole) {
    const std::string longName = "Частотная телеграфия 50 Бод 170Гц"; // 33 characters
    writeAlphabet("Всего=1\r\n0=" + longName + "\r\n");
    auto parameters = usableParameters();
    parameters["Число уровней квантования по COS(B)"] = "3,6";
    parameters["Минимальные значения E"] = R"("1","2","3","4","5","6")";
    parameters["Максимальные значения E"] = R"("1","2","3","4","5")";
    writeParameters({{longName, parameters}});
    writeModel(longName, {1});
    // The file is cut to 12 + 8 bytes, and the test expects it to fill Values only as far as [1].
    writeReference(longName, 3, 2.5f, {1, 2, 3}, 12 + 8);
    load();
    // The name has 33 letters of one CP1251 byte each. The list keeps 32 bytes and drops the last
    // letter, which takes two bytes in UTF-8. The model and the spectrum are still found under the
    // full name.
    EXPECT_EQ(names_.Names[0].Length, 32);
    EXPECT_EQ(name(0), longName.substr(0, longName.size() - 2)); // two bytes of UTF-8 per letter
    const TTransmissionClass& loaded = alphabet_.Classes[0];
    // "3,6" rounds to 4 levels, so five E values are needed: six minimums are given and only five
    // are read, and the five maximums are enough.
    EXPECT_EQ(loaded.CosLevels, 4);
    EXPECT_FLOAT_EQ(loaded.EMinByCos[4], 5.0f);
    EXPECT_EQ(loaded.EMinByCos[5], 0.0f) << "five entries are read";
    EXPECT_EQ(loaded.Reference.Count, 3);
    EXPECT_EQ(loaded.Reference.Energy, 2.5f);
    EXPECT_EQ(loaded.Reference.Values[1], 2.0f);
    EXPECT_EQ(loaded.Reference.Values[2], 0.0f) << "a short file fills only its length";
}

TEST_F(ReferenceFiles, AMissingOrShortModelLeavesTheClassUnloaded) {
    writeAlphabet("Всего=2\r\n0=A\r\n1=B\r\n");
    writeParameters({{"A", usableParameters()}, {"B", usableParameters()}});
    // A has no model at all, and B's model is one byte short of 202.
    writeModel("B", {1}, 201);
    load();
    EXPECT_EQ(name(0), "");
    EXPECT_EQ(name(1), "");
    EXPECT_EQ(alphabet_.LoadedMask, 1u << 31) << "the built-ins' -1 sets bit 31";
    // With no built-in keys in the alphabet, the built-in classes stay at −1.
    EXPECT_EQ(alphabet_.ClassCW, -1);
}

// A malformed class keeps its earlier record and gets no name; the load names it with why.
TEST_F(ReferenceFiles, AMalformedClassKeepsItsEarlierRecordAndGetsNoName) {
    struct Malformed {
        std::string key;
        std::string value;
        std::string why;
    };
    const std::string kLeftOut = "; the class is left out";
    // Levels must lie in 1..39, and text such as "abc" counts as outside. An E list needs one item
    // more than the levels, here three. A window of 20 + 81 bins passes the end of the 100 bins,
    // where 20 + 60 fits.
    const std::vector<Malformed> malformed = {
        {"Число уровней квантования по COS(B)", "0", "cos B levels outside 1..39"},
        {"Число уровней квантования по COS(B)", "40", "cos B levels outside 1..39"},
        {"Число уровней квантования по COS(B)", "abc", "cos B levels outside 1..39"},
        {"Минимальные значения E", R"("1","x","3")",
         "\"Минимальные значения E\" shorter than the cos B levels or not numbers"},
        {"Максимальные значения E", R"("1","2")",
         "\"Максимальные значения E\" shorter than the cos B levels or not numbers"},
        // Unquoted: read as one item.
        {"Минимальные значения E", "1.5,2.5,3.5",
         "\"Минимальные значения E\" shorter than the cos B levels or not numbers"},
        {"Полоса", "0", "band not above 0"},
        {"Начало", "-1", "model window outside the 100 bins"},
        {"Количество бинов", "81", "model window outside the 100 bins"},
        {"Максимальное значение COS(B)", "0,6", "cos B maximum not above its minimum"},
    };
    const std::string builtIns = "CW(Morse code)=10\r\nNON=11\r\nAM=12\r\nSSB=13\r\n";
    // usb4ok is written in every round so that the only line expected is the one for A.
    writeAlphabet("Всего=1\r\n0=A\r\n" + builtIns);
    writeParameters({{"A", usableParameters()}, {"usb4ok", usableParameters()}});
    writeModel("A", {7});
    writeModel("usb4ok", {7});
    EXPECT_TRUE(load().empty());
    ASSERT_EQ(name(0), "A");
    const TTransmissionClass earlier = alphabet_.Classes[0];
    for (const auto& [key, value, why] : malformed) {
        SCOPED_TRACE(key + "=" + value);
        auto parameters = usableParameters();
        parameters[key] = value;
        // Speed and the model change with each bad record. A record taken in part would therefore
        // show as a Speed of 75 or a model of 9.
        parameters["Скорость"] = "75";
        writeParameters({{"A", parameters}, {"usb4ok", usableParameters()}});
        writeModel("A", {9});
        EXPECT_THAT(load(), ElementsAre("reference class 0 \"A\": " + why + kLeftOut));
        EXPECT_EQ(name(0), "");
        EXPECT_EQ(alphabet_.LoadedMask & 1u, 1u) << "a bit once set stays";
        EXPECT_EQ(alphabet_.Classes[0].Speed, earlier.Speed);
        EXPECT_EQ(alphabet_.Classes[0].Model, earlier.Model);
    }
    writeParameters({{"A", usableParameters()}, {"usb4ok", usableParameters()}});
    // A spectrum of 400 values is refused and one of 399 is accepted.
    writeReference("A", 400, 1, {});
    EXPECT_THAT(load(), ElementsAre("reference class 0 \"A\": reference spectrum of 400 values, "
                                    "not 0 to 399" +
                                    kLeftOut));
    EXPECT_EQ(name(0), "") << "a reference of more than 399 values";
    writeReference("A", 399, 1, {});
    load();
    EXPECT_EQ(name(0), "A");
}

TEST_F(ReferenceFiles, TheAlphabetHoldsThirtyTwoClassesAtMost) {
    std::string lines = "Всего=40\r\n";
    for (int i = 0; i < 40; ++i) {
        lines += std::to_string(i) + "=C" + std::to_string(i) + "\r\n";
    }
    writeAlphabet(lines + "CW(Morse code)=0\r\nNON=0\r\nAM=0\r\nSSB=0\r\n");
    // Only the first 32 of the 40 listed classes are kept, so C35 stays unloaded though it has a
    // section and a model. Bit 0 comes from the built-ins, all given as 0.
    writeParameters({{"C31", usableParameters()}, {"C35", usableParameters()}});
    writeModel("C31", {1});
    writeModel("C35", {1});
    load();
    EXPECT_EQ(alphabet_.ClassCount, 32);
    EXPECT_EQ(name(31), "C31");
    EXPECT_EQ(alphabet_.LoadedMask, 1u << 31 | 1u);
}

TEST_F(ReferenceFiles, TheLowerSidebandReferenceIsTheUpperOneMirroredInItsWindow) {
    writeAlphabet("Всего=0\r\n");
    auto parameters = usableParameters();
    // A window of four bins from bin 2, that is bins 2 to 5.
    parameters["Начало"] = "2";
    parameters["Количество бинов"] = "4";
    writeParameters({{"usb4ok", parameters}});
    // Both models get 0.001 to 0.005 at bins 2 to 6; bin 6 lies just past the window.
    writeModel("usb4ok", {0, 0, 10, 20, 30, 40, 50});
    load();
    const auto model = [](const TTransmissionClass& c) {
        return std::vector<float>(c.Model.begin(), c.Model.begin() + 8);
    };
    EXPECT_EQ(model(alphabet_.UsbReference),
              (std::vector<float>{0, 0, 0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0}));
    // Bins 2..5 reversed; the value just past the window lands just before it.
    EXPECT_EQ(model(alphabet_.LsbReference),
              (std::vector<float>{0, 0.005f, 0.004f, 0.003f, 0.002f, 0.001f, 0, 0}));
    EXPECT_EQ(alphabet_.LsbReference.StartBin, 2);
    // The alphabet lists no class, so usb4ok gets no name.
    EXPECT_EQ(name(0), "");
}

// A doubled quote inside quotes gives one quote, and unquoted spaces and commas both separate
// items. A trailing comma gives an empty last item, an unterminated quote runs to the end, and
// empty text gives no items.
TEST(CommaText, SplitsAsTheClassLibraryDoes) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {R"("0,5","1,25")", {"0,5", "1,25"}},
        {R"("a""b",c d)", {"a\"b", "c", "d"}},
        {R"( x , "y z" ,)", {"x", "y z", ""}},
        {R"("unterminated,1)", {"unterminated,1"}},
        {"", {}},
    };
    for (const auto& [text, items] : cases) {
        EXPECT_EQ(splitCommaText(text), items) << text;
    }
    // Only the first and last characters are taken off, even when inner ones are quotes too; a
    // lone quote is left as it is.
    EXPECT_EQ(withoutOuterQuotes(R"("0,5","1")"), R"(0,5","1)");
    EXPECT_EQ(withoutOuterQuotes("\""), "\"");
}

} // namespace
} // namespace recognition
