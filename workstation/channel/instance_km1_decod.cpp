/*
 * The channel's decoder reaches the receiver, the channel's state and its windows only through the
 * DecoderAdapter that decoderAdapter() hands out, and the channel's own decoding setters below
 * pass straight on to FDecoder. A change made through a setter therefore comes back through the
 * adapter's send and show calls. Every send is skipped when rpu() gives no binding, so decoding
 * settings can change while the receiver is absent. The adapter holds a reference to the channel,
 * so it must not outlive it.
 */
#include "workstation/channel/instance_km1.h"

#include "workstation/analyzer/analyzer_form.h"
#include "workstation/receivers/plr_m1_core.h"
#include "workstation/windows/ompk_decods.h"

// The channel's decoder: the part that keeps it, seen from the channel, and what that part
// asks of the channel, the receiver and the windows.
namespace workstation {

namespace {

// Must equal the CW constant in the setters file, since both compare FRegimDemod against it.
constexpr int32_t kRegimCW = 1;

} // namespace

class TInstanceKM1::DecoderAdapter final : public DecoderSurroundings {
public:
    explicit DecoderAdapter(TInstanceKM1& AChannel) : FChannel(AChannel) {}

    void sendRegimDemodEx(int32_t AValue) override {
        if (TPlrM1Core* core = FChannel.rpu()) {
            core->SetRegimDemodEx(FChannel.FnRpu, AValue);
        }
    }
    void sendStlg(int32_t AValue) override {
        if (TPlrM1Core* core = FChannel.rpu()) {
            core->SetStlg(FChannel.FnRpu, AValue);
        }
    }
    void sendVtlg(int32_t AValue) override {
        if (TPlrM1Core* core = FChannel.rpu()) {
            core->SetVtlg(FChannel.FnRpu, AValue);
        }
    }
    void sendBandIF(int32_t AValue) override { FChannel.sendBandIF(AValue); }
    void sendDecodParams(TDecodParams& AParams) override {
        if (TPlrM1Core* core = FChannel.rpu()) {
            core->DecodParams(FChannel.FnRpu, AParams);
        }
    }
    void sendCWSignalConditioner(bool AValue) override {
        if (TPlrM1Core* core = FChannel.rpu()) {
            core->SetCWSignalConditioner(FChannel.FnRpu, AValue ? 1 : 0);
        }
    }

    // The live beat tone belongs to CW only while the mode is CW; saving it in FBeatToneCW lets
    // SetRegimDemod bring it back later.
    void keepBeatToneForCW() override {
        if (FChannel.FRegimDemod == kRegimCW) {
            FChannel.FBeatToneCW = FChannel.FBeatTone;
        }
    }
    // Re-applies the stored mode, which resends that mode's beat tone, then replaces whatever IF
    // band is in force, such as a marker band, with the sub-band's FBandIF.
    void restoreOwnDemodulation() override {
        FChannel.SetRegimDemod(FChannel.FRegimDemod);
        sendBandIF(FChannel.FBandIF);
    }
    // Stores and shows only: unlike TInstanceKM1::SetBandRpuByMarkers, it neither limits the value
    // nor sends it to the receiver.
    void setBandByMarkers(int32_t AValue) override {
        FChannel.FBandRpuByMarkers = AValue;
        FChannel.FAnlzrForm->SetBandRpuByMarkers(FChannel.FBandRpuByMarkers);
    }
    bool runOpen() const override { return FChannel.IsSession(); }
    QString decodFolder() const override { return FChannel.FPathDecod; }
    int32_t frequency() const override { return FChannel.FFrequency; }

    void showIsDecod(bool AValue) override { FChannel.FAnlzrForm->SetIsDecod(AValue); }
    // Parameters reach the window only while it is visible; ShowDecodWindow loads the current ones
    // before showing it, so none are missed.
    void showDecodParams(const TDecodParams& AParams) override {
        if (FChannel.FDecodForm->Visible()) {
            FChannel.FDecodForm->AddDecodParams(AParams);
        }
    }
    void showStlg(int32_t AValue) override { FChannel.FDecodForm->SetStlg(AValue); }
    void showVtlg(int32_t AValue) override { FChannel.FDecodForm->SetVtlg(AValue); }
    void showCWSignalConditioner(bool AValue) override {
        FChannel.FDecodForm->SetCWSignalConditioner(AValue);
    }
    void showDecodRecord(bool AValue) override { FChannel.FDecodForm->SetDecodRecord(AValue); }
    void showDecodText(const TDecodData& AData) override {
        FChannel.FDecodForm->AddDecodData(AData);
    }

private:
    TInstanceKM1& FChannel;
};

std::unique_ptr<DecoderSurroundings> TInstanceKM1::decoderAdapter() {
    return std::make_unique<DecoderAdapter>(*this);
}

void TInstanceKM1::ShowDecodWindow() {
    FDecodForm->AddDecodParams(FDecoder.DecodParams());
    FDecodForm->Show();
}

void TInstanceKM1::ApplyDecodParams(const TDecodParams& AParams) {
    FDecoder.ApplyDecodParams(AParams);
}

void TInstanceKM1::SetIsDecod(bool AValue) {
    FDecoder.SetIsDecod(AValue);
}

void TInstanceKM1::SetStlg(int32_t AValue) {
    FDecoder.SetStlg(AValue);
}

void TInstanceKM1::SetVtlg(int32_t AValue) {
    FDecoder.SetVtlg(AValue);
}

void TInstanceKM1::SetCWSignalConditioner(bool AValue) {
    FDecoder.SetCWSignalConditioner(AValue);
}

void TInstanceKM1::SetDecodRecord(bool AValue) {
    FDecoder.SetDecodRecord(AValue);
}

void TInstanceKM1::SetDecodRecording(bool AValue) {
    FDecoder.SetDecodRecording(AValue);
}

void TInstanceKM1::AppendDecodText(const TDecodData& AData) {
    FDecoder.AppendDecodText(AData);
}

} // namespace workstation
