#pragma once

#include "common/receiver_records.h"
#include "platform/core/library.h"
#include "platform/core/messages.h"
#include "platform/ui/win_control.h"
#include "workstation/coordinated_channel.h"
#include "workstation/debug_event.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

// One receiver channel of the post: owns the operator's analyzer window of its receiver
// and its own binding of the FFT library, keeps every receiver parameter, and sends each
// through the receiver binding as the operator or a restore sets it. Never shown: it is
// a windowed control for its window handle only. All of it runs on the GUI thread.
namespace workstation {

class TAnalyzerForm;
class TPlrM1Core;

// The FFT library's procedures (stdcall on Windows, plain C calls here).
using TInitFFT = void (*)(int32_t ASizeFFT);
using TProcessFFT = void (*)(int32_t ASizeFFT, int32_t ASizeSpectr, const TIQ* pIQ, int32_t* pS,
                             int32_t* AMax, int32_t* APos);
using TProcessACF = void (*)(int32_t ASizeACF, int32_t ANumber, int32_t ATau, const TIQ* pIQ,
                             void* pOut);

class TInstanceKM1 : public ui::WinControl {
public:
    static constexpr const char* kFFTLibraryName = "jFFT.dll";
    static constexpr int32_t kSizeFFT = 1024;
    static constexpr int32_t kSizeSpectr = 801;

    // The channel of receiver ATag, placed on its owner (the coordinator; null for none).
    // A missing FFT library or procedure is reported in a box, and construction goes on.
    TInstanceKM1(ui::WinControl* AOwner, int32_t ATag);
    // Saves the settings, then frees the analyzer and unloads the FFT library.
    ~TInstanceKM1() override;
    TInstanceKM1(const TInstanceKM1&) = delete;
    TInstanceKM1& operator=(const TInstanceKM1&) = delete;

    // Once, after the receiver library started: restores and applies the settings, then
    // the analyzer's own start, then the single-sideband-without-shift flag.
    void Init();
    // Key messages go to the analyzer only while it is the active window.
    void MessageHandler(platform::Message& Msg, bool& Handled);

    void SaveParams();
    void RestoreParams();

    // The windows' numbered commands.
    void CommandFromInterface(int32_t ACmd, intptr_t AParam);

    // True when all three FFT procedures were found; with any missing none is called.
    bool FFTBound() const { return FFFTBound; }

    TAnalyzerForm& AnlzrForm() const { return *FAnlzrForm; }
    int32_t nRpu() const { return FnRpu; }

    void SetRpuM1(TPlrM1Core* binding) { FRpu = binding; }
    void SetOnMsgDebug(const TOnMsgDebug& handler) { FOnMsgDebug = handler; }
    void SetOnCommandsTo(const TOnCommandsTo& handler) { FOnCommandsTo = handler; }
    void SetUseResetKC(bool use);
    void SetCPUSpeed(int32_t kHz) { FCPUSpeed = kHz; }

    // Receiver parameters: each limits the value, stores it, sends it through the binding
    // and shows it in the analyzer.
    int32_t Frequency() const { return FFrequency; }
    void SetFrequency(int32_t AValue);
    void SetFreqDelta(int32_t AValue);
    int32_t RegimDemod() const { return FRegimDemod; }
    void SetRegimDemod(int32_t AValue);
    int32_t BeatTone() const { return FBeatTone; }
    void SetBeatTone(int32_t AValue);
    int32_t BeatToneCW() const { return FBeatToneCW; }
    void SetBeatToneCW(int32_t AValue);
    int32_t BeatToneUSB() const { return FBeatToneUSB; }
    int32_t BeatToneLSB() const { return FBeatToneLSB; }
    int32_t ShiftSB() const { return FShiftSB; }
    void SetShiftSB(int32_t AValue);
    int32_t SubBand() const { return FSubBand; }
    void SetSubBand(int32_t AValue);
    int32_t BandIF() const { return FBandIF; }
    int32_t AttHF() const { return FAttHF; }
    void SetAttHF(int32_t AValue);
    int32_t AttIF() const { return FAttIF; }
    void SetAttIF(int32_t AValue);
    void SetAttIFAGC(int32_t AValue);
    bool IsAGC() const { return FIsAGC; }
    void SetIsAGC(bool AValue);
    int32_t TimeAGC() const { return FTimeAGC; }
    void SetTimeAGC(int32_t AValue);
    int32_t ThrAGC() const { return FThrAGC; }
    void SetThrAGC(int32_t AValue);
    int32_t AmplLF() const { return FAmplLF; }
    void SetAmplLF(int32_t AValue);
    int32_t BandLF() const { return FBandLF; }
    void SetBandLF(int32_t AValue);
    int32_t Input() const { return FInput; }
    void SetInput(int32_t AValue);
    bool Squelch() const { return FSquelch; }
    void SetSquelch(bool AValue);
    void SetSquelchThr(int32_t AValue);
    void SetSquelchTime(int32_t AValue);
    void SetBandRpuByMarkers(int32_t AValue);
    void SetStlg(int32_t AValue);
    void SetVtlg(int32_t AValue);
    void SetCWSignalConditioner(bool AValue);
    void SetModeSSBWithoutShift(bool AValue);
    bool IsAKC() const { return FIsAKC; }
    void SetIsAKC(bool AValue);

    // Spectrum settings.
    int32_t NormLevelRpu() const { return FNormLevelRpu; }
    void SetNormLevelRpu(int32_t AValue);
    int32_t CoeffSpectr() const { return FCoeffSpectr; }
    int32_t ShiftSpectr() const { return FShiftSpectr; }
    void SetCoeffSpectr(int32_t AValue);
    bool IsLogarithm() const { return FIsLogarithm; }
    void SetIsLogarithm(bool AValue);
    bool IsHisto() const { return FIsHisto; }
    void SetIsHisto(bool AValue);
    bool ExtendedSpectr() const { return FExtendedSpectr; }
    // Always turns the extended display on and sets up the transform.
    void SetExtendedSpectr(bool AValue);
    int32_t ACFTau() const { return FACFTau; }
    void SetACFTau(int32_t AValue);
    int32_t SizeFFT() const { return FSizeFFT; }
    int32_t SizeSpectr() const { return FSizeSpectr; }

    // Stored for the windows of scanning and decoding, which are not part of this channel
    // yet: restored and saved as they are, so that nothing stored is lost.
    const TDecodParams& DecodParams() const { return FDecodParams; }
    bool IsFixStep() const { return FIsFixStep; }
    void SetIsFixStep(bool AValue);
    int32_t FixStepValue() const { return FFixStepValue; }
    void SetFixStepValue(int32_t AValue);
    bool AutoRecord() const { return FAutoRecord; }
    void SetAutoRecord(bool AValue);
    bool ReTurningSize() const { return FReTurningSize; }
    void SetReTurningSize(bool AValue);
    bool IsRecord() const { return FIsRecord; }

private:
    void LoadFFTLibrary();
    void fftBox(const QString& text) const;
    void InitTransform();
    void log(const QString& line) const;
    void showTuningStep() const;
    // The binding, or null while the coordinator has not set it.
    TPlrM1Core* rpu() const { return FRpu; }
    void readChannelKey(const QString& keyPath);
    void writeChannelKey(const QString& keyPath);
    void readIni();
    void writeIni() const;

    // FFT library.
    platform::ModuleHandle FhDllFFT;
    TInitFFT funcInitFFT = nullptr;
    TProcessFFT funcProcessFFT = nullptr;
    TProcessACF funcProcessACF = nullptr;
    bool FFFTBound = false;
    // Set up in the constructor already, so that a channel whose settings cannot be read
    // still has a working transform.
    int32_t FSizeFFT = kSizeFFT;
    int32_t FSizeSpectr = kSizeSpectr;

    // Identity and owned objects.
    int32_t FnRpu = 0;
    TPlrM1Core* FRpu = nullptr;
    std::unique_ptr<TAnalyzerForm> FAnlzrForm;

    // Receiver parameters.
    int32_t FFrequency = 0;
    int32_t FRegimDemod = 0;
    int32_t FBeatTone = 0;
    int32_t FBeatToneCW = 0;
    int32_t FBeatToneUSB = 0;
    int32_t FBeatToneLSB = 0;
    int32_t FShiftSB = 1850;
    int32_t FSubBand = 0;
    int32_t FBandIF = 0;
    int32_t FAttHF = 0;
    int32_t FAttIF = 0;
    int32_t FAttIFAGC = 0;
    bool FIsAGC = true;
    int32_t FTimeAGC = 3;
    int32_t FThrAGC = 0;
    int32_t FAmplLF = 0;
    int32_t FBandLF = 0;
    int32_t FInput = 0;
    bool FSquelch = false;
    int32_t FSquelchThr = 0;
    int32_t FSquelchTime = 0;
    int32_t FBandRpuByMarkers = 0;
    int32_t FBandByMarkers = 0;
    int32_t FStlg = 1000;
    int32_t FVtlg = 1000;
    bool FCWSignalConditioner = false;
    bool FModeSSBWithoutShift = false;
    TDecodParams FDecodParams{};

    // Spectrum and level display.
    int32_t FNormLevelRpu = 66;
    int32_t FCoeffSpectr = 24;
    int32_t FShiftSpectr = 0;
    bool FIsLogarithm = true;
    bool FExtendedSpectr = false;
    bool FIsHisto = false;
    int32_t FACFTau = 0;

    // Reception run.
    bool FIsRecord = false;
    bool FAutoRecord = false;

    // Scanning, decoder and tuning step settings, kept as plain fields.
    bool FIsScanList = false;
    bool FIsScanRange = false;
    bool FScanningStopFind = true;
    bool FIsFixStep = false;
    int32_t FFixStepValue = 100;
    bool FScanByTimer = false;
    int32_t FScanByTimerPeriod = 3000;
    bool FReTurningSize = false;
    bool FDecodRecord = false;
    int32_t FDecodTop = 0;
    int32_t FDecodLeft = 0;
    bool FDecodFullSize = false;

    // Stored only.
    bool FIsAKC = false;
    int32_t FAKCTime = 0;
    int32_t FCountAKC = 0;
    bool FUseResetKC = false;
    int32_t FCPUSpeed = 0;

    TOnMsgDebug FOnMsgDebug;
    TOnCommandsTo FOnCommandsTo;
};

} // namespace workstation
