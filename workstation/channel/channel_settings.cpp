/*
 * Restores, saves and resends a channel's settings from one ordered list of ChannelSetting
 * entries, each tagged with its home. Restore and Save walk the homes in a fixed order: the
 * channel's registry key, then the analyzer under the same key path, then the channel's section of
 * the settings file beside the program, then the scan lists. Per-home tables are cut from the list
 * by filtering on the home, so the list's order is kept within each home. Resend ignores homes and
 * calls every entry's resend in list order.
 */
#include "workstation/channel/channel_settings.h"

#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/ui/format.h"
#include "workstation/post/post_settings.h"

#include <stdexcept>

namespace workstation {

ChannelSetting keptIn(SettingHome home, platform::SettingRow row) {
    return ChannelSetting{home, std::move(row), nullptr};
}

ChannelSetting resentOnly(std::function<void()> send) {
    return ChannelSetting{SettingHome::NotKept, {}, std::move(send)};
}

// Homes must appear in non-decreasing order, NotKept entries excepted; for example ChannelKey,
// SettingsFile, DecodKey throws, because DecodKey comes after SettingsFile.
ChannelSettings::ChannelSettings(SettingsSurroundings& ASurroundings, int32_t AChannel,
                                 std::vector<ChannelSetting> AList)
    : FSurroundings(ASurroundings), FChannel(AChannel), FList(std::move(AList)) {
    // The start reads the homes one after the other: a setting listed out of its home's
    // turn would be restored at another place than the list gives it.
    SettingHome reached = SettingHome::ChannelKey;
    for (const ChannelSetting& setting : FList) {
        if (setting.home == SettingHome::NotKept) {
            continue;
        }
        if (setting.home < reached) {
            throw std::logic_error("a channel setting is listed after a later home's");
        }
        reached = setting.home;
    }
    // Each home's table is built once here and discarded, so a table the list cannot form fails in
    // the constructor rather than at the first restore or save.
    for (const SettingHome home :
         {SettingHome::ChannelKey, SettingHome::DecodKey, SettingHome::SettingsFile}) {
        (void)table(home);
    }
}

QString ChannelSettings::SectionName() const {
    return ui::Format(QStringLiteral("Канал %d"), {FChannel});
}

platform::SettingsTable ChannelSettings::table(SettingHome AHome) const {
    std::vector<platform::SettingRow> rows;
    for (const ChannelSetting& setting : FList) {
        if (setting.home == AHome) {
            rows.push_back(setting.kept);
        }
    }
    return platform::SettingsTable(std::move(rows));
}

// The result reports only the registry key; the analyzer, the file and the scan lists are read
// whatever it is.
bool ChannelSettings::Restore() const {
    const bool read = restoreKey();
    FSurroundings.restoreAnalyzer(KeyPath());
    restoreFile();
    FSurroundings.loadScanLists();
    return read;
}

void ChannelSettings::Save() const {
    saveKey();
    FSurroundings.saveAnalyzer(KeyPath());
    saveFile();
    FSurroundings.saveScanLists();
}

void ChannelSettings::Resend() const {
    for (const ChannelSetting& setting : FList) {
        if (setting.resend) {
            setting.resend();
        }
    }
}

// With no key, returns early: neither the decoder switch-off nor the decoder subkey is reached.
bool ChannelSettings::restoreKey() const {
    const auto key = platform::Registry().openKey(KeyPath().toStdString(), true);
    if (!key) {
        return false;
    }
    table(SettingHome::ChannelKey).restore(platform::RegistrySettings(*key));
    // Placed between the two registry reads, so the decoder is off before the subkey's values
    // apply.
    FSurroundings.decoderStartsOff();
    if (const auto decod = key->openSubkey(kDecodKey, true)) {
        table(SettingHome::DecodKey).restore(platform::RegistrySettings(*decod));
    }
    return true;
}

void ChannelSettings::saveKey() const {
    std::error_code error;
    // Analyzer, file and scan lists are still saved by Save after an early return here.
    const auto key = platform::Registry().openKey(KeyPath().toStdString(), true, &error);
    if (!key) {
        FSurroundings.saveFailed(platform::registryStoreName(), error);
        return;
    }
    FSurroundings.keepBeatToneForCW();
    const platform::RegistrySettings channelPlace(*key);
    table(SettingHome::ChannelKey).save(channelPlace);
    error = channelPlace.firstFailure();
    // The error pointer is handed on only while no failure is held, so the first failure is kept
    // and reported once for the whole registry store.
    if (const auto decod = key->openSubkey(kDecodKey, true, error ? nullptr : &error)) {
        const platform::RegistrySettings decodPlace(*decod);
        table(SettingHome::DecodKey).save(decodPlace);
        if (!error) {
            error = decodPlace.firstFailure();
        }
    }
    if (error) {
        FSurroundings.saveFailed(platform::registryStoreName(), error);
    }
}

void ChannelSettings::restoreFile() const {
    platform::IniFile ini(platform::besideProgram(kPostSettingsFile));
    table(SettingHome::SettingsFile)
        .restore(platform::IniSettings(ini, SectionName().toStdString()));
    // The result of this write is not checked; only saveFile reports a settings-file failure.
    ini.save();
}

void ChannelSettings::saveFile() const {
    platform::IniFile ini(platform::besideProgram(kPostSettingsFile));
    table(SettingHome::SettingsFile).save(platform::IniSettings(ini, SectionName().toStdString()));
    if (const platform::IniSaveResult saved = ini.save(); !saved.ok()) {
        FSurroundings.saveFailed(ini.path().string(), saved.error);
    }
}

} // namespace workstation
