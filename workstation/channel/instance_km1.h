#pragma once

#include "common/jfft_interface.h"
#include "common/receiver_records.h"
#include "common/scan_records.h"
#include "platform/core/library.h"
#include "platform/core/messages.h"
#include "platform/ui/win_control.h"
#include "workstation/channel/channel_decoder.h"
#include "workstation/channel/channel_run_records.h"
#include "workstation/channel/channel_runs.h"
#include "workstation/channel/channel_scan.h"
#include "workstation/channel/channel_settings.h"
#include "workstation/channel/channel_spectrum.h"
#include "workstation/channel/marker_averages.h"
#include "workstation/channel/spectrum_conversion.h"
#include "workstation/post/coordinated_channel.h"
#include "workstation/post/sp2pta_data.h"
#include "workstation/shared/channel_commands.h"
#include "workstation/shared/debug_event.h"
#include "workstation/shared/on_command_2_parent.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

// One receiver channel of the post: the meeting point of its receiver and the operator's
// windows of that receiver (analyzer, settings panel, decoder window, scan list and scan
// range), which it owns. It keeps the receiver parameters and sends each through the
// receiver binding as the operator, a restore or the receiver sets it. Its topics are parts
// of their own: the spectrum of the sample blocks (ChannelSpectrum, handed the procedures of
// the FFT library the channel binds, and knowing no window and no receiver), and, each
// reaching the channel through an adapter of its Surroundings, the reception runs and their
// recordings (ChannelRuns), the scan (ChannelScan), the decoder (ChannelDecoder) and the
// settings kept between runs and heard again by a receiver that connects again
// (ChannelSettings). Never shown: it is a windowed control for its window handle only. All
// of it runs on the GUI thread.
namespace workstation {

class TAnalyzerForm;
class TDecodForm;
class TSetForm;
struct TCommandPoint;
class TPlrM1Core;
class TScanListForm;
class TScanRangeForm;

class TInstanceKM1 : public ui::WinControl, public CoordinatedChannel {
public:
    static constexpr const char* kFFTLibraryName = "jFFT.dll";
    static constexpr int32_t kSizeFFT = ChannelSpectrum::kSizeFFT;
    static constexpr int32_t kSizeSpectr = ChannelSpectrum::kSizeSpectr;
    static constexpr int32_t kSizeACF = ChannelSpectrum::kSizeACF;
    // The AGC time constant that switches the AGC off.
    static constexpr int32_t kAGCOff = 5;
    using TACFMatrix = ChannelSpectrum::TACFMatrix;

    // The channel of receiver ATag, placed on its owner (the coordinator; null for none).
    // A missing FFT library or procedure is reported in a box, and construction goes on.
    TInstanceKM1(ui::WinControl* AOwner, int32_t ATag);
    // Saves the settings, then frees the analyzer and unloads the FFT library.
    ~TInstanceKM1() override;
    TInstanceKM1(const TInstanceKM1&) = delete;
    TInstanceKM1& operator=(const TInstanceKM1&) = delete;

    // Once, after the receiver library started: restores and applies the settings, then
    // the analyzer's own start, then the single-sideband-without-shift flag.
    void Init() override;
    // Key messages go to the analyzer only while it is the active window.
    void MessageHandler(platform::Message& Msg, bool& Handled) override;

    void SaveParams();
    // Whether the channel's registry key could be read; its settings are applied from it.
    bool RestoreParams();

    // The windows' numbered commands, as their event carries them, or by name.
    void CommandFromInterface(int32_t ACmd, intptr_t AParam);
    void CommandFromInterface(ChannelCommand ACmd, intptr_t AParam) {
        CommandFromInterface(commandCode(ACmd), AParam);
    }
    // One notification of the receiver: a value, or the address of a record that is read
    // during the call only.
    void DataFromRpu(int32_t ACmd, intptr_t AParam) override;
    // Hands a line to the debug window's handler, when one is assigned.
    void LogMsg(const QString& line) const;

    // True when all three FFT procedures were found; with any missing none is called.
    bool FFTBound() const { return FSpectrum.FFTBound(); }

    TAnalyzerForm& AnlzrForm() const { return *FAnlzrForm; }
    int32_t nRpu() const { return FnRpu; }

    void SetRpuM1(TPlrM1Core* binding) override { FRpu = binding; }
    // The recording writer logs through the same handler.
    void SetOnMsgDebug(const TOnMsgDebug& handler) override;
    void SetOnCommandsTo(const TOnCommandsTo& handler) override { FOnCommandsTo = handler; }
    void SetOnRecordEvent(const TOnRecordEvent& handler) { FRuns.SetOnRecordEvent(handler); }
    void SetOnRecordToSessionBD(const TOnRecordToSessionBD& handler) {
        FRuns.SetOnRecordToSessionBD(handler);
    }
    void SetOnRecordToRecordBD(const TOnRecordToRecordBD& handler) {
        FRuns.SetOnRecordToRecordBD(handler);
    }
    void SetOnBeforeRecordToBD(const TOnBeforeRecordToBD& handler) {
        FRuns.SetOnBeforeRecordToBD(handler);
    }
    void SetOnChangeState(const TOnChangeState& handler) { FRuns.SetOnChangeState(handler); }
    // The day's folders for recordings, extracts and decoder text, ending in a separator.
    void SetPathIFS(const QString& path) override { FPathIFS = path; }
    const QString& PathIFS() const { return FPathIFS; }
    void SetPathPTA(const QString& path) override { FPathPTA = path; }
    const QString& PathPTA() const { return FPathPTA; }
    void SetPathDecod(const QString& path) override { FPathDecod = path; }
    const QString& PathDecod() const { return FPathDecod; }
    void SetUseResetKC(bool use) override;
    void SetCPUSpeed(int32_t kHz) override { FCPUSpeed = kHz; }
    void SetMyIP(uint32_t ip) override { FMyIP = ip; }
    uint32_t MyIP() const { return FMyIP; }
    void SetMyNetName(const QString& name) override { FMyNetName = name; }
    const QString& MyNetName() const { return FMyNetName; }
    // The link to the analysis post is up exactly while a sender is set; the analyzer
    // shows it.
    void SetOnSend2PTA(const TSend2PTA& sender) override;
    bool PTAConnected() const { return FPTAConnected; }
    // The analyzer window's visibility, which the main bar toggles.
    bool AnalyzerVisible() const override;
    void SetAnalyzerVisible(bool visible) override;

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
    int32_t NormLevelRpu() const { return FSpectrum.NormLevelRpu(); }
    void SetNormLevelRpu(int32_t AValue);
    int32_t CoeffSpectr() const { return FSpectrum.CoeffSpectr(); }
    int32_t ShiftSpectr() const { return FSpectrum.ShiftSpectr(); }
    void SetCoeffSpectr(int32_t AValue);
    bool IsLogarithm() const { return FSpectrum.IsLogarithm(); }
    void SetIsLogarithm(bool AValue);
    bool IsHisto() const { return FSpectrum.IsHisto(); }
    void SetIsHisto(bool AValue);
    bool ExtendedSpectr() const { return FSpectrum.ExtendedSpectr(); }
    // Always turns the extended display on and sets up the transform.
    void SetExtendedSpectr(bool AValue);
    int32_t ACFTau() const { return FSpectrum.ACFTau(); }
    void SetACFTau(int32_t AValue);
    int32_t SizeFFT() const { return FSpectrum.SizeFFT(); }
    int32_t SizeSpectr() const { return FSpectrum.SizeSpectr(); }

    // The tuning step and the automatic recording, kept with the channel's settings.
    bool IsFixStep() const { return FIsFixStep; }
    void SetIsFixStep(bool AValue);
    int32_t FixStepValue() const { return FFixStepValue; }
    void SetFixStepValue(int32_t AValue);
    bool AutoRecord() const { return FRuns.AutoRecord(); }
    void SetAutoRecord(bool AValue);
    bool ReTurningSize() const { return FReTurningSize; }
    void SetReTurningSize(bool AValue);
    bool IsRecord() const { return FRuns.IsRecord(); }

    // Reception runs and recording.
    bool Start() const { return FRuns.Start(); }
    // True begins a new run (closing the open one and its recording); false ends it and
    // switches the receiver off.
    void SetStart(bool AValue) override { FRuns.SetStart(AValue); }
    // As SetStart, the run marked as begun by a scan that found a signal.
    void SetStartByScan(bool AValue) { FRuns.SetStartByScan(AValue); }
    // A new run marked with ABy (0 operator, 1 scan, 2 network demand); other values only
    // close the open run.
    void SessionStartBy(int32_t ABy) { FRuns.SessionStartBy(ABy); }
    bool RpuConnected() const { return FRpuConnected; }
    // A connect begins a run (without automatic recording); a disconnect ends it.
    void SetRpuConnected(bool AValue);
    bool IsSession() const { return FRuns.IsSession(); }
    void SetIsSession(bool AValue) { FRuns.SetIsSession(AValue); }
    // Opens a recording of the open run, or closes it.
    void SetIsRecord(bool AValue) { FRuns.SetIsRecord(AValue); }
    // The same, with the kHz part of the name straight after the time.
    void SetIsRecordNoConfirm(bool AValue) { FRuns.SetIsRecordNoConfirm(AValue); }
    // The coordinator's mirroring of recordings between channels: nothing to do here.
    void SetIsRecordEx(bool) {}
    const TSessions& Sessions() const { return FRuns.Sessions(); }
    const TRecords& Records() const { return FRuns.Records(); }
    const TStatePost& StateChannel() const { return FRuns.StateChannel(); }
    const TFilePellorRecord& FilePlrRec() const { return FRuns.FilePlrRec(); }

    // Sample blocks and spectrum.
    const TPlrM1Data& DataChunk() const { return FSpectrum.DataChunk(); }
    // The newest block's transform, one magnitude per bin.
    const TBufSpectrI& BufSpectr() const { return FSpectrum.BufSpectr(); }
    const TChunkDispatcher& ChunkDispatcher() const { return FSpectrum.ChunkDispatcher(); }
    const TACFMatrix& ArrACF() const { return FSpectrum.ArrACF(); }
    float CurrentLevelF() const { return FSpectrum.CurrentLevelF(); }
    int32_t CurrentLevel() const { return FSpectrum.CurrentLevel(); }
    int32_t AttIFAGC() const { return FAttIFAGC; }

    // Marker levels.
    int32_t CursorsPos1() const { return FSpectrum.CursorsPos1(); }
    int32_t CursorsPos2() const { return FSpectrum.CursorsPos2(); }
    // Marker 1's bin in the low 16 bits, marker 2's in the high 16 bits.
    void SetCursorsPos(int32_t AValue);
    int32_t SpectrAverage() const { return FSpectrum.SpectrAverage(); }
    void SetSpectrAverage(int32_t AValue);
    bool IsSpectrAverage() const { return FSpectrum.IsSpectrAverage(); }
    void SetIsSpectrAverage(bool AValue);
    const TAveragers& Averages() const { return FSpectrum.Averages(); }
    void ResetAverages();
    void UpdateLevelsByMarkers();

    // What the receiver reports, and the settings that follow from it.
    int32_t AGCLevel() const { return FAGCLevel; }
    int32_t Distortion() const { return FDistortion; }
    void SetDistortion(int32_t AValue);
    int32_t RefGen() const { return FRefGen; }
    void SetRefGen(int32_t AValue);
    int32_t RpuType() const { return FRpuType; }
    void SetRpuType(int32_t AValue);
    bool OpuOn() const { return FOpuOn; }
    void SetOpuOn(bool AValue);
    void SetScanningPause(bool AValue) { FScan.SetScanningPause(AValue); }
    void SetScanningPauseByFind(bool AValue);
    const TScanning& Scanning() const { return FScan.Scanning(); }

    // Settings panel: shown at a screen point, kept on the screen; it shows what the
    // setters accepted.
    TSetForm& SetForm() const { return *FSetForm; }
    void ShowSetForm(const TCommandPoint& APoint);

    // Decoder: the receiver's decoder switched and set up, its text shown in the decoder
    // window and, when asked for, written to a ".dcd" file of the day's decoder folder.
    TDecodForm& DecodForm() const { return *FDecodForm; }
    void ShowDecodWindow();
    const TDecodParams& DecodParams() const { return FDecoder.DecodParams(); }
    void ApplyDecodParams(const TDecodParams& AParams);
    bool IsDecod() const { return FDecoder.IsDecod(); }
    void SetIsDecod(bool AValue);
    int32_t Stlg() const { return FDecoder.Stlg(); }
    int32_t Vtlg() const { return FDecoder.Vtlg(); }
    bool CWSignalConditioner() const { return FDecoder.CWSignalConditioner(); }
    bool DecodRecord() const { return FDecoder.DecodRecord(); }
    void SetDecodRecord(bool AValue);
    bool DecodRecording() const { return FDecoder.DecodRecording(); }
    // Closes the open text file; true opens a new one named from now and the frequency.
    void SetDecodRecording(bool AValue);
    const QString& DecodFileName() const { return FDecoder.DecodFileName(); }
    void AppendDecodText(const TDecodData& AData);

    // Extracts: the newest ten seconds of the recording cut into the day's PTA folder and
    // announced to the analysis post.
    void SendToAnalyze();
    const TSP2PTAData& BuffPTA() const { return FBuffPTA; }
    // Clears the bookkeeping of the recording that ended.
    void ResetRecords() { FRuns.ResetRecords(); }

    // The analysis post's names for the open run, mirrored in its record.
    const QString& NetName() const { return FRuns.Sessions().NetName; }
    void SetNetName(const QString& AValue) { FRuns.SetNetName(AValue); }
    int32_t nNetDemand() const { return FRuns.Sessions().nNetDemand; }
    void SetnNetDemand(int32_t AValue) { FRuns.SetnNetDemand(AValue); }
    int32_t nRadioNet() const { return FRuns.Sessions().nRadioNet; }
    void SetnRadioNet(int32_t AValue) { FRuns.SetnRadioNet(AValue); }
    const QString& Call() const { return FRuns.Sessions().Call; }
    void SetCall(const QString& AValue) { FRuns.SetCall(AValue); }

    // Scanning: the list and the range, their file, and the receiver's scan of either.
    static constexpr uint32_t WM_SCAN_LIST = 1200;
    static constexpr uint32_t WM_SCAN_RANGE = 1201;
    static constexpr int32_t kScanPeriodMin = ChannelScan::kScanPeriodMin;
    static constexpr int32_t kScanPeriodMax = ChannelScan::kScanPeriodMax;
    TScanList& ScanList() { return FScan.ScanList(); }
    TScanRange& ScanRange() { return FScan.ScanRange(); }
    bool ScanListEmpty() const { return FScan.ScanListEmpty(); }
    bool ScanRangeEmpty() const { return FScan.ScanRangeEmpty(); }
    TScanListForm& ScanListForm() const { return *FScanListForm; }
    TScanRangeForm& ScanRangeForm() const { return *FScanRangeForm; }
    bool IsScanList() const { return FScan.IsScanList(); }
    // Selecting one kind deselects the other; deselecting the kind that runs stops it.
    void SetIsScanList(bool AValue) { FScan.SetIsScanList(AValue); }
    bool IsScanRange() const { return FScan.IsScanRange(); }
    void SetIsScanRange(bool AValue) { FScan.SetIsScanRange(AValue); }
    bool ScanByTimer() const { return FScan.ScanByTimer(); }
    void SetScanByTimer(bool AValue) { FScan.SetScanByTimer(AValue); }
    int32_t ScanByTimerPeriod() const { return FScan.ScanByTimerPeriod(); }
    // The dwell at each frequency, 500..5000 ms.
    void SetScanByTimerPeriod(int32_t AValue) { FScan.SetScanByTimerPeriod(AValue); }
    // Always on, whatever is written.
    void SetScanningStopFind(bool AValue) { FScan.SetScanningStopFind(AValue); }
    // "ScanList<n>.dat" beside the program; a load sends what is selected.
    void SaveScanListsToFile() { FScan.SaveScanListsToFile(); }
    void LoadScanListsFromFile() { FScan.LoadScanListsFromFile(); }
    // A list file the operator named: its "[Список]" only.
    void SaveScanListsToFileEx(const QString& AFile) { FScan.SaveScanListsToFileEx(AFile); }
    void LoadScanListsFromFileEx(const QString& AFile);
    void LoadScanListToRpu() { FScan.LoadScanListToRpu(); }
    void LoadScanRangeToRpu() { FScan.LoadScanRangeToRpu(); }
    // The scan windows at a screen position, kept above the screen's bottom edge.
    void ShowScanList(const TCommandPoint& APoint);
    void ShowScanRange(const TCommandPoint& APoint);
    // Starts a scan of the selected kind, or continues the running one; 1 upward.
    void ScanStart(int32_t ADirection) { FScan.ScanStart(ADirection); }
    // Pauses the scan; a paused one stops.
    void ScanStopRequest() { FScan.ScanStopRequest(); }
    void ScanStop() { FScan.ScanStop(); }
    // Asks the operator first.
    void ReloadScanLists();

protected:
    // The scan windows' messages.
    intptr_t WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    void LoadFFTLibrary();
    void fftBox(const QString& text) const;
    // A transform of the window, handed on to the analyzer.
    void ProcessSpectrum();
    void SetFrequencyHW(int32_t AValue);
    void SetAGCLevel(int32_t AValue);
    void ShowSelfTest(const char* AText);
    void StopScan(const TPlrM1StopScan& AStop);
    // A receiver that connects again has lost what it was told: it hears it all again.
    void resendReceiverSettings();
    void showTuningStep() const;
    // The binding, or null while the coordinator has not set it.
    TPlrM1Core* rpu() const { return FRpu; }
    // The blocks the binding dropped since the block before this one.
    int64_t lostSinceLastBlock();
    // The IF band goes to the receiver through here, so that the band in force is known.
    void sendBandIF(int32_t AValue);

    // FFT library.
    platform::ModuleHandle FhDllFFT;
    // The sample window, the transform and what is made of it, with the library's
    // procedures once bound.
    ChannelSpectrum FSpectrum;

    // Identity and owned objects.
    int32_t FnRpu = 0;
    TPlrM1Core* FRpu = nullptr;
    // The binding's count of the receiver's dropped blocks as of the last block taken.
    int64_t FLostBlocksSeen = 0;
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
    // The IF band the receiver was told last: the sub-band's, the markers' or the
    // decoder's shift.
    int32_t FBandIFInForce = 0;
    int32_t FBandRpuByMarkers = 0;
    int32_t FBandByMarkers = 0;
    bool FModeSSBWithoutShift = false;

    // Receiver state as reported.
    bool FRpuConnected = false;
    // Set once Init has restored the settings: before that there is nothing to resend.
    bool FSettingsRestored = false;
    int32_t FAGCLevel = 0;
    int32_t FDistortion = 0;
    int32_t FRpuType = 0;
    int32_t FRefGen = 0;

    // Reception runs and recording, and what they ask of the rest of the channel.
    class RunsAdapter final : public RunSurroundings {
    public:
        explicit RunsAdapter(TInstanceKM1& AChannel) : FChannel(AChannel) {}
        bool receiverConnected() const override { return FChannel.FRpuConnected; }
        int32_t frequency() const override { return FChannel.FFrequency; }
        int32_t bandIF() const override { return FChannel.FBandIF; }
        int32_t currentLevel() const override { return FChannel.CurrentLevel(); }
        QString recordingFolder() const override { return FChannel.FPathIFS; }
        bool shiftHeld() const override;
        void switchReceiver(bool on) override;
        void stopScan() override { FChannel.ScanStop(); }
        void resetAverages() override { FChannel.ResetAverages(); }
        void clearHFAttenuation() override { FChannel.SetAttHF(0); }
        void followRunWithDecoderText(bool open) override;
        void clearAKCResult() override;
        void showStart(bool on) override;
        void showSession(bool on) override;
        void showRecord(bool on) override;
        void reportRecordState(bool recording) override;
        void log(const QString& line) override { FChannel.LogMsg(line); }

    private:
        TInstanceKM1& FChannel;
    };
    RunsAdapter FRunsAdapter{*this};
    ChannelRuns FRuns;
    QString FPathIFS;
    QString FPathPTA;
    QString FPathDecod;
    bool FOpuOn = false;

    // Tuning step settings.
    bool FIsFixStep = false;
    int32_t FFixStepValue = 100;
    bool FReTurningSize = false;

    // Settings panel.
    std::unique_ptr<TSetForm> FSetForm;

    // Decoder.
    std::unique_ptr<TDecodForm> FDecodForm;
    // The decoder's view of this channel, made before the decoder that keeps it.
    class DecoderAdapter;
    std::unique_ptr<DecoderSurroundings> decoderAdapter();
    std::unique_ptr<DecoderSurroundings> FDecoderAdapter = decoderAdapter();
    ChannelDecoder FDecoder{*FDecoderAdapter};

    // Extracts.
    TSP2PTAData FBuffPTA{};

    // Link to the analysis post.
    TSend2PTA FOnSend2PTA;
    bool FPTAConnected = false;
    uint32_t FMyIP = 0;
    QString FMyNetName;

    // Stored only.
    bool FIsAKC = false;
    int32_t FAKCTime = 0;
    int32_t FCountAKC = 0;
    bool FUseResetKC = false;
    int32_t FCPUSpeed = 0;

    TOnMsgDebug FOnMsgDebug;
    TOnCommandsTo FOnCommandsTo;

    // Scanning: the part that keeps and drives it, told here what to send and to show.
    class ScanAdapter final : public ScanSurroundings {
    public:
        explicit ScanAdapter(TInstanceKM1& AChannel) : FChannel(AChannel) {}
        void addScanChannel(TScanChannel& AChannel) override;
        void addScanRange(TScan_Range& ARange) override;
        void startScanning(TScanStartParam& AParam) override;
        void continueScanning(int32_t ADown) override;
        void stopScanning() override;
        void restoreBandIF() override;
        bool runOn() const override { return FChannel.Start(); }
        void endRun() override { FChannel.SetStart(false); }
        void switchReceiverOn() override;
        void showIsScanList(bool AValue) override;
        void showIsScanRange(bool AValue) override;
        void showScanning(bool AValue) override;
        void showScanningPause(bool AValue) override;
        void showScanningPauseByFind(bool AValue) override;
        void showScanningStopFind(bool AValue) override;
        void showScanByTimer(bool AValue) override;
        void showScanByTimerPeriod(int32_t AValue) override;
        void logLine(const QString& ALine) override { FChannel.LogMsg(ALine); }

    private:
        TInstanceKM1& FChannel;
    };
    void createScanWindows();
    ScanAdapter FScanAdapter{*this};
    ChannelScan FScan{FnRpu, FScanAdapter};
    std::unique_ptr<TScanListForm> FScanListForm;
    std::unique_ptr<TScanRangeForm> FScanRangeForm;

    // Settings: the one list of them, kept between runs and heard again by a receiver that
    // connects again, and what keeping them asks of the channel.
    class SettingsAdapter final : public SettingsSurroundings {
    public:
        explicit SettingsAdapter(TInstanceKM1& AChannel) : FChannel(AChannel) {}
        void decoderStartsOff() override;
        void restoreAnalyzer(const QString& keyPath) override;
        void saveAnalyzer(const QString& keyPath) override;
        void loadScanLists() override { FChannel.LoadScanListsFromFile(); }
        void saveScanLists() override { FChannel.SaveScanListsToFile(); }
        void keepBeatToneForCW() override;
        void saveFailed(const std::string& file, std::error_code error) override;

    private:
        TInstanceKM1& FChannel;
    };
    std::vector<ChannelSetting> settingsList();
    SettingsAdapter FSettingsAdapter{*this};
    ChannelSettings FSettings{FSettingsAdapter, FnRpu, settingsList()};
};

} // namespace workstation
