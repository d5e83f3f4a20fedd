#pragma once

#include "workstation/shared/channel_commands.h"
#include "workstation/shared/on_command_2_parent.h"

#include "common/receiver_records.h"
#include "platform/ui/form.h"
#include "platform/ui/window_description.h"

#include <QString>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {
class IniFile;
} // namespace platform

// The decoder window of one receiver channel: the text the receiver's decoder sends, the
// decoder's settings chosen directly or from the named presets of "DecodParams.dat"
// beside the program, and every choice reported to the channel as a numbered command
// (42 apply, 43 shift, 44 speed, 45 conditioner, 46 text file, 47 preset saved). The
// channel writes what the receiver accepted back into the properties. GUI thread only.
namespace workstation {

// One preset: the indexes of the radio groups (Regim 2 for Morse), the conditioner lamp,
// the shift and the speed. InPC is a slot that is neither read nor written.
struct TDecodPreset {
    int32_t Regim = 0;
    int32_t SizeSign = 0;
    int32_t TypeWork = 0;
    int32_t Code = 0;
    int32_t Control = 0;
    int32_t InPC = 0;
    int32_t Alphabet = 0;
    int32_t CWSignalConditioner = 0;
    int32_t Stlg = 0;
    int32_t Vtlg = 0;
};

class TDecodForm : public ui::Form {
public:
    static constexpr int kMaxLines = 100;
    static constexpr int kFullHeight = 415;
    static constexpr int kShortHeight = 305;
    static constexpr std::string_view kPresetFile = "DecodParams.dat";

    explicit TDecodForm(ui::Component* owner);

    const ui::WindowControls& Controls() const { return FControls; }
    // The preset names in list order, each with its values.
    const std::vector<QString>& PresetNames() const { return FPresetNames; }
    const std::vector<TDecodPreset>& Presets() const { return FPresets; }
    // The settings last applied from this window (the record ApplyDecodParams addresses).
    const TDecodParams& DecodParams() const { return FDecodParams; }

    TOnCommand2Parent OnCommand2Parent;

    void SetnRpu(int value);
    int Stlg() const { return FStlg; }
    void SetStlg(int value);
    int Vtlg() const { return FVtlg; }
    void SetVtlg(int value);
    bool CWSignalConditioner() const { return FCWSignalConditioner; }
    void SetCWSignalConditioner(bool value);
    bool DecodRecord() const { return FDecodRecord; }
    void SetDecodRecord(bool value);
    bool FullSize() const { return FFullSize; }
    void SetFullSize(bool value);
    void SetButtonApplyEnabled(bool value);
    bool DecodOn() const { return FDecodOn; }
    void SetDecodOn(bool value);

    // Shows the channel's settings; a changed mode applies them at once (42).
    void AddDecodParams(const TDecodParams& params);
    // The receiver's decoded text: at most 16 characters of one record, up to a zero,
    // appended as they come; the text keeps its newest 100 lines.
    void AddDecodData(const TDecodData& data);

private:
    void FormCreate();
    void bindCommands();
    void loadButtonFaces();
    void raise(ChannelCommand code, intptr_t argument);
    template <typename ControlType>
    ControlType& control(std::string_view name) const {
        return FControls.get<ControlType>(name);
    }

    // Presets (ompk_decods_presets.cpp).
    void LoadPresets();
    void ApplyPreset(int index);
    void SavePreset();
    TDecodPreset currentPreset() const;
    void reportFileError(const std::filesystem::path& path, std::error_code error);

    void regimClicked();
    void Apply();
    void appendText(const QString& text);
    void stepBarByWheel(std::string_view name, int delta, bool shift);

    ui::WindowControls FControls;
    int FStlg = 0;
    int FVtlg = 0;
    bool FCWSignalConditioner = false;
    bool FDecodRecord = false;
    bool FFullSize = false;
    TDecodParams FDecodParams{};
    std::vector<QString> FPresetNames;
    std::vector<TDecodPreset> FPresets;
    bool FDecodOn = false;
};

} // namespace workstation
