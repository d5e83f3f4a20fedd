// The channel's construction with each FFT library, its windows, its key hook, and its
// settings: the receiver commands of a first restore, and what a save brings back.
#include "workstation/tests/instance_km1_fixture.h"

#include "platform/core/ini_file.h"
#include "platform/ui/virtual_keys.h"
#include "workstation/analyzer/analyzer_form.h"
#include "workstation/windows/ompk_decods.h"
#include "workstation/windows/ompk_set_analyzer.h"

#include <QTest>
#include <QWidget>
#include <gmock/gmock.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace workstation::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::Sent;
using ::testing::StartsWith;

const std::string kChannel0Key = "\\Software\\Korvana\\PellorME\\Core\\Канал 0";

// The build's own library is on the system's search path of this program, so the load is
// made to fail by a file of that name beside the program that is no library.
TEST_F(ChannelTest, AnFFTLibraryThatDoesNotLoadGivesOneBoxAndTheChannelIsBuilt) {
    platform::testing::writeBytes(scratch / "libjFFT.so", "not a library");
    build();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_THAT(boxes[0].text.toStdString(), StartsWith("can't load jFFT.dll : \""));
    EXPECT_THAT(boxes[0].text.toStdString(), HasSubstr("libjFFT.so"));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("jFFT.dll"));
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].flags, ui::MB_OK | ui::MB_SYSTEMMODAL);
    EXPECT_FALSE(channel->FFTBound());
    channel->Init();
    EXPECT_EQ(channel->Frequency(), 1000000);
}

// A library without one of its procedures: each library and its box.
class MissingProcedureTest
    : public ChannelTest,
      public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(MissingProcedureTest, IsReportedAndTheLibraryNotUsed) {
    const auto& [library, text] = GetParam();
    provideFFT(library);
    build();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString::fromLatin1(text));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("jFFT.dll"));
    EXPECT_FALSE(channel->FFTBound());
}

INSTANTIATE_TEST_SUITE_P(
    Channel, MissingProcedureTest,
    ::testing::Values(std::pair{JFFT_NO_INIT_FFT_LIBRARY, "can't find function InitFFT"},
                      std::pair{JFFT_NO_PROCESS_FFT_LIBRARY, "can't find function ProcessFFT"},
                      std::pair{JFFT_NO_PROCESS_ACF_LIBRARY, "can't find function ProcessACF"}));

TEST_F(ChannelTest, TheWholeLibraryBindsWithoutABox) {
    provideFFT(JFFT_LIBRARY);
    build();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(channel->FFTBound());
}

// Each window of the channel carries the receiver's number, counted from one.
TEST_F(ChannelTest, TheChannelsWindowsCarryItsNumber) {
    build(2);
    EXPECT_EQ(channel->AnlzrForm().Caption(), QStringLiteral("Анализатор   РПУ  № 3"));
    EXPECT_EQ(channel->SetForm().Caption(), QStringLiteral("Настройки  РПУ № 3"));
    EXPECT_EQ(channel->DecodForm().Caption(), QStringLiteral("Декодирование РПУ  № 3"));
}

TEST_F(ChannelTest, AFirstRestoreSendsTheDefaultsInTheirOrderThenTheSidebandFlag) {
    provideFFT(JFFT_LIBRARY);
    build();
    sentSinceLast();
    channel->Init();
    // The squelch, the AGC threshold, the shift and the speed move the bars of the settings
    // panel and the decoder window, which raise them once more.
    EXPECT_THAT(sentSinceLast(),
                ElementsAre(Sent{0, 2, 1000000}, Sent{0, 11, 3}, Sent{0, 14, 0}, Sent{0, 12, 0},
                            Sent{0, 4, 0}, Sent{0, 3, 90}, Sent{0, 11, 3}, Sent{0, 7, 8000},
                            Sent{0, 8, 0}, Sent{0, 16, 0}, Sent{0, 21, 0}, Sent{0, 22, 0},
                            Sent{0, 22, 0}, Sent{0, 23, 1}, Sent{0, 23, 1}, Sent{0, 10, 0},
                            Sent{0, 10, 0}, Sent{0, 5, 1000}, Sent{0, 5, 1000}, Sent{0, 6, 1000},
                            Sent{0, 6, 1000}, Sent{0, 36, 3}, Sent{0, 19, 1850}, Sent{0, 40, 1}));
    EXPECT_TRUE(channel->IsAGC());
    EXPECT_TRUE(channel->IsLogarithm());
    EXPECT_TRUE(channel->ExtendedSpectr());
    EXPECT_EQ(channel->CoeffSpectr(), 24);
    EXPECT_EQ(channel->ShiftSpectr(), 4);
}

TEST_F(ChannelTest, ASaveWritesEveryValueOfTheKeyTheDecoderAndTheSettingsFile) {
    build();
    channel->Init();
    channel.reset();
    const auto key = platform::Registry().openKey(kChannel0Key, false);
    ASSERT_TRUE(key);
    EXPECT_THAT(key->valueNames().size(), 32u);
    const auto decod = key->openSubkey("DecodParams", false);
    ASSERT_TRUE(decod);
    EXPECT_EQ(decod->valueNames().size(), 12u);
    EXPECT_EQ(key->readString("Frequency", ""), "1000000");
    EXPECT_EQ(key->readString("IsAGC", ""), "1");
    const platform::IniFile ini(scratch / "Настройки.ini");
    EXPECT_EQ(ini.readString("Канал 0", "Норм. коефф. передачи РПУ,дБ", ""), "66");
    EXPECT_EQ(ini.readString("Канал 0", "Смещение боковой полосы,Гц", ""), "1850");
}

// A first save makes the values in the order every post has them in its store, which is
// not the order the restore applies them in.
TEST_F(ChannelTest, AFirstSaveMakesTheValuesInTheirStoredOrder) {
    build();
    channel->Init();
    (void)platform::Registry().deleteKey(kChannel0Key);
    channel.reset();
    const auto key = platform::Registry().openKey(kChannel0Key, false);
    ASSERT_TRUE(key);
    EXPECT_THAT(key->valueNames(),
                ElementsAre("Frequency", "IsLogarithm", "TimeAGC", "IsAGC", "IsHisto", "AmplLF",
                            "AttHF", "BeatTone", "RegimRpu", "SubBand", "AttIF", "BandLF", "Input",
                            "Squelch", "SquelchThr", "SquelchTime", "ThrAGC", "IsAKC", "AKCTime",
                            "IsScanList", "IsScanRange", "ScanningStopFind", "Stlg", "Vtlg",
                            "ReTurningSize", "AutoRecord", "IsFixStep", "FixStepValue",
                            "ScanByTimer", "ScanByTimerPeriod", "ExtendedSpectr",
                            "Коэфф. уменьшения спектра дБ, кратно 6"));
    EXPECT_THAT(key->openSubkey("DecodParams", false)->valueNames(),
                ElementsAre("Regim", "SizeSign", "TypeWork", "Code", "Control", "InPC", "Alphabet",
                            "CWSignalConditioner", "DecodRecord", "Top", "Left", "FullSize"));
}

// A save that cannot reach its files says so once for each, naming the file and why: the
// registry's store behind a folder that is a file, the settings file become a folder.
TEST_F(ChannelTest, ASaveThatFailsNamesTheFileAndTheReason) {
    build();
    channel->Init();
    platform::testing::writeBytes(scratch / "blocker", "a file, not a folder");
    platform::setRegistryRoot(scratch / "blocker" / "registry");
    const auto settingsFile = scratch / "Настройки.ini";
    std::filesystem::remove(settingsFile);
    std::filesystem::create_directory(settingsFile);
    log.clear();
    channel.reset();
    std::vector<std::string> failures;
    for (const std::string& line : log) {
        if (line.starts_with("can't save")) {
            failures.push_back(line);
        }
    }
    EXPECT_THAT(failures,
                ElementsAre("can't save " + (scratch / "blocker" / "registry").string() +
                                "/current_user.reg : \"Not a directory\"",
                            "can't save " + settingsFile.string() + " : \"Is a directory\""));
}

// The settings file takes the values in force at the save, not those it was read with.
TEST_F(ChannelTest, TheSettingsFileTakesTheValuesInForceAtTheSave) {
    build();
    channel->Init();
    channel->SetNormLevelRpu(70);
    channel->SetShiftSB(2000);
    channel.reset();
    const platform::IniFile ini(scratch / "Настройки.ini");
    EXPECT_EQ(ini.readString("Канал 0", "Норм. коефф. передачи РПУ,дБ", ""), "70");
    EXPECT_EQ(ini.readString("Канал 0", "Смещение боковой полосы,Гц", ""), "2000");
}

// Values a past run left, and what the next run makes of them.
TEST_F(ChannelTest, StoredValuesComeBackAsTheirSettersHaveThem) {
    {
        const auto key = platform::Registry().openKey(kChannel0Key, true);
        ASSERT_TRUE(key);
        key->writeString("Коэфф. уменьшения спектра дБ, кратно 6", "20");
        key->writeString("ExtendedSpectr", "0");
        key->writeString("RegimRpu", "1");
        key->writeString("BeatTone", "700");
        key->writeString("IsAGC", "1");
        key->writeString("AttIF", "60");
        key->writeString("Frequency", "not a number");
        const auto decod = key->openSubkey("DecodParams", true);
        decod->writeString("Regim", "3");
        decod->writeString("Alphabet", "5");
        decod->writeString("Code", "2");
    }
    build();
    channel->Init();
    EXPECT_EQ(channel->CoeffSpectr(), 24);
    EXPECT_TRUE(channel->ExtendedSpectr());
    EXPECT_EQ(channel->RegimDemod(), 1);
    EXPECT_EQ(channel->BeatTone(), 700);
    EXPECT_EQ(channel->AttIF(), 0) << "not applied under AGC";
    EXPECT_EQ(channel->Frequency(), 1000000);
    // The record is packed: its fields are copied before they are compared.
    EXPECT_EQ(int32_t{channel->DecodParams().Regim}, 0);
    EXPECT_EQ(int32_t{channel->DecodParams().Alphabet}, 5);
    EXPECT_EQ(int32_t{channel->DecodParams().Code}, 2);

    channel->CommandFromInterface(ChannelCommand::BeatTone, 900);
    channel.reset();
    const auto key = platform::Registry().openKey(kChannel0Key, false);
    EXPECT_EQ(key->readString("Коэфф. уменьшения спектра дБ, кратно 6", ""), "24");
    EXPECT_EQ(key->readString("ExtendedSpectr", ""), "1");
    EXPECT_EQ(key->readString("BeatTone", ""), "900") << "the CW tone in force is kept";
    EXPECT_EQ(key->openSubkey("DecodParams", false)->readString("Alphabet", ""), "5");
}

// Every value the channel keeps goes through its setter at the start and comes back as it
// was at the end; the few that cannot change come back as the channel fixes them.
TEST_F(ChannelTest, EveryStoredValueComesBackAfterARestart) {
    struct Value {
        const char* name;
        const char* stored;
        const char* saved;
    };
    const std::vector<Value> channelValues = {
        {"Frequency", "7123456", "7123456"},
        {"IsLogarithm", "0", "0"},
        {"TimeAGC", "1", "1"},
        {"IsAGC", "0", "0"},
        {"IsHisto", "1", "1"},
        {"AmplLF", "17", "17"},
        {"AttHF", "21", "21"},
        {"BeatTone", "700", "700"},
        {"RegimRpu", "1", "1"},
        {"SubBand", "2", "2"},
        {"AttIF", "61", "61"},
        {"BandLF", "1", "1"},
        {"Input", "4", "4"},
        {"Squelch", "1", "1"},
        {"SquelchThr", "33", "33"},
        {"SquelchTime", "44", "44"},
        {"ThrAGC", "12", "12"},
        {"IsAKC", "1", "1"},
        {"AKCTime", "7", "0"},
        {"IsScanList", "1", "1"},
        {"IsScanRange", "0", "0"},
        {"ScanningStopFind", "0", "1"},
        {"Stlg", "500", "500"},
        {"Vtlg", "75", "75"},
        {"ReTurningSize", "1", "0"},
        {"AutoRecord", "1", "1"},
        {"IsFixStep", "1", "1"},
        {"FixStepValue", "250", "250"},
        {"ScanByTimer", "1", "1"},
        {"ScanByTimerPeriod", "1500", "1500"},
        {"ExtendedSpectr", "0", "1"},
        {"Коэфф. уменьшения спектра дБ, кратно 6", "30", "30"},
    };
    const std::vector<Value> decodValues = {
        {"Regim", "3", "0"},       {"SizeSign", "5", "5"},
        {"TypeWork", "2", "2"},    {"Code", "6", "6"},
        {"Control", "1", "1"},     {"InPC", "1", "1"},
        {"Alphabet", "4", "4"},    {"CWSignalConditioner", "1", "1"},
        {"DecodRecord", "1", "1"}, {"Top", "120", "120"},
        {"Left", "80", "80"},      {"FullSize", "1", "1"},
    };
    {
        const auto key = platform::Registry().openKey(kChannel0Key, true);
        ASSERT_TRUE(key);
        const auto decod = key->openSubkey("DecodParams", true);
        ASSERT_TRUE(decod);
        for (const Value& value : channelValues) {
            key->writeString(value.name, value.stored);
        }
        for (const Value& value : decodValues) {
            decod->writeString(value.name, value.stored);
        }
    }
    build();
    channel->Init();
    channel.reset();
    const auto key = platform::Registry().openKey(kChannel0Key, false);
    const auto decod = key->openSubkey("DecodParams", false);
    EXPECT_EQ(key->valueNames().size(), channelValues.size());
    EXPECT_EQ(decod->valueNames().size(), decodValues.size());
    for (const Value& value : channelValues) {
        EXPECT_EQ(key->readString(value.name, ""), value.saved) << value.name;
    }
    for (const Value& value : decodValues) {
        EXPECT_EQ(decod->readString(value.name, ""), value.saved) << value.name;
    }
}

TEST_F(ChannelTest, TheSidebandShiftFromTheSettingsFileSetsBothSidebandTones) {
    {
        platform::IniFile ini(scratch / "Настройки.ini");
        ini.writeInteger("Канал 0", "Смещение боковой полосы,Гц", INT_MIN);
        ini.writeInteger("Канал 0", "Норм. коефф. передачи РПУ,дБ", 80);
        ASSERT_TRUE(ini.save().ok());
    }
    build();
    channel->Init();
    // The receiver's transfer coefficient also sets the analyzer's level scale.
    EXPECT_EQ(channel->NormLevelRpu(), 80);
    EXPECT_EQ(channel->AnlzrForm().VSetkaShift(), 80);
    EXPECT_EQ(channel->ShiftSB(), INT_MIN);
    EXPECT_EQ(channel->BeatToneUSB(), INT_MIN);
    EXPECT_EQ(channel->BeatToneLSB(), INT_MAX) << "negated without overflow";
}

TEST_F(ChannelTest, WithoutItsRegistryTheChannelStillHasItsTransform) {
    // A file where the store's folder should be: no key opens.
    platform::testing::writeBytes(scratch / "registry", "x");
    build();
    channel->Init();
    EXPECT_EQ(channel->SizeFFT(), 1024);
    EXPECT_EQ(channel->SizeSpectr(), 801);
    EXPECT_FALSE(platform::Registry().openKey(kChannel0Key, true));
}

TEST_F(ChannelTest, TheStartSetsTheTransformUpOnceWithOrWithoutItsRegistry) {
    using Counter = int32_t (*)();
    provideFFT(COUNTING_FFT_LIBRARY);
    const platform::ModuleHandle library = platform::loadLibrary(COUNTING_FFT_LIBRARY);
    const auto initCalls = platform::getProcAddress<Counter>(library, "InitFFTCalls");
    ASSERT_NE(initCalls, nullptr);
    for (const bool registryWorks : {true, false}) {
        SCOPED_TRACE(registryWorks ? "registry" : "no registry");
        if (!registryWorks) {
            // A file where the store's folder should be: no key opens.
            std::filesystem::remove_all(scratch / "registry");
            platform::testing::writeBytes(scratch / "registry", "x");
        }
        build();
        const int32_t before = initCalls();
        channel->Init();
        EXPECT_EQ(initCalls() - before, 1);
        channel.reset();
    }
    platform::freeLibrary(library);
}

TEST_F(ChannelTest, KeysReachTheAnalyzerOnlyWhileItIsTheActiveWindow) {
    build();
    channel->Init();
    TAnalyzerForm& analyzer = channel->AnlzrForm();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    platform::Message digit{};
    digit.message = ui::WM_KEYDOWN;
    digit.wParam = '5';
    bool handled = false;
    channel->MessageHandler(digit, handled);
    EXPECT_FALSE(handled) << "another window is active";

    analyzer.Show();
    analyzer.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&analyzer));
    channel->MessageHandler(digit, handled);
    EXPECT_TRUE(handled);
}

} // namespace
} // namespace workstation::test
