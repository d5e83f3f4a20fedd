/*
 * Binds the receiver link library at run time and drives it through one entry point, FKM1Control.
 * Init loads the library and starts it with this control's window handle and message id, so the
 * library posts its notifications back here. WndProc routes those to wmPellorM1, which logs errors
 * and connects, copies data blocks through FDataBlocks, and passes accepted events to OnGetData.
 * Most Set methods clamp the value, store it in a per-receiver slot and pass that slot's address.
 * The destructor stops the library before freeing it.
 */
#include "workstation/receivers/plr_m1_core.h"

#include "common/receiver_message.h"
#include "common/receiver_ranges.h"
#include "common/sample_rates.h"
#include "platform/core/errors.h"
#include "platform/core/library_binding.h"
#include "platform/ui/format.h"

#include <algorithm>

namespace workstation {

namespace {

int32_t limited(int32_t value, int32_t low, int32_t high) {
    return std::clamp(value, low, high);
}

constexpr const plrm1::SettingLimits& kLimits = plrm1::kSettingLimits;

// The number of receivers each TArrParamRpu holds. FnRpu is clamped to it so that slot indexes
// stay in range.
constexpr int32_t kSlots = static_cast<int32_t>(std::tuple_size_v<TArrParamRpu>);

// The events whose notifications go on to the coordinator.
bool handedOn(int32_t code) {
    // Any event outside these is logged as unknown and dropped. An EV_DATA notification reaches
    // the block copy below only if one of these tests accepts it.
    return code == EV_ERROR || code == EV_CONNECT ||
           (code >= EV_FREQUENCY && code <= EV_SELF_TEST) || code == EV_STOP_SCAN ||
           code == EV_RPU_TYPE;
}

} // namespace

TPlrM1Core::TPlrM1Core(ui::WinControl* AOwner, int32_t AnRpu)
    : ui::WinControl(nullptr),
      // The slots have room for two receivers; more would index past them.
      FnRpu(limited(AnRpu, 0, kSlots)), FnRpuX(FnRpu - 1) {
    // The control is made without a parent, placed on the owner afterwards, and hidden. Its window
    // handle is what Init gives the library to post to.
    SetParent(AOwner);
    Hide();
}

TPlrM1Core::~TPlrM1Core() {
    // SaveParams is empty, so destruction amounts to unload.
    SaveParams();
    unload();
}

void TPlrM1Core::unload() {
    // The uninit command must go while the library is still loaded, because the pointer points
    // into it. Clearing the pointer makes a second unload and any later RpuControl do nothing.
    if (FKM1Control != nullptr) {
        FKM1Control(0, RpuCommand::RpuUninit, nullptr);
        FKM1Control = nullptr;
    }
    if (FhDll) {
        platform::freeLibrary(FhDll);
        FhDll = {};
    }
}

void TPlrM1Core::log(const QString& line) const {
    if (OnMsgDebug) {
        OnMsgDebug(line);
    }
}

void TPlrM1Core::Init() {
    // Loads the library and resolves the named entry into FKM1Control in one step.
    const platform::LibraryBinding binding =
        platform::bindLibrary(kLibraryName, {{plrm1::kRpu8NControlName, FKM1Control}});
    FhDll = binding.module;
    if (!FhDll) {
        // The error code and loader message are read at once, before another call can replace
        // them.
        const uint32_t code = platform::lastError();
        log(ui::Format(QStringLiteral("KM1 can't load %s : [%d] \"%s\""),
                       {kLibraryName, code, platform::loaderMessage()}));
        return;
    }
    // The entry point is called only once it is bound, whatever else the binding says: a
    // start through an unset pointer would take the whole post down.
    if (!binding.bound() || FKM1Control == nullptr) {
        log(ui::Format(QStringLiteral("KM1 can't find function \"%s\""),
                       {plrm1::kRpu8NControlName}));
        return;
    }
    // The mask has one bit per receiver. FnRpu 2 gives (1<<2)-1 = 3, FnRpu 1 gives 1, and FnRpu 0
    // gives 0.
    TRpuInitParam init{Handle(), kMessageId, (1u << FnRpu) - 1};
    const int32_t result = FKM1Control(0, RpuCommand::RpuInit, &init);
    if (result != RpuResult::Done) {
        log(ui::Format(QStringLiteral("KM1 ошибка инициализации = %d"), {result}));
    } else {
        log(QStringLiteral("KM1 инициализация ОК !"));
    }
}

int32_t TPlrM1Core::RpuControl(int32_t ARpu, int32_t ACmd, void* AParam) {
    // An unbound binding answers NoSuchCommand without a log line, so commands after a failed Init
    // are silent.
    if (FKM1Control == nullptr) {
        return RpuResult::NoSuchCommand;
    }
    const int32_t result = FKM1Control(ARpu, ACmd, AParam);
    // Any result other than Done is logged with receiver, command and result in hex. The result
    // still goes back to the caller.
    if (result != RpuResult::Done) {
        log(ui::Format(QStringLiteral("func PellorM1 Rpu= %d, Cmd= %.2d, Error = %x"),
                       {ARpu, ACmd, result}));
    }
    return result;
}

// The library gets the slot's address, not a temporary, so the stored value is the one it reads.
// An unknown receiver leaves the slot untouched and sends nothing.
void TPlrM1Core::sendSlot(TArrParamRpu& slot, int32_t ARpu, int32_t ACmd, int32_t value) {
    if (!hasReceiver(ARpu)) {
        return;
    }
    slot[static_cast<size_t>(ARpu)] = value;
    RpuControl(ARpu, ACmd, &slot[static_cast<size_t>(ARpu)]);
}

// Passes the address of a local that lives only for the call and stores nothing. It is used where
// no last value is kept.
void TPlrM1Core::sendValue(int32_t ARpu, int32_t ACmd, int32_t value) {
    if (!hasReceiver(ARpu)) {
        return;
    }
    RpuControl(ARpu, ACmd, &value);
}

void TPlrM1Core::SetFrequency(int32_t ARpu, int32_t AValue) {
    sendSlot(FFrequency, ARpu, RpuCommand::Frequency, plrm1::kFrequencyRange.clamped(AValue));
}

void TPlrM1Core::SetRegimDemod(int32_t ARpu, int32_t AValue) {
    // The clamped value is offset by 90 before it is stored and sent, so FRegimDemod holds the
    // offset value.
    sendSlot(FRegimDemod, ARpu, RpuCommand::RegimDemod, kLimits.regimDemod.clamped(AValue) + 90);
}

void TPlrM1Core::SetRegimDemodEx(int32_t ARpu, int32_t AValue) {
    // Uses the same command as SetRegimDemod, without the offset and into its own slot. Each call
    // therefore overrides the other's last setting on the receiver.
    sendSlot(FRegimDemodEx, ARpu, RpuCommand::RegimDemod, kLimits.regimDemodEx.clamped(AValue));
}

void TPlrM1Core::SetBeatTone(int32_t ARpu, int32_t AValue) {
    sendSlot(FBeatTone, ARpu, RpuCommand::BeatTone, kLimits.beatTone.clamped(AValue));
}

void TPlrM1Core::SetStlg(int32_t ARpu, int32_t AValue) {
    sendSlot(FStlg, ARpu, RpuCommand::Stlg, kLimits.stlg.clamped(AValue));
}

void TPlrM1Core::SetVtlg(int32_t ARpu, int32_t AValue) {
    sendSlot(FVtlg, ARpu, RpuCommand::Vtlg, kLimits.vtlg.clamped(AValue));
}

void TPlrM1Core::SetBandIF(int32_t ARpu, int32_t AValue) {
    sendSlot(FBandIF, ARpu, RpuCommand::BandIF, kLimits.bandIF.clamped(AValue));
}

void TPlrM1Core::SetBandLF(int32_t ARpu, int32_t AValue) {
    sendSlot(FBandLF, ARpu, RpuCommand::BandLF, kLimits.bandLF.clamped(AValue));
}

void TPlrM1Core::SetThrAGC(int32_t ARpu, int32_t AValue) {
    sendSlot(FThrAGC, ARpu, RpuCommand::ThrAGC, kLimits.thrAGC.clamped(AValue));
}

void TPlrM1Core::SetAGC(int32_t ARpu, int32_t AValue) {
    sendSlot(FAGC, ARpu, RpuCommand::AGC, kLimits.agc.clamped(AValue));
}

void TPlrM1Core::SetAttHF(int32_t ARpu, int32_t AValue) {
    // HF attenuation goes through sendValue, so no last value is kept for it.
    sendValue(ARpu, RpuCommand::AttHF, kLimits.attHF.clamped(AValue));
}

void TPlrM1Core::SetAttIF(int32_t ARpu, int32_t AValue) {
    sendSlot(FAttIF, ARpu, RpuCommand::AttIF, kLimits.attIF.clamped(AValue));
}

void TPlrM1Core::SetAmplLF(int32_t ARpu, int32_t AValue) {
    sendSlot(FAmplLF, ARpu, RpuCommand::AmplLF, kLimits.amplLF.clamped(AValue));
}

void TPlrM1Core::SetRefGen(int32_t ARpu, int32_t AValue) {
    sendSlot(FRefGen, ARpu, RpuCommand::RefGen, kLimits.refGen.clamped(AValue));
}

void TPlrM1Core::SetInput(int32_t ARpu, int32_t AValue) {
    sendSlot(FInput, ARpu, RpuCommand::Input, kLimits.input.clamped(AValue));
}

void TPlrM1Core::GetStateRpu(int32_t ARpu) {
    if (hasReceiver(ARpu)) {
        RpuControl(ARpu, RpuCommand::GetStateRpu, nullptr);
    }
}

void TPlrM1Core::SetShiftSB(int32_t ARpu, int32_t AValue) {
    sendSlot(FShiftSB, ARpu, RpuCommand::ShiftSB, kLimits.shiftSB.clamped(AValue));
}

void TPlrM1Core::SetSquelch(int32_t ARpu, int32_t AValue) {
    // Only the low seven bits are kept instead of a range clamp. For example, 0x85 becomes 5.
    sendSlot(FSquelch, ARpu, RpuCommand::Squelch, AValue & 0x7F);
}

void TPlrM1Core::SetSquelchThr(int32_t ARpu, int32_t AValue) {
    sendSlot(FSquelchThr, ARpu, RpuCommand::SquelchThr, kLimits.squelchThr.clamped(AValue));
}

void TPlrM1Core::SetSquelchTime(int32_t ARpu, int32_t AValue) {
    sendSlot(FSquelchTime, ARpu, RpuCommand::SquelchTime, kLimits.squelchTime.clamped(AValue));
}

void TPlrM1Core::SetStart(int32_t ARpu, int32_t AValue) {
    if (!hasReceiver(ARpu)) {
        return;
    }
    // Only the low eight bits are kept. For example, 0x100 stores 0 and counts as stopped.
    sendSlot(FStart, ARpu, RpuCommand::Start, AValue & 0xFF);
    const auto index = static_cast<size_t>(ARpu);
    // Stopping sends LF gain 0 but leaves FAmplLF alone, so starting again resends the stored gain
    // from its slot.
    if (FStart[index] == 0) {
        sendValue(ARpu, RpuCommand::AmplLF, 0);
    } else {
        RpuControl(ARpu, RpuCommand::AmplLF, &FAmplLF[index]);
    }
}

void TPlrM1Core::AddScanChannel(int32_t ARpu, TScanChannel& AChannel) {
    if (hasReceiver(ARpu)) {
        // The caller's record is passed by address. The binding keeps no copy of it.
        RpuControl(ARpu, RpuCommand::AddScanChannel, &AChannel);
    }
}

void TPlrM1Core::AddScanRange(int32_t ARpu, TScan_Range& ARange) {
    if (hasReceiver(ARpu)) {
        RpuControl(ARpu, RpuCommand::AddScanRange, &ARange);
    }
}

void TPlrM1Core::StartScanning(int32_t ARpu, TScanStartParam& AParam) {
    if (hasReceiver(ARpu)) {
        RpuControl(ARpu, RpuCommand::StartScanning, &AParam);
    }
}

void TPlrM1Core::StopScanning(int32_t ARpu) {
    if (hasReceiver(ARpu)) {
        RpuControl(ARpu, RpuCommand::StopScanning, nullptr);
    }
}

void TPlrM1Core::ContinueScanning(int32_t ARpu, int32_t AValue) {
    // The value is sent unclamped and unstored.
    sendValue(ARpu, RpuCommand::ContinueScanning, AValue);
}

void TPlrM1Core::DecodParams(int32_t ARpu, TDecodParams& AParams) {
    if (hasReceiver(ARpu)) {
        RpuControl(ARpu, RpuCommand::DecodParams, &AParams);
    }
}

void TPlrM1Core::SetCWSignalConditioner(int32_t ARpu, int32_t AValue) {
    if (!hasReceiver(ARpu)) {
        return;
    }
    const auto index = static_cast<size_t>(ARpu);
    FCWSignalConditioner[index] = AValue & 0xFF;
    // Only the stored byte picks what is sent: any nonzero byte sends 1, and zero sends 3. For
    // example, 0x100 stores 0 and sends 3.
    sendValue(ARpu, RpuCommand::CWSignalConditioner, FCWSignalConditioner[index] != 0 ? 1 : 3);
}

void TPlrM1Core::SetSSBWithoutShift(int32_t ARpu, int32_t AValue) {
    // Command 40 is not among the library's commands: it answers -1, which is logged.
    constexpr int32_t kSSBWithoutShift = 40;
    sendSlot(FSSBWithoutShift, ARpu, kSSBWithoutShift, AValue & 0x7F);
}

void TPlrM1Core::ResendThrAGC(int32_t ARpu) {
    // The index is clamped to 0..FnRpuX, so 7 becomes 1 with two receivers. With no receivers,
    // FnRpuX is -1, the result is 0, hasReceiver(0) fails, and nothing is sent.
    const int32_t receiver = std::max(0, std::min(ARpu, FnRpuX));
    if (hasReceiver(receiver)) {
        // Goes through SetThrAGC, so the stored value is clamped again and re-stored before it is
        // sent.
        SetThrAGC(receiver, FThrAGC[static_cast<size_t>(receiver)]);
    }
}

intptr_t TPlrM1Core::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Only the library's message id is handled here. Every other message goes to the base window
    // procedure.
    if (message == kMessageId) {
        wmPellorM1(wParam, lParam);
        return 0;
    }
    return ui::WinControl::WndProc(message, wParam, lParam);
}

void TPlrM1Core::wmPellorM1(uintptr_t wParam, intptr_t lParam) {
    // A wParam whose high 16 bits are all zero is ignored without a log line.
    if ((wParam >> 16 & 0xFFFF) == 0) {
        return;
    }
    const plrm1::RpuWParam target = plrm1::unpackWParam(wParam);
    // Values are 32-bit and signed (an AGC level may be negative); records are
    // addresses and go on whole.
    const auto value = static_cast<int32_t>(lParam);
    if (target.event == EV_ERROR) {
        log(ui::Format(QStringLiteral("wmPellorM1 Error = 0x%x, rpu= %d"), {value, target.nRpu}));
        // A refused data announcement: its block is never read, a loss like a dropped one.
        if ((value >> 16) == EV_DATA) {
            FDataBlocks.countLost(target.nRpu);
        }
    } else if (target.event == EV_CONNECT) {
        log(ui::Format(QStringLiteral("wmPellorM1 DeviceConnect = %d, rpu= %d"),
                       {value, target.nRpu}));
        // Only value 1 resends the receiver's AGC threshold.
        if (value == 1) {
            ResendThrAGC(target.nRpu);
        }
    }
    // Errors and connects, already logged above, still fall through here. handedOn accepts both,
    // so they also reach OnGetData.
    if (!handedOn(target.event)) {
        log(ui::Format(QStringLiteral("wmPellorM1 unknow command %d, rpu= %d"),
                       {target.event, target.nRpu}));
        return;
    }
    if (target.event == EV_DATA) {
        // The returned address is FDataBlocks' copy, valid only until the next EV_DATA
        // notification is taken.
        const DataBlockTaker::Taken taken = FDataBlocks.take(target.nRpu, wParam, lParam);
        // A loss count comes back only with a block that is handed on. A dropped take carries
        // none.
        if (taken.lostToTell > 0) {
            log(ui::Format(QStringLiteral("wmPellorM1 lost %d data blocks, rpu= %d"),
                           {taken.lostToTell, target.nRpu}));
        }
        if (taken.dropped) {
            return;
        }
        // For a notification take did not accept, this is the original lParam, so OnGetData gets
        // it as it came.
        lParam = reinterpret_cast<intptr_t>(taken.block);
    }
    // With OnGetData unset, notifications are consumed without being handed on.
    if (OnGetData) {
        OnGetData(target.nRpu, target.event, lParam);
    }
}

float SampleRateByFreq(int32_t f) {
    return plrm1::sampleRateAt(f);
}

} // namespace workstation
