#include "workstation/channel/instance_km1.h"

#include "workstation/analyzer/analyzer_form.h"
#include "workstation/receivers/plr_m1_core.h"
#include "workstation/windows/ompk_decods.h"
#include "workstation/windows/ompk_scan_list.h"
#include "workstation/windows/ompk_scan_range.h"
#include "workstation/windows/ompk_set_analyzer.h"

namespace workstation {

TInstanceKM1::TInstanceKM1(ui::WinControl* AOwner, int32_t ATag)
    : ui::WinControl(nullptr), FnRpu(ATag), FRuns(FRunsAdapter, ATag) {
    SetParent(AOwner);
    Hide();
    // A top-level window; the channel frees it itself, in its own order.
    FAnlzrForm = std::make_unique<TAnalyzerForm>(nullptr);
    FAnlzrForm->SetnRpu(FnRpu);
    FAnlzrForm->OnCommand2Parent = [this](int32_t ACmd, intptr_t AParam) {
        CommandFromInterface(ACmd, AParam);
    };
    FAnlzrForm->SetClientAK_Enabled(false);
    FSetForm = std::make_unique<TSetForm>(nullptr);
    FSetForm->SetnRpu(FnRpu);
    FSetForm->OnCommand2Parent = [this](int32_t ACmd, intptr_t AParam) {
        CommandFromInterface(ACmd, AParam);
    };
    FDecodForm = std::make_unique<TDecodForm>(nullptr);
    FDecodForm->SetnRpu(FnRpu);
    FDecodForm->OnCommand2Parent = [this](int32_t ACmd, intptr_t AParam) {
        CommandFromInterface(ACmd, AParam);
    };
    LoadFFTLibrary();
    createScanWindows();
}

TInstanceKM1::~TInstanceKM1() {
    ScanStop();
    // Ends the run and an open recording before the settings are saved, and switches off a
    // receiver left on (by a run, a scan or the P key); one never switched on is not told.
    if (Start() || (rpu() && rpu()->Started(FnRpu))) {
        SetStart(false);
    }
    SaveParams();
    FAnlzrForm.reset();
    FScanListForm.reset();
    FScanRangeForm.reset();
    FSetForm.reset();
    FDecodForm.reset();
    if (FhDllFFT) {
        platform::freeLibrary(FhDllFFT);
    }
}

void TInstanceKM1::Init() {
    // A restore sets the transform up through ExtendedSpectr; when the channel's key
    // could not be read, the constructor's set-up is prepared here instead.
    if (!RestoreParams()) {
        FSpectrum.InitTransform();
    }
    FAnlzrForm->Init();
    SetModeSSBWithoutShift(true);
    FSettingsRestored = true;
}

void TInstanceKM1::MessageHandler(platform::Message& Msg, bool& Handled) {
    if (FAnlzrForm->Active()) {
        FAnlzrForm->MessageHandler(Msg, Handled);
    }
}

void TInstanceKM1::LogMsg(const QString& line) const {
    if (FOnMsgDebug) {
        FOnMsgDebug(line);
    }
}

void TInstanceKM1::SetOnMsgDebug(const TOnMsgDebug& handler) {
    FOnMsgDebug = handler;
    FRuns.SetOnMsgDebug(handler);
}

void TInstanceKM1::SetOnSend2PTA(const TSend2PTA& sender) {
    FOnSend2PTA = sender;
    FPTAConnected = static_cast<bool>(sender);
    FAnlzrForm->SetPTAConnected(FPTAConnected);
}

bool TInstanceKM1::AnalyzerVisible() const {
    return FAnlzrForm->Visible();
}

void TInstanceKM1::SetAnalyzerVisible(bool visible) {
    FAnlzrForm->SetVisible(visible);
}

void TInstanceKM1::SetUseResetKC(bool use) {
    FUseResetKC = use;
    FAnlzrForm->SetUseResetKC(use);
}

} // namespace workstation
