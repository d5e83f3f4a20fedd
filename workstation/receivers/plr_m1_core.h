#pragma once

#include "common/receiver_codes.h"
#include "common/receiver_records.h"
#include "platform/core/library.h"
#include "platform/ui/win_control.h"
#include "workstation/receivers/data_block_taker.h"
#include "workstation/shared/debug_event.h"

#include <array>
#include <cstdint>
#include <functional>

// The receiver binding: loads the receiver link library, starts it with command 1 on
// its own window, clamps and sends every receiver parameter (keeping the last value
// sent per receiver, whose address the library reads), logs every failure, and hands
// each notification the library posts to its window on through OnGetData.
namespace workstation {

// One notification: receiver index, event code, and lParam, which for some events is
// the address of a record the library keeps for 16 further notifications of its kind;
// a handler copies what it keeps. A data block is the binding's copy, taken when the
// notification came; a block overtaken by its slot's refill is not handed on.
using TKM1OnGetData = std::function<void(int32_t AnRpu, int32_t ACmd, intptr_t AParam)>;

// The last value sent of one parameter, per receiver.
using TArrParamRpu = std::array<int32_t, 2>;

class TPlrM1Core : public ui::WinControl {
public:
    static constexpr const char* kLibraryName = "USBPellorM1.dll";
    static constexpr uint32_t kMessageId = WM_PLRM1;

    // The binding is a windowed control placed on its owner (null for none).
    TPlrM1Core(ui::WinControl* AOwner, int32_t AnRpu);
    // Command 0, then the library is unloaded.
    ~TPlrM1Core() override;

    // Loads and starts the library; a failure is logged and leaves the binding unbound,
    // so that every later command answers -1 without a log line.
    void Init();
    bool Bound() const { return FKM1Control != nullptr; }

    // The one road to the library: -1 while unbound; a result other than 0 is logged.
    int32_t RpuControl(int32_t ARpu, int32_t ACmd, void* AParam);

    // Receiver operations: each limits the value, stores it in the receiver's slot and
    // sends the slot; an index outside the binding's receivers does nothing.
    void SetFrequency(int32_t ARpu, int32_t AValue);
    void SetRegimDemod(int32_t ARpu, int32_t AValue);
    void SetRegimDemodEx(int32_t ARpu, int32_t AValue);
    void SetBeatTone(int32_t ARpu, int32_t AValue);
    void SetStlg(int32_t ARpu, int32_t AValue);
    void SetVtlg(int32_t ARpu, int32_t AValue);
    void SetBandIF(int32_t ARpu, int32_t AValue);
    void SetBandLF(int32_t ARpu, int32_t AValue);
    void SetThrAGC(int32_t ARpu, int32_t AValue);
    void SetAGC(int32_t ARpu, int32_t AValue);
    void SetAttHF(int32_t ARpu, int32_t AValue);
    void SetAttIF(int32_t ARpu, int32_t AValue);
    void SetAmplLF(int32_t ARpu, int32_t AValue);
    void SetRefGen(int32_t ARpu, int32_t AValue);
    void SetInput(int32_t ARpu, int32_t AValue);
    void GetStateRpu(int32_t ARpu);
    void SetShiftSB(int32_t ARpu, int32_t AValue);
    void SetSquelch(int32_t ARpu, int32_t AValue);
    void SetSquelchThr(int32_t ARpu, int32_t AValue);
    void SetSquelchTime(int32_t ARpu, int32_t AValue);
    // Also sends the LF gain: the stored one while running, 0 when stopped.
    void SetStart(int32_t ARpu, int32_t AValue);
    // The last run state sent to the receiver is on (false for an index outside).
    bool Started(int32_t ARpu) const {
        return hasReceiver(ARpu) && FStart[static_cast<size_t>(ARpu)] != 0;
    }
    void AddScanChannel(int32_t ARpu, TScanChannel& AChannel);
    void AddScanRange(int32_t ARpu, TScan_Range& ARange);
    void StartScanning(int32_t ARpu, TScanStartParam& AParam);
    void StopScanning(int32_t ARpu);
    void ContinueScanning(int32_t ARpu, int32_t AValue);
    void DecodParams(int32_t ARpu, TDecodParams& AParams);
    void SetCWSignalConditioner(int32_t ARpu, int32_t AValue);
    void SetSSBWithoutShift(int32_t ARpu, int32_t AValue);

    // Sends the receiver's stored AGC threshold again (the index limited to the
    // binding's receivers), as after a connect.
    void ResendThrAGC(int32_t ARpu);

    // The receiver's data blocks dropped because the window came to them too late.
    int64_t LostBlocks(int32_t ARpu) const { return FDataBlocks.lostBlocks(ARpu); }

    void SaveParams() {}
    void RestoreParams() {}

    TOnMsgDebug OnMsgDebug;
    TKM1OnGetData OnGetData;

protected:
    intptr_t WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    void wmPellorM1(uintptr_t wParam, intptr_t lParam);
    void log(const QString& line) const;
    bool hasReceiver(int32_t ARpu) const { return ARpu >= 0 && ARpu < FnRpu; }
    // Limits, stores in the slot and sends the slot's address.
    void sendSlot(TArrParamRpu& slot, int32_t ARpu, int32_t ACmd, int32_t value);
    void sendValue(int32_t ARpu, int32_t ACmd, int32_t value);
    void unload();

    platform::ModuleHandle FhDll;
    int32_t FnRpu;
    int32_t FnRpuX;
    TKM1Control FKM1Control = nullptr;
    DataBlockTaker FDataBlocks;

    TArrParamRpu FFrequency{};
    TArrParamRpu FStart{};
    TArrParamRpu FBeatTone{};
    TArrParamRpu FBandIF{};
    TArrParamRpu FRegimDemod{};
    TArrParamRpu FRegimDemodEx{};
    TArrParamRpu FAttIF{};
    TArrParamRpu FInput{};
    TArrParamRpu FBandLF{};
    TArrParamRpu FSquelch{};
    TArrParamRpu FSquelchThr{};
    TArrParamRpu FSquelchTime{};
    TArrParamRpu FThrAGC{};
    TArrParamRpu FRefGen{};
    TArrParamRpu FShiftSB{};
    TArrParamRpu FStlg{};
    TArrParamRpu FVtlg{};
    TArrParamRpu FAGC{};
    TArrParamRpu FAmplLF{};
    TArrParamRpu FCWSignalConditioner{};
    TArrParamRpu FSSBWithoutShift{};
};

// The sample rate of a recording made at frequency f (Hz), as the header stores it.
float SampleRateByFreq(int32_t f);

} // namespace workstation
