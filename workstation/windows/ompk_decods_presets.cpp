/*
 * Keeps the decoder window's named presets in the INI file "DecodParams.dat" beside the program,
 * one section per preset with nine integer keys. LoadPresets rebuilds FPresetNames, FPresets and
 * the combo list from the file. ApplyPreset pushes one preset into the window's radio groups,
 * track bars and conditioner lamp. SavePreset reads the window back through currentPreset and
 * stores it under a name the user types. The two vectors stay parallel, index for index, and the
 * combo list holds one extra first item ahead of them.
 */
#include "workstation/windows/ompk_decods.h"

#include "platform/core/cp1251.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/ui/bitmap_image.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/input_query.h"
#include "platform/ui/message_box.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/track_bar.h"

#include <QStringList>

#include <string>

// The named presets of "DecodParams.dat": one INI section each, nine integer keys.
namespace workstation {
namespace {

// The key texts are the INI keys exactly as written; readPreset and writePreset must use the same
// text. A key whose text changes no longer matches files already written, so that value then reads
// as 0.
constexpr const char* kRegimKey = "Режим, 0- откл, 1- асинхронный, 3- Морзе";
constexpr const char* kSizeSignKey = "Размер знака, бит 0- 7.5, 1- 9, 2- 10, 3- 11";
constexpr const char* kTypeWorkKey = "Вид работы";
constexpr const char* kCodeKey = "Вид кода, 0- МТК-5, 1- ASCII";
constexpr const char* kControlKey = "Вариант контроля, 0- нет, 1- по четн., 2- по нечетн.";
constexpr const char* kAlphabetKey = "Алфавит, 0- Рус, 1- Лат";
constexpr const char* kConditionerKey = "Инверсия тлг";
constexpr const char* kShiftKey = "Разнос частот, Гц";
constexpr const char* kSpeedKey = "Скорость, Бод";

const QString kSaveCaption = QStringLiteral("Сохранение параметров декодирования");

// A key missing from the section reads as 0. InPC is left at its default.
TDecodPreset readPreset(const platform::IniFile& file, const std::string& section) {
    TDecodPreset preset;
    preset.Regim = file.readInteger(section, kRegimKey, 0);
    preset.SizeSign = file.readInteger(section, kSizeSignKey, 0);
    preset.TypeWork = file.readInteger(section, kTypeWorkKey, 0);
    preset.Code = file.readInteger(section, kCodeKey, 0);
    preset.Control = file.readInteger(section, kControlKey, 0);
    preset.Alphabet = file.readInteger(section, kAlphabetKey, 0);
    preset.CWSignalConditioner = file.readInteger(section, kConditionerKey, 0);
    preset.Stlg = file.readInteger(section, kShiftKey, 0);
    preset.Vtlg = file.readInteger(section, kSpeedKey, 0);
    return preset;
}

void writePreset(platform::IniFile& file, const std::string& section, const TDecodPreset& preset) {
    file.writeInteger(section, kRegimKey, preset.Regim);
    file.writeInteger(section, kSizeSignKey, preset.SizeSign);
    file.writeInteger(section, kTypeWorkKey, preset.TypeWork);
    file.writeInteger(section, kCodeKey, preset.Code);
    file.writeInteger(section, kControlKey, preset.Control);
    file.writeInteger(section, kAlphabetKey, preset.Alphabet);
    file.writeInteger(section, kConditionerKey, preset.CWSignalConditioner);
    file.writeInteger(section, kShiftKey, preset.Stlg);
    file.writeInteger(section, kSpeedKey, preset.Vtlg);
}

// A section name the file can hold and read back as typed: code page 1251, no control
// characters, and no bracket at an end, which would change where the section's name ends.
bool isStorableName(const QString& name) {
    // A name that code page 1251 cannot hold is refused here, before any character is looked at.
    if (name.isEmpty() || !platform::utf8ToCp1251(name.toStdString())) {
        return false;
    }
    for (const QChar character : name) {
        if (character.unicode() < 0x20 || character.unicode() == 0x7F) {
            return false;
        }
    }
    const auto isBracket = [](QChar c) { return c == QLatin1Char('[') || c == QLatin1Char(']'); };
    // Only the two ends are tested: "[a" and "a]" are refused, while "a]b" passes.
    return !isBracket(name.front()) && !isBracket(name.back());
}

} // namespace

// Shows the path and the system's text for the error under the window's own caption.
void TDecodForm::reportFileError(const std::filesystem::path& path, std::error_code error) {
    ui::messageBox(
        this,
        QStringLiteral("Файл \"%1\" не прочитан или не записан: %2")
            .arg(QString::fromStdString(path.string()), QString::fromLocal8Bit(error.message())),
        Caption(), ui::MB_OK | ui::MB_ICONSTOP);
}

void TDecodForm::LoadPresets() {
    const std::filesystem::path path = platform::besideProgram(kPresetFile);
    platform::IniFile file(path);
    FPresetNames.clear();
    FPresets.clear();
    // The first item is not a preset, so combo item k shows FPresets[k - 1].
    QStringList items{QStringLiteral("Отключить")};
    for (const std::string& section : file.sections()) {
        FPresetNames.push_back(QString::fromStdString(section));
        FPresets.push_back(readPreset(file, section));
        items << FPresetNames.back();
    }
    control<ui::ComboBox>("cbDecodType").SetItems(items);
    // Written back as read, so that an absent file is created empty. One failure is
    // reported once; the window is made whole all the same.
    std::error_code error = file.loadError();
    // A load failure skips the save; at most one error, load or save, reaches the message box.
    if (!error) {
        error = file.save().error;
    }
    if (error) {
        reportFileError(path, error);
    }
}

void TDecodForm::ApplyPreset(int index) {
    auto& regim = control<ui::RadioGroup>("rgRegim");
    // Any index outside FPresets only turns the mode group to its first item and leaves every
    // other control as it is.
    if (index < 0 || index >= static_cast<int>(FPresets.size())) {
        regim.SetItemIndex(0);
        return;
    }
    const TDecodPreset preset = FPresets[static_cast<size_t>(index)];
    // With a mode of 0, the shift, speed and conditioner keep their values. Otherwise the
    // conditioner's new state is reported to the channel at once (45).
    if (preset.Regim > 0) {
        control<ui::TrackBar>("tbVtlg").SetPosition(preset.Vtlg);
        control<ui::TrackBar>("tbStlg").SetPosition(preset.Stlg);
        SetCWSignalConditioner(preset.CWSignalConditioner != 0);
        raise(ChannelCommand::CWSignalConditioner, FCWSignalConditioner ? 1 : 0);
    }
    control<ui::RadioGroup>("rgAlphabet").SetItemIndex(preset.Alphabet);
    control<ui::RadioGroup>("rgControl").SetItemIndex(preset.Control);
    control<ui::RadioGroup>("rgCode").SetItemIndex(preset.Code);
    control<ui::RadioGroup>("rgTypeWork").SetItemIndex(preset.TypeWork);
    control<ui::RadioGroup>("rgSizeSign").SetItemIndex(preset.SizeSign);
    // The mode goes last, after every other group already holds the preset's value.
    regim.SetItemIndex(preset.Regim);
}

TDecodPreset TDecodForm::currentPreset() const {
    TDecodPreset preset;
    preset.Regim = control<ui::RadioGroup>("rgRegim").ItemIndex();
    preset.SizeSign = control<ui::RadioGroup>("rgSizeSign").ItemIndex();
    preset.TypeWork = control<ui::RadioGroup>("rgTypeWork").ItemIndex();
    preset.Code = control<ui::RadioGroup>("rgCode").ItemIndex();
    preset.Control = control<ui::RadioGroup>("rgControl").ItemIndex();
    preset.Alphabet = control<ui::RadioGroup>("rgAlphabet").ItemIndex();
    // The conditioner comes from the lamp, not from FCWSignalConditioner.
    preset.CWSignalConditioner = control<ui::BitmapLamp>("biCWSignalConditioner").On() ? 1 : 0;
    preset.Stlg = control<ui::TrackBar>("tbStlg").Position();
    preset.Vtlg = control<ui::TrackBar>("tbVtlg").Position();
    return preset;
}

void TDecodForm::SavePreset() {
    QString typed;
    if (!ui::inputQuery(this, kSaveCaption, QStringLiteral("Введите название"), typed)) {
        return;
    }
    // Spaces at either end are dropped. A name that is empty after that, such as "   ", ends the
    // save with no message.
    const QString name = typed.trimmed();
    if (name.isEmpty()) {
        return;
    }
    if (!isStorableName(name)) {
        ui::messageBox(this, QStringLiteral("Недопустимое название: \"%1\"").arg(name),
                       kSaveCaption, ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    const std::filesystem::path path = platform::besideProgram(kPresetFile);
    platform::IniFile file(path);
    const TDecodPreset preset = currentPreset();
    writePreset(file, name.toStdString(), preset);
    // A load failure is reported and no save is tried. Any failure returns before the lists
    // change, so the window never shows a preset the file lacks.
    std::error_code error = file.loadError();
    if (!error) {
        error = file.save().error;
    }
    if (error) {
        reportFileError(path, error);
        return;
    }
    FPresetNames.push_back(name);
    FPresets.push_back(preset);
    auto& presets = control<ui::ComboBox>("cbDecodType");
    // The selection is read before SetItems and set again after it. The new name goes to the end,
    // matching its push onto FPresets.
    const int selected = presets.ItemIndex();
    QStringList items = presets.Items();
    items << name;
    presets.SetItems(items);
    presets.SetItemIndex(selected);
    // The channel hears of the saved preset (47) with argument 0.
    raise(ChannelCommand::DecodPresetSaved, 0);
}

} // namespace workstation
