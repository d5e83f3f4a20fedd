#include "workstation/channel/instance_km1.h"

#include "platform/core/clock.h"
#include "platform/core/paths.h"
#include "workstation/analyzer/analyzer_form.h"
#include "workstation/channel/channel_file_names.h"
#include "workstation/receivers/plr_m1_core.h"
#include "workstation/windows/ompk_decods.h"

#include <algorithm>

// The receiver's decoder: switched on and off, its shift, speed and conditioner, the
// parameters the decoder window applies, and the text it sends, shown in that window and
// written to the day's ".dcd" file while the operator wants it kept.
namespace workstation {

namespace {

constexpr int32_t kRegimCW = 1;
constexpr int32_t kRegimMorse = 3;
// The receiver's extended demodulation for its Morse decoder, and for the others.
constexpr int32_t kRegimDemodExMorse = 0;
constexpr int32_t kRegimDemodExTelegraphy = 27;

} // namespace

void TInstanceKM1::ShowDecodWindow() {
    FDecodForm->AddDecodParams(FDecodParams);
    FDecodForm->Show();
}

void TInstanceKM1::ApplyDecodParams(const TDecodParams& AParams) {
    FDecodParams = AParams;
    SetIsDecod(FDecodParams.Regim != 0);
}

void TInstanceKM1::SetIsDecod(bool AValue) {
    FIsDecod = AValue;
    FAnlzrForm->SetIsDecod(FIsDecod);
    if (AValue) {
        if (FRegimDemod == kRegimCW) {
            FBeatToneCW = FBeatTone;
        }
        if (rpu()) {
            rpu()->SetRegimDemodEx(FnRpu, FDecodParams.Regim == kRegimMorse
                                              ? kRegimDemodExMorse
                                              : kRegimDemodExTelegraphy);
        }
        SetStlg(FStlg);
        SetVtlg(FVtlg);
        if (FDecodRecord) {
            SetDecodRecording(true);
        }
        if (rpu()) {
            rpu()->DecodParams(FnRpu, FDecodParams);
        }
        return;
    }
    // An open text file stays open; nothing is appended while the decoder is off.
    SetRegimDemod(FRegimDemod);
    if (rpu()) {
        rpu()->SetBandIF(FnRpu, FBandIF);
    }
    FDecodParams.Regim = 0;
    if (rpu()) {
        rpu()->DecodParams(FnRpu, FDecodParams);
    }
    if (FDecodForm->Visible()) {
        FDecodForm->AddDecodParams(FDecodParams);
    }
}

void TInstanceKM1::SetStlg(int32_t AValue) {
    FStlg = std::clamp(AValue, 32, 9999);
    if (rpu()) {
        rpu()->SetStlg(FnRpu, FStlg);
    }
    // The telegraphy decoders listen in a band as wide as the shift.
    if (FIsDecod && FDecodParams.Regim >= 1) {
        if (rpu()) {
            rpu()->SetBandIF(FnRpu, FStlg);
        }
        FBandRpuByMarkers = FStlg;
        FAnlzrForm->SetBandRpuByMarkers(FBandRpuByMarkers);
    }
    FDecodForm->SetStlg(FStlg);
}

void TInstanceKM1::SetVtlg(int32_t AValue) {
    FVtlg = std::clamp(AValue, 0, 9999);
    if (rpu()) {
        rpu()->SetVtlg(FnRpu, FVtlg);
    }
    FDecodForm->SetVtlg(FVtlg);
}

void TInstanceKM1::SetCWSignalConditioner(bool AValue) {
    FCWSignalConditioner = AValue;
    if (rpu()) {
        rpu()->SetCWSignalConditioner(FnRpu, FCWSignalConditioner ? 1 : 0);
    }
    FDecodForm->SetCWSignalConditioner(FCWSignalConditioner);
}

void TInstanceKM1::SetDecodRecord(bool AValue) {
    FDecodRecord = AValue;
    if (!AValue) {
        SetDecodRecording(false);
    } else if (IsSession() && FIsDecod) {
        SetDecodRecording(true);
    }
    FDecodForm->SetDecodRecord(FDecodRecord);
}

void TInstanceKM1::SetDecodRecording(bool AValue) {
    FhDecodFile.close();
    if (AValue) {
        FhDecodFileName = channelFileName(FPathDecod, platform::localTime(),
                                          QStringLiteral("%.5dкГц.dcd"), FFrequency);
        // A file that cannot be opened takes no text; the decoder goes on.
        (void)FhDecodFile.open(platform::nativePath(FhDecodFileName.toStdString()));
    }
    FDecodRecording = AValue;
}

void TInstanceKM1::AppendDecodText(const TDecodData& AData) {
    FhDecodFile.append(AData);
}

} // namespace workstation
