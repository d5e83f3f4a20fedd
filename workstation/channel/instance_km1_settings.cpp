#include "workstation/channel/instance_km1.h"

#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/core/settings_table.h"
#include "platform/ui/format.h"
#include "platform/ui/keep_on_screen.h"
#include "workstation/analyzer/analyzer_form.h"
#include "workstation/post/post_settings.h"
#include "workstation/windows/ompk_decods.h"

#include <optional>
#include <string>

// The channel's settings: its registry key with the decoder's subkey, the analyzer's own
// part under the same key, and its section of the operator's settings file.
namespace workstation {

namespace {

constexpr const char* kCoreKey = "\\Software\\Korvana\\PellorME\\Core\\";
constexpr const char* kDecodKey = "DecodParams";
constexpr const char* kNormLevelKey = "Норм. коефф. передачи РПУ,дБ";
constexpr const char* kShiftSBKey = "Смещение боковой полосы,Гц";
constexpr const char* kCoeffSpectrName = "Коэфф. уменьшения спектра дБ, кратно 6";

std::optional<platform::RegistryKey> openKey(const std::string& path) {
    return platform::Registry().openKey(path, true);
}

QString sectionName(int32_t channel) {
    return ui::Format(QStringLiteral("Канал %d"), {channel});
}

} // namespace

bool TInstanceKM1::RestoreParams() {
    const QString keyPath = QString::fromUtf8(kCoreKey) + sectionName(FnRpu);
    const bool read = readChannelKey(keyPath);
    FAnlzrForm->RestoreParams(keyPath);
    readIni();
    LoadScanListsFromFile();
    return read;
}

void TInstanceKM1::SaveParams() {
    const QString keyPath = QString::fromUtf8(kCoreKey) + sectionName(FnRpu);
    writeChannelKey(keyPath);
    FAnlzrForm->SaveParams(keyPath);
    writeIni();
    SaveScanListsToFile();
}

// The channel key's values in the order the restore applies them: each setter sends its
// value to the receiver at once, so this order is the order the receiver is set up in.
// The key was first written in another order, kept by the save positions.
platform::SettingsTable TInstanceKM1::channelKeyTable() {
    using platform::fieldRow;
    using platform::valueRow;
    auto& self = *this;
    return platform::SettingsTable({
        valueRow(
            "ExtendedSpectr", [this] { return ExtendedSpectr(); },
            [this](bool value) { SetExtendedSpectr(value); })
            .savedAt(31),
        valueRow(
            kCoeffSpectrName, [this] { return CoeffSpectr(); },
            [this](int32_t value) { SetCoeffSpectr(value); })
            .savedAt(32),
        fieldRow("Frequency", self, &TInstanceKM1::FFrequency, &TInstanceKM1::SetFrequency)
            .savedAt(1),
        valueRow(
            "IsLogarithm", [this] { return IsLogarithm(); },
            [this](bool value) { SetIsLogarithm(value); })
            .savedAt(2),
        fieldRow("TimeAGC", self, &TInstanceKM1::FTimeAGC, &TInstanceKM1::SetTimeAGC).savedAt(3),
        valueRow(
            "IsHisto", [this] { return IsHisto(); }, [this](bool value) { SetIsHisto(value); })
            .savedAt(5),
        fieldRow("AmplLF", self, &TInstanceKM1::FAmplLF, &TInstanceKM1::SetAmplLF).savedAt(6),
        fieldRow("AttHF", self, &TInstanceKM1::FAttHF, &TInstanceKM1::SetAttHF).savedAt(7),
        fieldRow("BeatTone", self, &TInstanceKM1::FBeatToneCW, &TInstanceKM1::SetBeatToneCW)
            .savedAt(8),
        fieldRow("RegimRpu", self, &TInstanceKM1::FRegimDemod, &TInstanceKM1::SetRegimDemod)
            .savedAt(9),
        fieldRow("IsAGC", self, &TInstanceKM1::FIsAGC, &TInstanceKM1::SetIsAGC).savedAt(4),
        fieldRow("SubBand", self, &TInstanceKM1::FSubBand, &TInstanceKM1::SetSubBand).savedAt(10),
        fieldRow("AttIF", self, &TInstanceKM1::FAttIF, &TInstanceKM1::SetAttIF).savedAt(11),
        fieldRow("BandLF", self, &TInstanceKM1::FBandLF, &TInstanceKM1::SetBandLF).savedAt(12),
        fieldRow("Input", self, &TInstanceKM1::FInput, &TInstanceKM1::SetInput).savedAt(13),
        fieldRow("Squelch", self, &TInstanceKM1::FSquelch, &TInstanceKM1::SetSquelch).savedAt(14),
        fieldRow("SquelchThr", self, &TInstanceKM1::FSquelchThr, &TInstanceKM1::SetSquelchThr)
            .savedAt(15),
        fieldRow("SquelchTime", self, &TInstanceKM1::FSquelchTime, &TInstanceKM1::SetSquelchTime)
            .savedAt(16),
        fieldRow("ThrAGC", self, &TInstanceKM1::FThrAGC, &TInstanceKM1::SetThrAGC).savedAt(17),
        fieldRow("IsAKC", self, &TInstanceKM1::FIsAKC, &TInstanceKM1::SetIsAKC).savedAt(18),
        // The AKC time is not kept, so what is stored is never applied.
        platform::savedOnlyRow("AKCTime", [this] { return FAKCTime; }).savedAt(19),
        valueRow(
            "IsScanList", [this] { return IsScanList(); },
            [this](bool value) { SetIsScanList(value); })
            .savedAt(20),
        valueRow(
            "IsScanRange", [this] { return IsScanRange(); },
            [this](bool value) { SetIsScanRange(value); })
            .savedAt(21),
        platform::valueRow(
            "ScanningStopFind", [this] { return Scanning().StopFind; },
            [this](bool value) { SetScanningStopFind(value); })
            .savedAt(22),
        valueRow(
            "Stlg", [this] { return Stlg(); }, [this](int32_t value) { SetStlg(value); })
            .savedAt(23),
        valueRow(
            "Vtlg", [this] { return Vtlg(); }, [this](int32_t value) { SetVtlg(value); })
            .savedAt(24),
        fieldRow("ReTurningSize", self, &TInstanceKM1::FReTurningSize,
                 &TInstanceKM1::SetReTurningSize)
            .savedAt(25),
        platform::valueRow(
            "AutoRecord", [this] { return AutoRecord(); },
            [this](bool value) { SetAutoRecord(value); })
            .savedAt(26),
        fieldRow("IsFixStep", self, &TInstanceKM1::FIsFixStep, &TInstanceKM1::SetIsFixStep)
            .savedAt(27),
        fieldRow("FixStepValue", self, &TInstanceKM1::FFixStepValue, &TInstanceKM1::SetFixStepValue)
            .savedAt(28),
        valueRow(
            "ScanByTimer", [this] { return ScanByTimer(); },
            [this](bool value) { SetScanByTimer(value); })
            .savedAt(29),
        valueRow(
            "ScanByTimerPeriod", [this] { return ScanByTimerPeriod(); },
            [this](int32_t value) { SetScanByTimerPeriod(value); })
            .savedAt(30),
    });
}

// The decoder's subkey: its parameters are kept as they are (the record is packed, so its
// fields are copied, never bound to), the two switches go through their setters, and the
// window comes back on the screen.
platform::SettingsTable TInstanceKM1::decodKeyTable() {
    using platform::valueRow;
    TDecodForm& window = *FDecodForm;
    return platform::SettingsTable({
        // Never read back: the decoder starts switched off whatever mode was saved.
        platform::savedOnlyRow("Regim", [this] { return int32_t{DecodParams().Regim}; }),
        valueRow(
            "SizeSign", [this] { return int32_t{DecodParams().SizeSign}; },
            [this](int32_t value) { FDecoder.RestoredDecodParams().SizeSign = value; }),
        valueRow(
            "TypeWork", [this] { return int32_t{DecodParams().TypeWork}; },
            [this](int32_t value) { FDecoder.RestoredDecodParams().TypeWork = value; }),
        valueRow(
            "Code", [this] { return int32_t{DecodParams().Code}; },
            [this](int32_t value) { FDecoder.RestoredDecodParams().Code = value; }),
        valueRow(
            "Control", [this] { return int32_t{DecodParams().Control}; },
            [this](int32_t value) { FDecoder.RestoredDecodParams().Control = value; }),
        valueRow(
            "InPC", [this] { return int32_t{DecodParams().InPC}; },
            [this](int32_t value) { FDecoder.RestoredDecodParams().InPC = value; }),
        valueRow(
            "Alphabet", [this] { return int32_t{DecodParams().Alphabet}; },
            [this](int32_t value) { FDecoder.RestoredDecodParams().Alphabet = value; }),
        valueRow(
            "CWSignalConditioner", [this] { return CWSignalConditioner(); },
            [this](bool value) { SetCWSignalConditioner(value); }),
        valueRow(
            "DecodRecord", [this] { return DecodRecord(); },
            [this](bool value) { SetDecodRecord(value); }),
        platform::placeRow(
            [&window] {
                return platform::StoredBounds{window.Left(), window.Top(), window.Width(),
                                              window.Height()};
            },
            [&window](const platform::StoredBounds& stored) {
                const QRect bounds =
                    ui::limitToScreen(stored.left, stored.top, stored.width, stored.height,
                                      QPoint(window.Left(), window.Top()));
                window.SetTop(bounds.top());
                window.SetLeft(bounds.left());
            }),
        valueRow(
            "FullSize", [&window] { return window.FullSize(); },
            [&window](bool value) { window.SetFullSize(value); }),
    });
}

platform::SettingsTable TInstanceKM1::iniTable() {
    return platform::SettingsTable({
        platform::valueRow(
            kNormLevelKey, [this] { return NormLevelRpu(); },
            [this](int32_t value) { SetNormLevelRpu(value); }),
        platform::fieldRow(kShiftSBKey, *this, &TInstanceKM1::FShiftSB, &TInstanceKM1::SetShiftSB),
    });
}

bool TInstanceKM1::readChannelKey(const QString& keyPath) {
    const auto key = openKey(keyPath.toStdString());
    if (!key) {
        return false;
    }
    channelKeyTable().restore(platform::RegistrySettings(*key));
    FDecoder.RestoredDecodParams().Regim = 0;
    if (const auto decod = key->openSubkey(kDecodKey, true)) {
        decodKeyTable().restore(platform::RegistrySettings(*decod));
    }
    return true;
}

void TInstanceKM1::writeChannelKey(const QString& keyPath) {
    const auto key = openKey(keyPath.toStdString());
    if (!key) {
        return;
    }
    // The CW beat tone in force is what a restart in CW comes back to.
    if (FRegimDemod == 1) {
        SetBeatToneCW(FBeatTone);
    }
    channelKeyTable().save(platform::RegistrySettings(*key));
    if (const auto decod = key->openSubkey(kDecodKey, true)) {
        decodKeyTable().save(platform::RegistrySettings(*decod));
    }
}

void TInstanceKM1::readIni() {
    platform::IniFile ini(platform::besideProgram(kPostSettingsFile));
    iniTable().restore(platform::IniSettings(ini, sectionName(FnRpu).toStdString()));
    ini.save();
}

void TInstanceKM1::writeIni() {
    platform::IniFile ini(platform::besideProgram(kPostSettingsFile));
    iniTable().save(platform::IniSettings(ini, sectionName(FnRpu).toStdString()));
    ini.save();
}

} // namespace workstation
