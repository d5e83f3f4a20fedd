#pragma once

#include "platform/core/settings_table.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

// A channel's settings as one list, in the order its receiver hears them at the start. Each
// is kept between runs in its home (the channel's registry key, the decoder's subkey under
// it, the channel's section of the settings file), and each that the receiver holds is sent
// again, in the same order, to a receiver that connects again after a restart: the restore,
// the save and the resend read the one list, so that a receiver that comes back runs what
// the channel shows. What the part needs of the channel around it goes through
// SettingsSurroundings.
namespace workstation {

// Where a setting is kept, in the order the start reads the homes.
enum class SettingHome { ChannelKey, DecodKey, SettingsFile, NotKept };

struct ChannelSetting {
    SettingHome home = SettingHome::NotKept;
    platform::SettingRow kept;
    // Sends what is in force to the receiver again; empty for what the receiver does not
    // hold, or hears through another entry.
    std::function<void()> resend;

    ChannelSetting resentBy(std::function<void()> send) && {
        resend = std::move(send);
        return std::move(*this);
    }
};

ChannelSetting keptIn(SettingHome home, platform::SettingRow row);
// A setting the receiver holds that the list does not keep (the decoder starts switched
// off; the scan's selection has a file of its own): at its place, it is only resent.
ChannelSetting resentOnly(std::function<void()> send);

class SettingsSurroundings {
public:
    virtual ~SettingsSurroundings() = default;

    // The steps of the start between the homes: the decoder starts switched off whatever
    // was saved, the analyzer keeps its own values under the channel's key, and the scan
    // lists come from their file.
    virtual void decoderStartsOff() = 0;
    virtual void restoreAnalyzer(const QString& keyPath) = 0;
    virtual void saveAnalyzer(const QString& keyPath) = 0;
    virtual void loadScanLists() = 0;
    virtual void saveScanLists() = 0;
    // The beat tone in force is the one a restart in CW comes back to.
    virtual void keepBeatToneForCW() = 0;
    // A save that did not reach its file, said once for each file.
    virtual void saveFailed(const std::string& file, std::error_code error) = 0;
};

class ChannelSettings {
public:
    static constexpr const char* kCoreKey = "\\Software\\Korvana\\PellorME\\Core\\";
    static constexpr const char* kDecodKey = "DecodParams";

    // Throws std::logic_error when a kept setting comes before one of an earlier home, or
    // when two of one home are given the same save position.
    ChannelSettings(SettingsSurroundings& ASurroundings, int32_t AChannel,
                    std::vector<ChannelSetting> AList);
    ChannelSettings(const ChannelSettings&) = delete;
    ChannelSettings& operator=(const ChannelSettings&) = delete;

    // Reads and applies every kept setting in the list's order; true when the channel's
    // key could be opened (without it, its settings keep the values they have).
    bool Restore() const;
    // Writes every kept setting; each file that could not be written is reported.
    void Save() const;
    // What a receiver that connects again hears, in the list's order.
    void Resend() const;

    // "Канал <n>": the channel's key under the post's and its section of the settings file.
    QString SectionName() const;
    QString KeyPath() const { return QString::fromUtf8(kCoreKey) + SectionName(); }

private:
    platform::SettingsTable table(SettingHome AHome) const;
    bool restoreKey() const;
    void saveKey() const;
    void restoreFile() const;
    void saveFile() const;

    SettingsSurroundings& FSurroundings;
    int32_t FChannel;
    std::vector<ChannelSetting> FList;
};

} // namespace workstation
