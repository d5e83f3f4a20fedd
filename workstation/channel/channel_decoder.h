#pragma once

#include "common/receiver_records.h"
#include "workstation/channel/decod_text_file.h"

#include <QString>

#include <cstdint>

// A channel's decoder on its own: switched on and off, its shift, speed and conditioner,
// the parameters the decoder window applies, and the text the receiver decodes, written
// to the day's ".dcd" file while the operator wants it kept. What it needs of the channel
// around it goes through DecoderSurroundings, so it can be driven alone.
namespace workstation {

class DecoderSurroundings {
public:
    virtual ~DecoderSurroundings() = default;

    // The receiver's decoder commands; a channel without a receiver binding sends nothing.
    virtual void sendRegimDemodEx(int32_t AValue) = 0;
    virtual void sendStlg(int32_t AValue) = 0;
    virtual void sendVtlg(int32_t AValue) = 0;
    virtual void sendBandIF(int32_t AValue) = 0;
    // The record itself goes to the receiver link, as the binding hands it on by address.
    virtual void sendDecodParams(TDecodParams& AParams) = 0;
    virtual void sendCWSignalConditioner(bool AValue) = 0;

    // The channel around the decoder.
    // The beat tone in force becomes the CW tone while the channel is in CW.
    virtual void keepBeatToneForCW() = 0;
    // The channel's own demodulation mode and IF band, sent again.
    virtual void restoreOwnDemodulation() = 0;
    virtual void setBandByMarkers(int32_t AValue) = 0;
    virtual bool runOpen() const = 0;
    // The day's decoder folder, ending in a separator, and the tuned frequency in Hz.
    virtual QString decodFolder() const = 0;
    virtual int32_t frequency() const = 0;

    // The displays: the analyzer's decoder flag and the decoder window.
    virtual void showIsDecod(bool AValue) = 0;
    // A window not on the screen keeps what it shows.
    virtual void showDecodParams(const TDecodParams& AParams) = 0;
    virtual void showStlg(int32_t AValue) = 0;
    virtual void showVtlg(int32_t AValue) = 0;
    virtual void showCWSignalConditioner(bool AValue) = 0;
    virtual void showDecodRecord(bool AValue) = 0;
    virtual void showDecodText(const TDecodData& AData) = 0;
};

class ChannelDecoder {
public:
    explicit ChannelDecoder(DecoderSurroundings& ASurroundings) : FSurroundings(ASurroundings) {}
    ChannelDecoder(const ChannelDecoder&) = delete;
    ChannelDecoder& operator=(const ChannelDecoder&) = delete;

    const TDecodParams& DecodParams() const { return FDecodParams; }
    // The parameters as the settings restore them, field by field, without applying them.
    TDecodParams& RestoredDecodParams() { return FDecodParams; }
    // Stores the parameters and switches the decoder on for any mode but 0.
    void ApplyDecodParams(const TDecodParams& AParams);
    bool IsDecod() const { return FIsDecod; }
    void SetIsDecod(bool AValue);

    int32_t Stlg() const { return FStlg; }
    // The shift, 32..9999 Hz; with a telegraphy decoder on, also the IF band.
    void SetStlg(int32_t AValue);
    int32_t Vtlg() const { return FVtlg; }
    // The speed, 0..9999.
    void SetVtlg(int32_t AValue);
    // What a receiver that connects again hears of the decoder: the shift and the speed,
    // and while the decoder is on its mode and parameters, in the order switching it on
    // sends them. The band it listens in is the channel's band in force.
    void SendAgain();
    bool CWSignalConditioner() const { return FCWSignalConditioner; }
    void SetCWSignalConditioner(bool AValue);

    // Whether the operator wants the text kept: off closes the file, on opens one at once
    // while a run is open and the decoder is on.
    bool DecodRecord() const { return FDecodRecord; }
    void SetDecodRecord(bool AValue);
    bool DecodRecording() const { return FDecodRecording; }
    // Closes the open text file; true opens a new one named from now and the frequency.
    void SetDecodRecording(bool AValue);
    const QString& DecodFileName() const { return FhDecodFileName; }
    void AppendDecodText(const TDecodData& AData);
    // Text from the receiver: always shown, kept only while wanted and the decoder is on.
    void TextArrived(const TDecodData& AData);

private:
    // The receiver's extended demodulation for the decoder's mode.
    int32_t regimDemodEx() const;

    DecoderSurroundings& FSurroundings;
    TDecodParams FDecodParams{};
    bool FIsDecod = false;
    int32_t FStlg = 1000;
    int32_t FVtlg = 1000;
    bool FCWSignalConditioner = false;
    bool FDecodRecord = false;
    bool FDecodRecording = false;
    DecodTextFile FhDecodFile;
    QString FhDecodFileName;
};

} // namespace workstation
