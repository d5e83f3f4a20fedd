#include "workstation/channel/instance_km1.h"

#include "platform/core/settings_table.h"
#include "platform/ui/keep_on_screen.h"
#include "workstation/analyzer/analyzer_form.h"
#include "workstation/post/failed_save.h"
#include "workstation/receivers/plr_m1_core.h"
#include "workstation/windows/ompk_decods.h"

// The channel's settings: the one list of them in the order the receiver hears them, kept
// in the channel's registry key with the decoder's subkey and in its section of the
// operator's settings file, and what the settings part asks of the channel.
namespace workstation {

namespace {

constexpr const char* kNormLevelKey = "Норм. коефф. передачи РПУ,дБ";
constexpr const char* kShiftSBKey = "Смещение боковой полосы,Гц";
constexpr const char* kCoeffSpectrName = "Коэфф. уменьшения спектра дБ, кратно 6";
constexpr int32_t kRegimDemodCW = 1;

} // namespace

bool TInstanceKM1::RestoreParams() {
    return FSettings.Restore();
}

void TInstanceKM1::SaveParams() {
    FSettings.Save();
}

void TInstanceKM1::resendReceiverSettings() {
    if (rpu() != nullptr && FSettingsRestored) {
        FSettings.Resend();
    }
}

void TInstanceKM1::SettingsAdapter::decoderStartsOff() {
    FChannel.FDecoder.RestoredDecodParams().Regim = 0;
}

void TInstanceKM1::SettingsAdapter::restoreAnalyzer(const QString& keyPath) {
    FChannel.FAnlzrForm->RestoreParams(keyPath);
}

void TInstanceKM1::SettingsAdapter::saveAnalyzer(const QString& keyPath) {
    FChannel.FAnlzrForm->SaveParams(keyPath);
}

void TInstanceKM1::SettingsAdapter::keepBeatToneForCW() {
    if (FChannel.FRegimDemod == kRegimDemodCW) {
        FChannel.SetBeatToneCW(FChannel.FBeatTone);
    }
}

void TInstanceKM1::SettingsAdapter::saveFailed(const std::string& file, std::error_code error) {
    reportFailedSave(FChannel.FOnMsgDebug, file, error);
}

// Every setting of the channel in the order the start applies it, and so the order the
// receiver hears it in, since each setter sends its value at once. The channel key was
// first written in another order, kept by the save positions. A receiver that connects
// again hears the same entries in the same order, each as it is in force: the AGC once, at
// its switch; the IF band the receiver was told last, whether the sub-band's, the markers'
// or the decoder's; and the decoder as it stands, which the start always leaves off.
std::vector<ChannelSetting> TInstanceKM1::settingsList() {
    using platform::fieldRow;
    using platform::valueRow;
    const auto key = [](platform::SettingRow row) {
        return keptIn(SettingHome::ChannelKey, std::move(row));
    };
    const auto decod = [](platform::SettingRow row) {
        return keptIn(SettingHome::DecodKey, std::move(row));
    };
    auto& self = *this;
    std::vector<ChannelSetting> list;
    const auto add = [&list](ChannelSetting setting) { list.push_back(std::move(setting)); };

    add(key(valueRow(
                "ExtendedSpectr", [this] { return ExtendedSpectr(); },
                [this](bool value) { SetExtendedSpectr(value); })
                .savedAt(31)));
    add(key(valueRow(
                kCoeffSpectrName, [this] { return CoeffSpectr(); },
                [this](int32_t value) { SetCoeffSpectr(value); })
                .savedAt(32)));
    add(key(fieldRow("Frequency", self, &TInstanceKM1::FFrequency, &TInstanceKM1::SetFrequency)
                .savedAt(1))
            .resentBy([this] { rpu()->SetFrequency(FnRpu, FFrequency); }));
    add(key(valueRow(
                "IsLogarithm", [this] { return IsLogarithm(); },
                [this](bool value) { SetIsLogarithm(value); })
                .savedAt(2)));
    add(key(
        fieldRow("TimeAGC", self, &TInstanceKM1::FTimeAGC, &TInstanceKM1::SetTimeAGC).savedAt(3)));
    add(key(valueRow(
                "IsHisto", [this] { return IsHisto(); }, [this](bool value) { SetIsHisto(value); })
                .savedAt(5)));
    add(key(fieldRow("AmplLF", self, &TInstanceKM1::FAmplLF, &TInstanceKM1::SetAmplLF).savedAt(6))
            .resentBy([this] { rpu()->SetAmplLF(FnRpu, FAmplLF); }));
    add(key(fieldRow("AttHF", self, &TInstanceKM1::FAttHF, &TInstanceKM1::SetAttHF).savedAt(7))
            .resentBy([this] { rpu()->SetAttHF(FnRpu, FAttHF); }));
    // Kept as the CW tone; the tone in force goes first, as the mode setter sends them.
    add(key(fieldRow("BeatTone", self, &TInstanceKM1::FBeatToneCW, &TInstanceKM1::SetBeatToneCW)
                .savedAt(8))
            .resentBy([this] { rpu()->SetBeatTone(FnRpu, FBeatTone); }));
    add(key(fieldRow("RegimRpu", self, &TInstanceKM1::FRegimDemod, &TInstanceKM1::SetRegimDemod)
                .savedAt(9))
            .resentBy([this] { rpu()->SetRegimDemod(FnRpu, FRegimDemod); }));
    add(key(fieldRow("IsAGC", self, &TInstanceKM1::FIsAGC, &TInstanceKM1::SetIsAGC).savedAt(4))
            .resentBy([this] { rpu()->SetAGC(FnRpu, FIsAGC ? FTimeAGC : kAGCOff); }));
    add(key(fieldRow("SubBand", self, &TInstanceKM1::FSubBand, &TInstanceKM1::SetSubBand)
                .savedAt(10))
            .resentBy([this] { rpu()->SetBandIF(FnRpu, FBandIFInForce); }));
    add(key(fieldRow("AttIF", self, &TInstanceKM1::FAttIF, &TInstanceKM1::SetAttIF).savedAt(11))
            .resentBy([this] {
                if (!FIsAGC) {
                    rpu()->SetAttIF(FnRpu, FAttIF);
                }
            }));
    add(key(fieldRow("BandLF", self, &TInstanceKM1::FBandLF, &TInstanceKM1::SetBandLF).savedAt(12))
            .resentBy([this] { rpu()->SetBandLF(FnRpu, FBandLF); }));
    add(key(fieldRow("Input", self, &TInstanceKM1::FInput, &TInstanceKM1::SetInput).savedAt(13))
            .resentBy([this] { rpu()->SetInput(FnRpu, FInput); }));
    add(key(fieldRow("Squelch", self, &TInstanceKM1::FSquelch, &TInstanceKM1::SetSquelch)
                .savedAt(14))
            .resentBy([this] { rpu()->SetSquelch(FnRpu, FSquelch ? 1 : 0); }));
    add(key(fieldRow("SquelchThr", self, &TInstanceKM1::FSquelchThr, &TInstanceKM1::SetSquelchThr)
                .savedAt(15))
            .resentBy([this] { rpu()->SetSquelchThr(FnRpu, FSquelchThr); }));
    add(key(fieldRow("SquelchTime", self, &TInstanceKM1::FSquelchTime,
                     &TInstanceKM1::SetSquelchTime)
                .savedAt(16))
            .resentBy([this] { rpu()->SetSquelchTime(FnRpu, FSquelchTime); }));
    add(key(fieldRow("ThrAGC", self, &TInstanceKM1::FThrAGC, &TInstanceKM1::SetThrAGC).savedAt(17))
            .resentBy([this] { rpu()->SetThrAGC(FnRpu, FThrAGC); }));
    add(key(fieldRow("IsAKC", self, &TInstanceKM1::FIsAKC, &TInstanceKM1::SetIsAKC).savedAt(18)));
    // The AKC time is not kept, so what is stored is never applied.
    add(key(platform::savedOnlyRow("AKCTime", [this] { return FAKCTime; }).savedAt(19)));
    add(key(valueRow(
                "IsScanList", [this] { return IsScanList(); },
                [this](bool value) { SetIsScanList(value); })
                .savedAt(20)));
    add(key(valueRow(
                "IsScanRange", [this] { return IsScanRange(); },
                [this](bool value) { SetIsScanRange(value); })
                .savedAt(21)));
    add(key(valueRow(
                "ScanningStopFind", [this] { return Scanning().StopFind; },
                [this](bool value) { SetScanningStopFind(value); })
                .savedAt(22)));
    // The decoder with its shift and speed, as switching it on sends them.
    add(resentOnly([this] { FDecoder.SendAgain(); }));
    add(key(valueRow(
                "Stlg", [this] { return Stlg(); }, [this](int32_t value) { SetStlg(value); })
                .savedAt(23)));
    add(key(valueRow(
                "Vtlg", [this] { return Vtlg(); }, [this](int32_t value) { SetVtlg(value); })
                .savedAt(24)));
    add(key(fieldRow("ReTurningSize", self, &TInstanceKM1::FReTurningSize,
                     &TInstanceKM1::SetReTurningSize)
                .savedAt(25)));
    add(key(valueRow(
                "AutoRecord", [this] { return AutoRecord(); },
                [this](bool value) { SetAutoRecord(value); })
                .savedAt(26)));
    add(key(fieldRow("IsFixStep", self, &TInstanceKM1::FIsFixStep, &TInstanceKM1::SetIsFixStep)
                .savedAt(27)));
    add(key(
        fieldRow("FixStepValue", self, &TInstanceKM1::FFixStepValue, &TInstanceKM1::SetFixStepValue)
            .savedAt(28)));
    add(key(valueRow(
                "ScanByTimer", [this] { return ScanByTimer(); },
                [this](bool value) { SetScanByTimer(value); })
                .savedAt(29)));
    add(key(valueRow(
                "ScanByTimerPeriod", [this] { return ScanByTimerPeriod(); },
                [this](int32_t value) { SetScanByTimerPeriod(value); })
                .savedAt(30)));

    // The decoder's subkey: its parameters are kept as they are (the record is packed, so
    // its fields are copied, never bound to), the two switches go through their setters,
    // and the window comes back on the screen.
    // Never read back: the decoder starts switched off whatever mode was saved.
    add(decod(platform::savedOnlyRow("Regim", [this] { return int32_t{DecodParams().Regim}; })));
    add(decod(valueRow(
        "SizeSign", [this] { return int32_t{DecodParams().SizeSign}; },
        [this](int32_t value) { FDecoder.RestoredDecodParams().SizeSign = value; })));
    add(decod(valueRow(
        "TypeWork", [this] { return int32_t{DecodParams().TypeWork}; },
        [this](int32_t value) { FDecoder.RestoredDecodParams().TypeWork = value; })));
    add(decod(valueRow(
        "Code", [this] { return int32_t{DecodParams().Code}; },
        [this](int32_t value) { FDecoder.RestoredDecodParams().Code = value; })));
    add(decod(valueRow(
        "Control", [this] { return int32_t{DecodParams().Control}; },
        [this](int32_t value) { FDecoder.RestoredDecodParams().Control = value; })));
    add(decod(valueRow(
        "InPC", [this] { return int32_t{DecodParams().InPC}; },
        [this](int32_t value) { FDecoder.RestoredDecodParams().InPC = value; })));
    add(decod(valueRow(
        "Alphabet", [this] { return int32_t{DecodParams().Alphabet}; },
        [this](int32_t value) { FDecoder.RestoredDecodParams().Alphabet = value; })));
    add(decod(valueRow(
                  "CWSignalConditioner", [this] { return CWSignalConditioner(); },
                  [this](bool value) { SetCWSignalConditioner(value); }))
            .resentBy(
                [this] { rpu()->SetCWSignalConditioner(FnRpu, CWSignalConditioner() ? 1 : 0); }));
    add(decod(valueRow(
        "DecodRecord", [this] { return DecodRecord(); },
        [this](bool value) { SetDecodRecord(value); })));
    add(decod(platform::placeRow(
        [this] {
            const TDecodForm& window = *FDecodForm;
            return platform::StoredBounds{window.Left(), window.Top(), window.Width(),
                                          window.Height()};
        },
        [this](const platform::StoredBounds& stored) {
            TDecodForm& window = *FDecodForm;
            const QRect bounds =
                ui::limitToScreen(stored.left, stored.top, stored.width, stored.height,
                                  QPoint(window.Left(), window.Top()));
            window.SetTop(bounds.top());
            window.SetLeft(bounds.left());
        })));
    add(decod(valueRow(
        "FullSize", [this] { return FDecodForm->FullSize(); },
        [this](bool value) { FDecodForm->SetFullSize(value); })));

    // The channel's section of the operator's settings file.
    add(keptIn(SettingHome::SettingsFile, valueRow(
                                              kNormLevelKey, [this] { return NormLevelRpu(); },
                                              [this](int32_t value) { SetNormLevelRpu(value); })));
    add(keptIn(SettingHome::SettingsFile,
               fieldRow(kShiftSBKey, self, &TInstanceKM1::FShiftSB, &TInstanceKM1::SetShiftSB))
            .resentBy([this] { rpu()->SetShiftSB(FnRpu, FShiftSB); }));

    // Sent at the start by the scan lists' load and by Init.
    add(resentOnly([this] { FScan.SendScanSelection(); }));
    add(resentOnly([this] { rpu()->SetSSBWithoutShift(FnRpu, FModeSSBWithoutShift ? 1 : 0); }));
    return list;
}

} // namespace workstation
