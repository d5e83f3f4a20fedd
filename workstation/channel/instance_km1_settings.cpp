#include "workstation/channel/instance_km1.h"

#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/ui/format.h"
#include "workstation/analyzer/analyzer_form.h"
#include "workstation/analyzer/analyzer_placement.h"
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

// Every value is text: numbers as decimal digits, flags as "1" or "0"; a flag reads true
// for any integer other than 0, and anything unreadable gives the current value.
struct TextValues {
    const platform::RegistryKey& key;

    int32_t number(const char* name, int32_t current) const {
        return key.readInteger(name, current);
    }
    bool flag(const char* name, bool current) const {
        return key.readInteger(name, current ? 1 : 0) != 0;
    }
    void put(const char* name, int32_t value) const { key.writeIntegerText(name, value); }
    void put(const char* name, bool value) const { key.writeIntegerText(name, value ? 1 : 0); }
};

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

bool TInstanceKM1::readChannelKey(const QString& keyPath) {
    const auto key = openKey(keyPath.toStdString());
    if (!key) {
        return false;
    }
    const TextValues values{*key};
    SetExtendedSpectr(values.flag("ExtendedSpectr", ExtendedSpectr()));
    SetCoeffSpectr(values.number(kCoeffSpectrName, CoeffSpectr()));
    SetFrequency(values.number("Frequency", FFrequency));
    SetIsLogarithm(values.flag("IsLogarithm", IsLogarithm()));
    SetTimeAGC(values.number("TimeAGC", FTimeAGC));
    SetIsHisto(values.flag("IsHisto", IsHisto()));
    SetAmplLF(values.number("AmplLF", FAmplLF));
    SetAttHF(values.number("AttHF", FAttHF));
    SetBeatToneCW(values.number("BeatTone", FBeatToneCW));
    SetRegimDemod(values.number("RegimRpu", FRegimDemod));
    SetIsAGC(values.flag("IsAGC", FIsAGC));
    SetSubBand(values.number("SubBand", FSubBand));
    SetAttIF(values.number("AttIF", FAttIF));
    SetBandLF(values.number("BandLF", FBandLF));
    SetInput(values.number("Input", FInput));
    SetSquelch(values.flag("Squelch", FSquelch));
    SetSquelchThr(values.number("SquelchThr", FSquelchThr));
    SetSquelchTime(values.number("SquelchTime", FSquelchTime));
    SetThrAGC(values.number("ThrAGC", FThrAGC));
    SetIsAKC(values.flag("IsAKC", FIsAKC));
    // "AKCTime" is not applied: the AKC time is not kept.
    SetIsScanList(values.flag("IsScanList", FIsScanList));
    SetIsScanRange(values.flag("IsScanRange", FIsScanRange));
    SetScanningStopFind(values.flag("ScanningStopFind", FScanning.StopFind));
    SetStlg(values.number("Stlg", FStlg));
    SetVtlg(values.number("Vtlg", FVtlg));
    SetReTurningSize(values.flag("ReTurningSize", FReTurningSize));
    SetAutoRecord(values.flag("AutoRecord", FAutoRecord));
    SetIsFixStep(values.flag("IsFixStep", FIsFixStep));
    SetFixStepValue(values.number("FixStepValue", FFixStepValue));
    SetScanByTimer(values.flag("ScanByTimer", FScanByTimer));
    SetScanByTimerPeriod(values.number("ScanByTimerPeriod", FScanByTimerPeriod));

    // The decoder starts switched off whatever mode was saved.
    FDecodParams.Regim = 0;
    const auto decod = key->openSubkey(kDecodKey, true);
    if (!decod) {
        return true;
    }
    const TextValues d{*decod};
    FDecodParams.SizeSign = d.number("SizeSign", FDecodParams.SizeSign);
    FDecodParams.TypeWork = d.number("TypeWork", FDecodParams.TypeWork);
    FDecodParams.Code = d.number("Code", FDecodParams.Code);
    FDecodParams.Control = d.number("Control", FDecodParams.Control);
    FDecodParams.InPC = d.number("InPC", FDecodParams.InPC);
    FDecodParams.Alphabet = d.number("Alphabet", FDecodParams.Alphabet);
    SetCWSignalConditioner(d.flag("CWSignalConditioner", FCWSignalConditioner));
    SetDecodRecord(d.flag("DecodRecord", FDecodRecord));
    const QRect decodBounds = limitToScreen(
        d.number("Left", FDecodForm->Left()), d.number("Top", FDecodForm->Top()),
        FDecodForm->Width(), FDecodForm->Height(), QPoint(FDecodForm->Left(), FDecodForm->Top()));
    FDecodForm->SetTop(decodBounds.top());
    FDecodForm->SetLeft(decodBounds.left());
    FDecodForm->SetFullSize(d.flag("FullSize", FDecodForm->FullSize()));
    return true;
}

void TInstanceKM1::writeChannelKey(const QString& keyPath) {
    const auto key = openKey(keyPath.toStdString());
    if (!key) {
        return;
    }
    const TextValues values{*key};
    values.put("Frequency", FFrequency);
    values.put("IsLogarithm", IsLogarithm());
    values.put("TimeAGC", FTimeAGC);
    values.put("IsAGC", FIsAGC);
    values.put("IsHisto", IsHisto());
    values.put("AmplLF", FAmplLF);
    values.put("AttHF", FAttHF);
    // The CW beat tone in force is what a restart in CW comes back to.
    if (FRegimDemod == 1) {
        SetBeatToneCW(FBeatTone);
    }
    values.put("BeatTone", FBeatToneCW);
    values.put("RegimRpu", FRegimDemod);
    values.put("SubBand", FSubBand);
    values.put("AttIF", FAttIF);
    values.put("BandLF", FBandLF);
    values.put("Input", FInput);
    values.put("Squelch", FSquelch);
    values.put("SquelchThr", FSquelchThr);
    values.put("SquelchTime", FSquelchTime);
    values.put("ThrAGC", FThrAGC);
    values.put("IsAKC", FIsAKC);
    values.put("AKCTime", FAKCTime);
    values.put("IsScanList", FIsScanList);
    values.put("IsScanRange", FIsScanRange);
    values.put("ScanningStopFind", FScanning.StopFind);
    values.put("Stlg", FStlg);
    values.put("Vtlg", FVtlg);
    values.put("ReTurningSize", FReTurningSize);
    values.put("AutoRecord", FAutoRecord);
    values.put("IsFixStep", FIsFixStep);
    values.put("FixStepValue", FFixStepValue);
    values.put("ScanByTimer", FScanByTimer);
    values.put("ScanByTimerPeriod", FScanByTimerPeriod);
    values.put("ExtendedSpectr", ExtendedSpectr());
    values.put(kCoeffSpectrName, CoeffSpectr());

    const auto decod = key->openSubkey(kDecodKey, true);
    if (!decod) {
        return;
    }
    const TextValues d{*decod};
    d.put("Regim", FDecodParams.Regim);
    d.put("SizeSign", FDecodParams.SizeSign);
    d.put("TypeWork", FDecodParams.TypeWork);
    d.put("Code", FDecodParams.Code);
    d.put("Control", FDecodParams.Control);
    d.put("InPC", FDecodParams.InPC);
    d.put("Alphabet", FDecodParams.Alphabet);
    d.put("CWSignalConditioner", FCWSignalConditioner);
    d.put("DecodRecord", FDecodRecord);
    d.put("Top", FDecodForm->Top());
    d.put("Left", FDecodForm->Left());
    d.put("FullSize", FDecodForm->FullSize());
}

void TInstanceKM1::readIni() {
    platform::IniFile ini(platform::besideProgram(kPostSettingsFile));
    const std::string section = sectionName(FnRpu).toStdString();
    SetNormLevelRpu(ini.readInteger(section, kNormLevelKey, NormLevelRpu()));
    SetShiftSB(ini.readInteger(section, kShiftSBKey, FShiftSB));
    ini.save();
}

void TInstanceKM1::writeIni() const {
    platform::IniFile ini(platform::besideProgram(kPostSettingsFile));
    const std::string section = sectionName(FnRpu).toStdString();
    ini.writeInteger(section, kNormLevelKey, NormLevelRpu());
    ini.writeInteger(section, kShiftSBKey, FShiftSB);
    ini.save();
}

} // namespace workstation
