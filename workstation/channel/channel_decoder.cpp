/*
 * ChannelDecoder keeps a channel's decoder mode, Stlg, Vtlg, CW conditioner and text recording in
 * fields. Each change is passed to FSurroundings, both to send to the receiver and to show.
 * ApplyDecodParams switches the decoder on for any nonzero Regim and off for zero. SendAgain
 * resends the current state. Decoded text arrives through TextArrived; it is always shown and is
 * appended to a .dcd file only while recording and decoding are both on.
 */
#include "workstation/channel/channel_decoder.h"

#include "platform/core/clock.h"
#include "platform/core/paths.h"
#include "workstation/channel/channel_file_names.h"

#include <algorithm>

namespace workstation {

namespace {

// Regim 3 selects the Morse demodulation, and any other nonzero Regim selects the telegraphy one.
constexpr int32_t kRegimMorse = 3;
// The receiver's extended demodulation for its Morse decoder, and for the others.
constexpr int32_t kRegimDemodExMorse = 0;
constexpr int32_t kRegimDemodExTelegraphy = 27;

} // namespace

void ChannelDecoder::ApplyDecodParams(const TDecodParams& AParams) {
    FDecodParams = AParams;
    SetIsDecod(FDecodParams.Regim != 0);
}

void ChannelDecoder::SetIsDecod(bool AValue) {
    // This is set before SetStlg below, which checks FIsDecod, so that the band follows Stlg as
    // soon as decoding starts. The parameters are sent last.
    FIsDecod = AValue;
    FSurroundings.showIsDecod(FIsDecod);
    if (AValue) {
        FSurroundings.keepBeatToneForCW();
        FSurroundings.sendRegimDemodEx(regimDemodEx());
        SetStlg(FStlg);
        SetVtlg(FVtlg);
        if (FDecodRecord) {
            SetDecodRecording(true);
        }
        FSurroundings.sendDecodParams(FDecodParams);
        return;
    }
    // An open text file stays open; nothing is appended while the decoder is off.
    FSurroundings.restoreOwnDemodulation();
    // Regim is cleared so that the stored parameters match the off state. For example,
    // SetIsDecod(false) while Regim is 2 sends Regim 0.
    FDecodParams.Regim = 0;
    FSurroundings.sendDecodParams(FDecodParams);
    FSurroundings.showDecodParams(FDecodParams);
}

int32_t ChannelDecoder::regimDemodEx() const {
    return FDecodParams.Regim == kRegimMorse ? kRegimDemodExMorse : kRegimDemodExTelegraphy;
}

void ChannelDecoder::SendAgain() {
    if (FIsDecod) {
        FSurroundings.sendRegimDemodEx(regimDemodEx());
    }
    FSurroundings.sendStlg(FStlg);
    FSurroundings.sendVtlg(FVtlg);
    if (FIsDecod) {
        FSurroundings.sendDecodParams(FDecodParams);
    }
}

void ChannelDecoder::SetStlg(int32_t AValue) {
    // Out-of-range values are clamped. For example, 10 becomes 32 and 20000 becomes 9999.
    FStlg = std::clamp(AValue, 32, 9999);
    FSurroundings.sendStlg(FStlg);
    // The telegraphy decoders listen in a band as wide as the shift.
    if (FIsDecod && FDecodParams.Regim >= 1) {
        // For example, with Stlg 500 and any nonzero Regim, the IF band and the markers are set to
        // 500.
        FSurroundings.sendBandIF(FStlg);
        FSurroundings.setBandByMarkers(FStlg);
    }
    FSurroundings.showStlg(FStlg);
}

void ChannelDecoder::SetVtlg(int32_t AValue) {
    FVtlg = std::clamp(AValue, 0, 9999);
    FSurroundings.sendVtlg(FVtlg);
    FSurroundings.showVtlg(FVtlg);
}

void ChannelDecoder::SetCWSignalConditioner(bool AValue) {
    FCWSignalConditioner = AValue;
    FSurroundings.sendCWSignalConditioner(FCWSignalConditioner);
    FSurroundings.showCWSignalConditioner(FCWSignalConditioner);
}

void ChannelDecoder::SetDecodRecord(bool AValue) {
    FDecodRecord = AValue;
    if (!AValue) {
        SetDecodRecording(false);
    } else if (FSurroundings.runOpen() && FIsDecod) {
        SetDecodRecording(true);
    }
    FSurroundings.showDecodRecord(FDecodRecord);
}

void ChannelDecoder::SetDecodRecording(bool AValue) {
    // Any open file is closed first, so each switch-on starts a new file. Its name comes from the
    // folder, the local time and the frequency.
    FhDecodFile.close();
    if (AValue) {
        FhDecodFileName = channelFileName(FSurroundings.decodFolder(), platform::localTime(),
                                          QStringLiteral("%.5dкГц.dcd"), FSurroundings.frequency());
        // A file that cannot be opened takes no text; the decoder goes on.
        (void)FhDecodFile.open(platform::nativePath(FhDecodFileName.toStdString()));
    }
    FDecodRecording = AValue;
}

void ChannelDecoder::AppendDecodText(const TDecodData& AData) {
    FhDecodFile.append(AData);
}

void ChannelDecoder::TextArrived(const TDecodData& AData) {
    // Text is appended only while the recording flag and decoding are both on; otherwise it is
    // only shown.
    if (FDecodRecord && FIsDecod) {
        AppendDecodText(AData);
    }
    FSurroundings.showDecodText(AData);
}

} // namespace workstation
