#include "workstation/channel/instance_km1.h"

#include "common/receiver_codes.h"
#include "common/receiver_ranges.h"
#include "platform/core/cp1251.h"
#include "platform/ui/format.h"
#include "platform/ui/message_box.h"
#include "workstation/analyzer/analyzer_form.h"
#include "workstation/receivers/plr_m1_core.h"

#include <algorithm>
#include <cstring>

// What the receiver reports: each notification of the receiver link library for this
// channel's receiver.
namespace workstation {

namespace {

// Records come by address; a null one is dropped rather than read.
template <typename Record>
const Record* recordAt(intptr_t AParam) {
    return reinterpret_cast<const Record*>(AParam);
}

} // namespace

void TInstanceKM1::DataFromRpu(int32_t ACmd, intptr_t AParam) {
    const auto value = static_cast<int32_t>(AParam);
    switch (ACmd) {
    case EV_ERROR:
        // The binding has logged it.
        break;
    case EV_CONNECT:
        SetRpuConnected(value != 0);
        break;
    case EV_FREQUENCY:
        SetFrequencyHW(value);
        break;
    case EV_AGC_LEVEL:
        SetAGCLevel(value);
        break;
    case EV_STATE:
        if (const auto* state = recordAt<TPlrM1State>(AParam)) {
            const int32_t beatTone = state->BeatTone;
            if (beatTone != FBeatTone) {
                SetBeatTone(beatTone);
            }
        }
        break;
    case EV_DATA:
        if (const auto* block = recordAt<TPlrM1Data>(AParam)) {
            const int64_t lostBefore = lostSinceLastBlock();
            if (FSpectrum.CollectIQChunk(*block)) {
                ProcessSpectrum();
            }
            // The open recording takes the block unless a running scan holds it.
            if (!ScanHoldsRecording(FScan.Scanning())) {
                FRuns.RecordBlock(block->Data, plrm1::kIqPerBlock, lostBefore);
            }
        }
        break;
    case EV_DISTORTION:
        SetDistortion(value);
        break;
    case EV_DECOD:
        if (const auto* text = recordAt<TDecodData>(AParam)) {
            FDecoder.TextArrived(*text);
        }
        break;
    case EV_SELF_TEST:
        if (const auto* text = recordAt<char>(AParam)) {
            ShowSelfTest(text);
        }
        break;
    case EV_STOP_SCAN:
        if (const auto* stop = recordAt<TPlrM1StopScan>(AParam)) {
            StopScan(*stop);
        }
        break;
    case EV_RPU_TYPE:
        SetRpuType(value);
        break;
    default:
        LogMsg(
            ui::Format(QStringLiteral("Channel %d - Unknow command %d from rpu"), {FnRpu, ACmd}));
        break;
    }
}

int64_t TInstanceKM1::lostSinceLastBlock() {
    // The binding counts every block it drops and hands on the rest, so what the count
    // rose by since the last block is the gap just before this one.
    const int64_t lost = rpu() != nullptr ? rpu()->LostBlocks(FnRpu) : FLostBlocksSeen;
    const int64_t gap = std::max<int64_t>(lost - FLostBlocksSeen, 0);
    FLostBlocksSeen = lost;
    return gap;
}

void TInstanceKM1::SetFrequencyHW(int32_t AValue) {
    // What the receiver tuned itself to: shown, never sent back.
    const int32_t value = plrm1::kFrequencyRange.clamped(AValue);
    if (value != FFrequency) {
        FFrequency = value;
        FAnlzrForm->SetFrequency(FFrequency);
    }
}

void TInstanceKM1::SetAGCLevel(int32_t AValue) {
    FAGCLevel = AValue;
    FAnlzrForm->SetAGCLevel(FAGCLevel);
}

void TInstanceKM1::ShowSelfTest(const char* AText) {
    // The text fills the rest of a reply frame: it is read no further, ended or not.
    const char* end = std::find(AText, AText + plrm1::kSelfTestTextMax, '\0');
    const QString text = QString::fromStdString(platform::cp1251ToUtf8({AText, end}));
    LogMsg(ui::Format(QStringLiteral("Результат тестирования РПУ № %d "), {FnRpu}) +
           QLatin1Char('"') + text + QLatin1Char('"'));
    // A box that waits would run a loop of its own inside this notification.
    ui::messageBoxNoWait(nullptr, text, QStringLiteral("Self Test Result :"),
                         ui::MB_OK | ui::MB_SYSTEMMODAL);
}

void TInstanceKM1::StopScan(const TPlrM1StopScan& AStop) {
    FScan.PausedByReceiver(AStop);
    SetFrequency(AStop.Freq);
    SetStartByScan(true);
}

} // namespace workstation
