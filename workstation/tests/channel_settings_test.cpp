// A channel's settings list alone, against a recording stand-in for the channel around it:
// the restore reads the homes in the start's order with the channel's steps between them,
// the resend follows the list, a list out of its homes' order is refused, and a save that
// cannot reach its files says which and why.
#include "workstation/channel/channel_settings.h"

#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/core/testing/scratch_folder.h"

#include <gmock/gmock.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace workstation::test {
namespace {

using ::testing::ElementsAre;

class RecordingSettingsSurroundings : public SettingsSurroundings {
public:
    std::vector<std::string> log;

    void decoderStartsOff() override { log.emplace_back("decoderStartsOff"); }
    void restoreAnalyzer(const QString& keyPath) override {
        log.push_back("restoreAnalyzer " + keyPath.toStdString());
    }
    void saveAnalyzer(const QString&) override { log.emplace_back("saveAnalyzer"); }
    void loadScanLists() override { log.emplace_back("loadScanLists"); }
    void saveScanLists() override { log.emplace_back("saveScanLists"); }
    void keepBeatToneForCW() override { log.emplace_back("keepBeatToneForCW"); }
    void saveFailed(const std::string& file, std::error_code error) override {
        log.push_back("saveFailed " + file + " : " + error.message());
    }
};

class ChannelSettingsTest : public ::testing::Test {
protected:
    ChannelSettingsTest() {
        platform::setProgramFolder(scratch.path());
        platform::setRegistryRoot(scratch / "registry");
    }
    ~ChannelSettingsTest() override {
        platform::setProgramFolder({});
        platform::installRegistryBackend(nullptr);
    }

    // One number kept in `home` under `name`, noted as it is applied and as it is resent.
    ChannelSetting number(SettingHome home, const char* name) {
        return keptIn(home,
                      platform::valueRow(
                          name, [] { return int32_t{7}; },
                          [this, name](int32_t value) {
                              around.log.push_back(std::string(name) + " " + std::to_string(value));
                          }))
            .resentBy([this, name] { around.log.push_back(std::string("resend ") + name); });
    }
    ChannelSetting resent(const char* name) {
        return resentOnly([this, name] { around.log.push_back(std::string("resend ") + name); });
    }
    std::vector<ChannelSetting> list() {
        std::vector<ChannelSetting> settings;
        settings.push_back(number(SettingHome::ChannelKey, "Frequency"));
        settings.push_back(resent("decoder"));
        settings.push_back(number(SettingHome::ChannelKey, "Stlg"));
        settings.push_back(number(SettingHome::DecodKey, "CWSignalConditioner"));
        settings.push_back(number(SettingHome::SettingsFile, "Shift"));
        settings.push_back(resent("scan"));
        return settings;
    }

    platform::testing::ScratchFolder scratch;
    RecordingSettingsSurroundings around;
};

TEST_F(ChannelSettingsTest, TheRestoreAndTheResendFollowTheList) {
    const ChannelSettings settings(around, 2, list());
    EXPECT_TRUE(settings.Restore());
    EXPECT_THAT(around.log,
                ElementsAre("Frequency 7", "Stlg 7", "decoderStartsOff", "CWSignalConditioner 7",
                            "restoreAnalyzer \\Software\\Korvana\\PellorME\\Core\\Канал 2",
                            "Shift 7", "loadScanLists"));
    around.log.clear();
    settings.Resend();
    EXPECT_THAT(around.log,
                ElementsAre("resend Frequency", "resend decoder", "resend Stlg",
                            "resend CWSignalConditioner", "resend Shift", "resend scan"));
}

TEST_F(ChannelSettingsTest, AListOutOfItsHomesOrderIsRefused) {
    std::vector<ChannelSetting> settings = list();
    settings.push_back(number(SettingHome::ChannelKey, "late"));
    EXPECT_THROW(ChannelSettings(around, 0, std::move(settings)), std::logic_error);
}

// The registry behind a folder that is a file, the settings file become a folder: one line
// for each, and the rest of the save goes on.
TEST_F(ChannelSettingsTest, ASaveThatFailsSaysWhichFileAndWhy) {
    const ChannelSettings settings(around, 0, list());
    platform::testing::writeBytes(scratch / "blocker", "a file, not a folder");
    platform::setRegistryRoot(scratch / "blocker" / "registry");
    std::filesystem::create_directory(scratch / "Настройки.ini");
    settings.Save();
    EXPECT_THAT(
        around.log,
        ElementsAre("saveFailed " + (scratch / "blocker" / "registry").string() +
                        "/current_user.reg : Not a directory",
                    "saveAnalyzer",
                    "saveFailed " + (scratch / "Настройки.ini").string() + " : Is a directory",
                    "saveScanLists"));
}

} // namespace
} // namespace workstation::test
