/*
 * Checks how the analyzer window saves its settings as text values in a registry and reads them
 * back. The values sit under the channel's key, with LastFreqs and PrintForm subkeys. The tests
 * cover an exact round trip between channels, garbled or missing values, Cyrillic texts, the cap
 * on recent frequencies, a registry that fails, and windows stored off the screen. The fixture
 * points the registry and the program folder at a scratch folder. A second form, attached to its
 * own recording owner, shows what a restore reads and which commands it raises.
 */
#include "workstation/tests/analyzer_fixture.h"

#include "display/bi_text.h"
#include "display/j_spectrum.h"
#include "platform/core/cp1251.h"
#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/core/testing/scratch_folder.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/screen.h"

#include <map>

namespace workstation::test {
namespace {

const QString kChannelKey = QStringLiteral("\\Software\\Korvana\\PellorME\\Core\\Канал 0");
// The form's own values live in an AnlzrForm subkey of the channel key, and LastFreqs and
// PrintForm lie below that.
const std::string kFormKey = kChannelKey.toStdString() + "\\AnlzrForm";
const QString kOtherChannelKey = QStringLiteral("\\Software\\Korvana\\PellorME\\Core\\Канал 1");

// A registry of its own in a scratch folder, which is also the program's folder.
class AnalyzerSettingsTest : public AnalyzerTest {
protected:
    AnalyzerSettingsTest() {
        // Antennas.dat is also read from this program folder.
        platform::setRegistryRoot(folder / "registry");
        platform::setProgramFolder(folder.path());
    }
    ~AnalyzerSettingsTest() override {
        // Removes the failing backend and the fixed screen metrics that some tests install.
        platform::installRegistryBackend(nullptr);
        ui::setScreenMetrics(std::nullopt);
    }
    std::optional<platform::RegistryKey> key(const std::string& sub = {}) {
        // The key is opened without being created, so an empty result means nothing was ever
        // written there.
        return platform::Registry().openKey(kFormKey + sub, false);
    }
    // A restore on this form starts from defaults, and its commands go to the separate recorder
    // `second` rather than the fixture's owner.
    std::unique_ptr<TAnalyzerForm> fresh() {
        auto other = std::make_unique<TAnalyzerForm>(nullptr);
        second.attach(*other);
        return other;
    }

    platform::testing::ScratchFolder folder{"analyzer-settings"};
    RecordingOwner second;
};

TEST_F(AnalyzerSettingsTest, RoundTripStoresEveryValueAsText) {
    form->SetLeft(140);
    form->SetTop(160);
    form->SetIsMaxSpectr(true);
    form->SetContrastACF(200);
    form->SetAverageACF(33);
    form->SetIsSpectrAverage(true);
    form->SetSpectrCountAverage(8);
    form->CRT().SetKind(display::skWaterFall);
    form->CRT().SetPenColor(ui::clSkyBlue);
    form->SetCRT_Porog(48);
    form->SetCRT_LevelMarker_dB(-12.34f);
    form->SetCRT_LevelMarkerBase_dB(3.5f);
    form->SetShowDeltaLevel(true);
    // Each session start records the frequency in use: first 5000000, then 7000000.
    form->SetFrequency(5000000);
    form->SetIsSession(true);
    form->SetFrequency(7000000);
    form->SetIsSession(true);
    form->SaveParams(kChannelKey);

    const auto stored = key();
    ASSERT_TRUE(stored);
    // The level is stored as the whole number -1234, that is, -12.34 times 100.
    EXPECT_EQ(stored->readString("CRT Level Marker dB x10", ""), "-1234");
    EXPECT_EQ(stored->readString("CRTPenColor", ""), "15780518");
    EXPECT_EQ(stored->readString("IsMaxSpectr", ""), "1");
    EXPECT_EQ(stored->readString("ShowDeltaLevel", ""), "1");
    const auto last = key("\\LastFreqs");
    ASSERT_TRUE(last);
    // Index 1 holds the newer frequency, yet the restored list puts it first.
    EXPECT_EQ(last->readString("Count", ""), "2");
    EXPECT_EQ(last->readString("1", ""), "7000000");
    EXPECT_EQ(last->readString("0", ""), "5000000");

    auto restored = fresh();
    // Hiding the form first means Visible() can only be true if the stored flag was read.
    restored->Hide();
    restored->RestoreParams(kChannelKey);
    EXPECT_TRUE(restored->Visible());
    EXPECT_EQ(restored->Left(), 140);
    EXPECT_EQ(restored->Top(), 160);
    EXPECT_TRUE(restored->IsMaxSpectr());
    EXPECT_EQ(restored->ContrastACF(), 200);
    EXPECT_EQ(restored->AverageACF(), 33);
    EXPECT_TRUE(restored->IsSpectrAverage());
    EXPECT_EQ(restored->SpectrCountAverage(), 8);
    EXPECT_EQ(restored->ClearSpectrDelay(), 720);
    EXPECT_EQ(restored->CRT().Kind(), display::skWaterFall);
    EXPECT_EQ(restored->CRT().PenColor(), ui::clSkyBlue);
    EXPECT_EQ(restored->CRT_Porog(), 48);
    EXPECT_FLOAT_EQ(restored->CRT_LevelMarker_dB(), -12.34f);
    EXPECT_FLOAT_EQ(restored->CRT_LevelMarkerBase_dB(), 3.5f);
    EXPECT_TRUE(restored->ShowDeltaLevel());
    EXPECT_EQ(restored->LastFreqs(), (std::vector<int>{7000000, 5000000}));
    // The switch is written before the count, and each raises its command.
    const std::vector<ChannelCommand> codes = second.codes();
    const auto atSwitch = std::find(codes.begin(), codes.end(), ChannelCommand::IsSpectrAverage);
    ASSERT_NE(atSwitch, codes.end());
    EXPECT_NE(std::find(atSwitch, codes.end(), ChannelCommand::SpectrAverage), codes.end());
}

// Restored from one channel's key and saved under another's, the window writes back
// every value it read and nothing else.
TEST_F(AnalyzerSettingsTest, ARestoredWindowSavesExactlyTheValuesItRead) {
    using Values = std::map<std::string, std::string>;
    // Written by hand under the first channel. After a restore and a save under the second
    // channel, each subkey must hold exactly these names and values.
    const Values window = {{"Top", "160"},
                           {"Left", "140"},
                           {"Visible", "1"},
                           {"IsMaxSpectr", "1"},
                           {"ContrastACF", "200"},
                           {"AverageACF", "33"},
                           {"IsSpectrAverage", "1"},
                           {"SpectrCountAverage", "8"},
                           {"CRTKind", "1"},
                           {"CRTPenColor", "15780518"},
                           {"CRTPorog", "48"},
                           {"CRT Level Marker dB x10", "-1234"},
                           {"CRT Level Marker Base dB x10", "350"},
                           {"ShowDeltaLevel", "1"}};
    // Count 3 goes with indices 0 to 2 only.
    const Values lastFreqs = {{"Count", "3"}, {"0", "5000000"}, {"1", "7000000"}, {"2", "9100000"}};
    const Values print = {{"Top", "30"},
                          {"Left", "40"},
                          {"SaveFilePath", "/srv/картинки/"},
                          {"OperatorName", "Иванов"},
                          {"SaveFileComment", "Сеанс связи"}};
    const std::pair<std::string, const Values*> keys[] = {
        {"", &window}, {"\\LastFreqs", &lastFreqs}, {"\\PrintForm", &print}};
    for (const auto& [sub, values] : keys) {
        const auto stored = platform::Registry().openKey(kFormKey + sub, true);
        for (const auto& [name, value] : *values) {
            stored->writeString(name, value);
        }
    }
    form->RestoreParams(kChannelKey);
    form->SaveParams(kOtherChannelKey);
    for (const auto& [sub, values] : keys) {
        SCOPED_TRACE(sub);
        const auto saved = platform::Registry().openKey(
            kOtherChannelKey.toStdString() + "\\AnlzrForm" + sub, false);
        ASSERT_TRUE(saved);
        Values read;
        // Every stored name is read back, so a value the save added would make the maps differ.
        for (const std::string& name : saved->valueNames()) {
            read[name] = saved->readString(name, "");
        }
        EXPECT_EQ(read, *values);
    }
}

TEST_F(AnalyzerSettingsTest, MissingOrGarbledValuesKeepTheCurrentOnes) {
    {
        const auto stored = platform::Registry().openKey(kFormKey, true);
        // "abc" cannot be read, so ContrastACF keeps 128. CRTKind 4 is not taken either, while
        // AverageACF 50 is.
        stored->writeString("ContrastACF", "abc");
        stored->writeString("AverageACF", "50");
        stored->writeString("CRTKind", "4");
    }
    form->RestoreParams(kChannelKey);
    EXPECT_EQ(form->CRT().Kind(), display::skWave);
    EXPECT_EQ(form->ContrastACF(), 128);
    EXPECT_EQ(form->AverageACF(), 50);
    // Values that were never written keep their defaults: Left 100, two spectra averaged and the
    // path d:\.
    EXPECT_EQ(form->Left(), 100);
    EXPECT_EQ(form->SpectrCountAverage(), 2);
    EXPECT_EQ(form->SaveFilePath(), QStringLiteral("d:\\"));
}

TEST_F(AnalyzerSettingsTest, PictureWindowTextsRoundTripInCyrillic) {
    {
        const auto print = platform::Registry().openKey(kFormKey + "\\PrintForm", true);
        print->writeString("OperatorName", "Иванов");
        print->writeString("SaveFileComment", "Сеанс связи");
        print->writeString("SaveFilePath", "/srv/картинки/");
    }
    form->RestoreParams(kChannelKey);
    // The save goes through the same key, so the fresh form reads texts that have made a full
    // write and read.
    form->SaveParams(kChannelKey);
    auto restored = fresh();
    restored->RestoreParams(kChannelKey);
    EXPECT_EQ(restored->OperatorName(), QStringLiteral("Иванов"));
    EXPECT_EQ(restored->SaveFileComment(), QStringLiteral("Сеанс связи"));
    EXPECT_EQ(restored->SaveFilePath(), QStringLiteral("/srv/картинки/"));
}

// A damaged count must neither loop a million times nor overfill the menu.
TEST_F(AnalyzerSettingsTest, StoredCountReadsAtMostTheNewestTen) {
    // Twelve values, 0 to 11, are written each time. A count of 1000000 keeps ten, -3 keeps none
    // and 12 keeps ten.
    const std::pair<const char*, size_t> cases[] = {{"1000000", 10}, {"-3", 0}, {"12", 10}};
    for (const auto& [count, kept] : cases) {
        SCOPED_TRACE(count);
        {
            const auto last = platform::Registry().openKey(kFormKey + "\\LastFreqs", true);
            last->writeString("Count", count);
            for (int name = 0; name < 12; ++name) {
                last->writeString(std::to_string(name), std::to_string(7000000 + name * 1000));
            }
        }
        auto restored = fresh();
        restored->RestoreParams(kChannelKey);
        EXPECT_EQ(restored->LastFreqs().size(), kept);
        // With count 12 the newest ten are indices 11 down to 2: 7000000 + 11 × 1000 = 7011000
        // first and 7002000 last.
        if (std::string(count) == "12") {
            EXPECT_EQ(restored->LastFreqs().front(), 7011000);
            EXPECT_EQ(restored->LastFreqs().back(), 7002000);
        }
    }
}

TEST_F(AnalyzerSettingsTest, UnopenableKeyWritesNothingButAntennasAreRead) {
    platform::testing::writeBytes(
        folder / "Antennas.dat",
        *platform::utf8ToCp1251("[Названия антенн]\r\nАнтенна №2=Ромб\r\n"));
    // Every registry call now fails: the save writes nothing and the restore reads nothing, so
    // ContrastACF stays 90.
    platform::installRegistryBackend(std::make_shared<platform::FailingRegistryBackend>());
    form->SetContrastACF(90);
    form->SaveParams(kChannelKey);
    form->RestoreParams(kChannelKey);
    EXPECT_EQ(form->ContrastACF(), 90);
    // The antenna names still come from the file. Item 1 takes the stored name, and the others
    // keep numbered defaults up to twelve.
    EXPECT_EQ(form->AntennaMenu().Items(0).Caption(), QStringLiteral("Антенна №1"));
    EXPECT_EQ(form->AntennaMenu().Items(1).Caption(), QStringLiteral("Ромб"));
    EXPECT_EQ(form->AntennaMenu().Items(11).Caption(), QStringLiteral("Антенна №12"));
    EXPECT_EQ(control<display::TBiText>("btxAnt").Text(), QStringLiteral("Антенна №1"));
    platform::installRegistryBackend(nullptr);
    // Back on the scratch registry, the form key must be absent, since the failed save left
    // nothing behind.
    platform::setRegistryRoot(folder / "registry");
    EXPECT_FALSE(key());
}

TEST_F(AnalyzerSettingsTest, AWindowStoredWhollyOffScreenComesBack) {
    ui::setScreenMetrics(ui::ScreenMetrics{1280, 1024, 24});
    // On a 1280 by 1024 screen, each of these positions is moved back to 100, 100.
    const std::pair<int, int> cases[] = {{3000, 200}, {-2000, 100}, {200, 5000}};
    for (const auto& [left, top] : cases) {
        {
            const auto stored = platform::Registry().openKey(kFormKey, true);
            stored->writeString("Left", std::to_string(left));
            stored->writeString("Top", std::to_string(top));
        }
        form->RestoreParams(kChannelKey);
        EXPECT_EQ(form->Left(), 100);
        EXPECT_EQ(form->Top(), 100);
    }
    const auto stored = platform::Registry().openKey(kFormKey, true);
    // A window only partly off the screen keeps its stored position.
    stored->writeString("Left", "1200");
    stored->writeString("Top", "-10");
    form->RestoreParams(kChannelKey);
    EXPECT_EQ(form->Left(), 1200);
    EXPECT_EQ(form->Top(), -10);
}

} // namespace
} // namespace workstation::test
