#pragma once

#include "workstation/shared/channel_commands.h"
#include "workstation/shared/on_command_2_parent.h"

#include "platform/core/messages.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/form.h"
#include "platform/ui/window_description.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace display {
class TACF;
class TBiState;
class TBiText;
class TEnterFreq;
class TJSpectrum;
class TLevelDisp;
class TSmImage;
class TValCod;
} // namespace display

namespace platform {
class RegistryKey;
class SettingsTable;
} // namespace platform

namespace ui {
class Canvas;
class MenuItem;
class PopupMenu;
class ComboBox;
class Label;
class Panel;
class SpinEdit;
class TrackBar;
} // namespace ui

// The operator's main window of one receiver channel: the spectrum or waterfall of the
// band, the level, the tuned frequency and the receiver's settings. Every operator action
// becomes a numbered command to the channel (OnCommand2Parent); the channel applies it
// and writes the new state back through the properties, which only show it. GUI thread
// only.
namespace workstation {

class TAnalyzerForm : public ui::Form {
public:
    // Window timers: the max-hold trace is cleared a while after a retune; the averaging
    // list hides itself a while after it was last used.
    static constexpr uintptr_t kClearMaxTimer = 3;
    static constexpr uintptr_t kHideAverageListTimer = 4;
    static constexpr uint32_t kHideAverageListMs = 3000;
    static constexpr uint32_t kClearMaxMsPerFrame = 90;
    static constexpr int kLastFreqsMax = 10;
    static constexpr int kAntennaCount = 12;
    // LevelsByMarkers: no measurement yet.
    static constexpr float kNoLevel = -999.0f;

    explicit TAnalyzerForm(ui::Component* owner);
    ~TAnalyzerForm() override;

    // The window's settings under the channel's registry key (channelKey + "\AnlzrForm"),
    // and the antenna names from "Antennas.dat" beside the program.
    void SaveParams(const QString& channelKey);
    void RestoreParams(const QString& channelKey);

    // The picture of the spectrum area (bsPrint): checked in the picture window, then
    // written as a 1-bit Windows bitmap. A file that cannot be written is reported.
    void SavePicture();
    // The file name proposed for a capture now.
    QString ProposedFileName() const;

    // Once, after the channel restored its settings: the markers 2 kHz either side of the
    // centre at the resolution of the widest span.
    void Init();
    // The application's key messages while this is the active form.
    void MessageHandler(platform::Message& message, bool& handled);
    // dB at the two markers, without the attenuation; kNoLevel keeps a label as it is.
    void LevelsByMarkers(float level1, float level2);

    display::TJSpectrum& CRT() const { return *FCRT; }
    display::TACF& ACF() const { return *FACF; }
    // Written by the channel directly: the knob's hint and the distortion readout.
    void SetKnobHint(const QString& hint);
    QString KnobHint() const;
    void SetDistortionText(const QString& text);
    QString DistortionText() const;
    const ui::WindowControls& Controls() const { return FControls; }

    TOnCommand2Parent OnCommand2Parent;

    // Properties (the channel writes them; each write shows the value at once).
    int nRpu() const { return FnRpu; }
    void SetnRpu(int value);
    int Frequency() const { return FFrequency; }
    void SetFrequency(int value);
    bool IsLogarithm() const { return FIsLogarithm; }
    void SetIsLogarithm(bool value);
    bool IsAGC() const { return FIsAGC; }
    void SetIsAGC(bool value);
    bool IsHisto() const { return FIsHisto; }
    void SetIsHisto(bool value);
    bool IsMaxSpectr() const { return FIsMaxSpectr; }
    void SetIsMaxSpectr(bool value);
    int VSetkaShift() const { return FNormLevelRpu; }
    void SetVSetkaShift(int value);
    int ShiftAllAtt() const;
    int cBasisLevel() const { return FcBasisLevel; }
    void SetcBasisLevel(int value);
    int AttHF() const { return FAttHF; }
    void SetAttHF(int value);
    int AmpIF() const { return FAmpIF; }
    void SetAmpIF(int value);
    int AmpLF() const { return FAmpLF; }
    void SetAmpLF(int value);
    int MarkerBand() const { return FMarkerBand; }
    int MarkerFreq() const { return FMarkerFreq; }
    bool Start() const { return FStart; }
    void SetStart(bool value);
    bool RpuConnected() const { return FRpuConnected; }
    void SetRpuConnected(bool value);
    int ContrastACF() const { return FContrastACF; }
    void SetContrastACF(int value);
    int AverageACF() const { return FAverageACF; }
    void SetAverageACF(int value);
    void SetAGCLevel(int) {}
    int SpectrCountAverage() const { return FSpectrCountAverage; }
    void SetSpectrCountAverage(int value);
    bool IsSpectrAverage() const { return FIsSpectrAverage; }
    void SetIsSpectrAverage(bool value);
    int ClearSpectrDelay() const { return FClearSpectrDelay; }
    int RegimDemod() const { return FRegimDemod; }
    void SetRegimDemod(int value);
    int BeatTone() const { return FBeatTone; }
    void SetBeatTone(int value);
    int SubBand() const { return FSubBand; }
    void SetSubBand(int value);
    int AttIF() const { return FAttIF; }
    void SetAttIF(int value);
    void SetLevel(float value);
    void SetMaxPosition(int value);
    int ControlSignal() const { return FControlSignal; }
    void SetControlSignal(int value);
    bool IsRecord() const { return FIsRecord; }
    void SetIsRecord(bool value);
    bool ClientAK_Enabled() const { return FClientAK_Enabled; }
    void SetClientAK_Enabled(bool value);
    bool ClientAK_Connect() const { return FClientAK_Connect; }
    void SetClientAK_Connect(bool value);
    int ClientAK_Antenna() const { return FClientAK_Antenna; }
    void SetClientAK_Antenna(int value);
    int ClientAK_Channel() const { return FClientAK_Channel; }
    void SetClientAK_Channel(int value);
    void SetAKCResult(const QString& value);
    void SetAKCEnabled(bool value);
    void SetAKCResultReal(bool value);
    bool IsAKC() const { return FIsAKC; }
    void SetIsAKC(bool value);
    int AttIFAGC() const { return FAttIFAGC; }
    void SetAttIFAGC(int value);
    bool IsScanList() const { return FIsScanList; }
    void SetIsScanList(bool value);
    bool IsScanRange() const { return FIsScanRange; }
    void SetIsScanRange(bool value);
    bool IsScanning() const { return FIsScanning; }
    void SetIsScanning(bool value);
    bool ScanningPause() const { return FScanningPause; }
    void SetScanningPause(bool value);
    bool ScanningPauseByFind() const { return FScanningPauseByFind; }
    void SetScanningPauseByFind(bool value) { FScanningPauseByFind = value; }
    bool IsDecod() const { return FIsDecod; }
    void SetIsDecod(bool value);
    bool VisibleEx() const { return Visible() || FVisibleEx; }
    bool ReTurningSize() const { return FReTurningSize; }
    void SetReTurningSize(bool value);
    bool StartNetIQ() const { return FStartNetIQ; }
    void SetStartNetIQ(bool value);
    bool PTAConnected() const { return FPTAConnected; }
    void SetPTAConnected(bool value);
    bool IsOpu() const { return FIsOpu; }
    void SetIsOpu(bool value);
    bool SMOConnected() const { return FSMOConnected; }
    void SetSMOConnected(bool value);
    bool AutoRecord() const { return FAutoRecord; }
    void SetAutoRecord(bool value);
    bool UseResetKC() const { return FUseResetKC; }
    void SetUseResetKC(bool value);
    bool IsSession() const { return FIsSession; }
    void SetIsSession(bool value);
    bool ScanByTimer() const { return FScanByTimer; }
    void SetScanByTimer(bool value);
    int BandLF() const { return FBandLF; }
    void SetBandLF(int value);
    int BandRpuByMarkers() const { return FBandRpuByMarkers; }
    void SetBandRpuByMarkers(int value);
    bool ExtendedSpectr() const { return FExtendedSpectr; }
    void SetExtendedSpectr(bool value);
    int CRT_Porog() const { return FCRT_Porog; }
    void SetCRT_Porog(int value);
    int CRT_LevelMarker() const { return FCRT_LevelMarker; }
    void SetCRT_LevelMarker(int value);
    int CRT_LevelMarkerBase() const { return FCRT_LevelMarkerBase; }
    void SetCRT_LevelMarkerBase(int value) { FCRT_LevelMarkerBase = value; }
    float CRT_LevelMarker_dB() const { return FCRT_LevelMarker_dB; }
    void SetCRT_LevelMarker_dB(float value);
    float CRT_LevelMarkerBase_dB() const { return FCRT_LevelMarkerBase_dB; }
    void SetCRT_LevelMarkerBase_dB(float value);
    bool ShowDeltaLevel() const { return FShowDeltaLevel; }
    void SetShowDeltaLevel(bool value);
    int RpuType() const { return FRpuType; }
    void SetRpuType(int value);
    bool ModeSSBWithoutShift() const { return FModeSSBWithoutShift; }
    void SetModeSSBWithoutShift(bool value) { FModeSSBWithoutShift = value; }

    // What the window shows and keeps beyond the properties, for its tests.
    const QString& SaveFilePath() const { return FSaveFilePath; }
    const QString& OperatorName() const { return FOperatorName; }
    const QString& SaveFileComment() const { return FSaveFileComment; }
    int HalfWidth() const { return FHalfWidth; }
    int SubBandOld() const { return FSubBandOld; }
    float HzPerPixel() const;
    const std::vector<int>& LastFreqs() const { return FlsLastFreqs; }
    // The antenna menu and the last-frequencies menu ("Сортировать", a line, ten rows).
    ui::PopupMenu& AntennaMenu() const { return *FrxpmAnt; }
    ui::PopupMenu& LastFreqsMenu() const { return *FpmLastFreqs; }

    void WMTimer(uintptr_t id) override;

    // The Hz-per-pixel tables of the spans 0..4 by layout and receiver type.
    static const std::array<float, 5>& BandDiscret(bool extended, int rpuType);
    // Half the shown span of a sub-band, Hz.
    static int HalfSpan(int subBand);

private:
    // Creation.
    void FormCreate();
    void bindControls();
    void loadPictures();
    void bindCommands();
    void bindKeypad();
    template <typename ControlType>
    ControlType& control(std::string_view name) const {
        return FControls.get<ControlType>(name);
    }
    void raise(ChannelCommand code, intptr_t argument = 0);
    void raisePoint(ChannelCommand code, int x, int y);

    // Painting and scales.
    void CRTBackPaint();
    void CRTPaint();
    void paintLevelMarkers(ui::Canvas& canvas);
    void ShowFrequency();
    void ShowMarkers();
    void LoadHorzScale();
    void AlignHorzScale();
    void ShowBandEdges();
    void RescaleCursors();
    void UpdateLevelMarkers();
    void updateScalePicTop();
    void showLevelMarkText();
    void repaintUnlessStarted();
    int columnFrequency(int column) const;

    // Keys and mouse.
    void bindMouse();
    void stepKind();
    void NextAntenna();
    void spectrumMouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y);
    void spectrumMouseMove(ui::ShiftState shift, int x, int y);
    void knobStep(bool up, bool accel);
    bool formMouseWheel(ui::ShiftState shift, int delta, QPoint mousePos);

    // Menus and last frequencies.
    void makeMenus();
    void rememberFrequency();
    void FillLastFreqsMenu();
    void SortLastFreqs();

    // Capture.
    ui::Bitmap capturePicture() const;
    void savePictureFile(const ui::Bitmap& picture);

    // Settings.
    // The window's own values and the picture window's, each declared once in the order
    // they are restored.
    platform::SettingsTable formTable();
    platform::SettingsTable printFormTable();
    void restoreLastFreqs(const platform::RegistryKey& key);
    void readAntennaNames();

    // Extended layout.
    void applyLayoutTable(bool extended);
    void stackButtonColumn();
    void chainReadoutRow(bool extended);
    void applyWindowSize();

    ui::WindowControls FControls;
    display::TJSpectrum* FCRT = nullptr;
    display::TACF* FACF = nullptr;
    display::TEnterFreq* FEnterFreq = nullptr;
    // The readouts every display frame writes, bound once rather than looked up by name.
    display::TLevelDisp* FLevelDisp = nullptr;
    ui::Label* FvlaMax = nullptr;
    ui::Label* FvlaFreqOfMax = nullptr;
    ui::Label* FlaLevelMark1 = nullptr;
    ui::Label* FlaLevelMark2 = nullptr;
    ui::Label* FlaLevelDiff = nullptr;
    // Written every frame while the gain follows the receiver's own control.
    ui::TrackBar* FtbAmpIF = nullptr;
    display::TBiText* FbtxAmpIF = nullptr;
    display::TSmImage* FimgScale = nullptr;

    int FnRpu = 0;
    bool FStart = false;
    bool FRpuConnected = false;
    int FFrequency = 5000000;
    QString FsFrequency;
    bool FIsLogarithm = false;
    bool FIsAGC = false;
    bool FIsHisto = false;
    int FAttHF = 0;
    int FAmpIF = 0;
    int FAmpLF = 0;
    bool FIsMaxSpectr = false;
    int FVSetkaShift = 0;
    int FNormLevelRpu = 0;
    int FcBasisLevel = 0;
    int FHalfWidth = 0;
    int FMarkerBand = 0;
    int FMarkerFreq = 0;
    int FSubBand = 0;
    int FSubBandOld = 0;
    int FContrastACF = 128;
    int FAverageACF = 10;
    int FSpectrCountAverage = 2;
    bool FIsSpectrAverage = false;
    int FRegimDemod = 0;
    int FBeatTone = 0;
    int FAttIF = 0;
    int FClearSpectrDelay = kClearMaxMsPerFrame;
    int FControlSignal = 0;
    bool FIsRecord = false;
    bool FClientAK_Enabled = false;
    bool FClientAK_Connect = false;
    int FClientAK_Antenna = 0;
    int FClientAK_Channel = 0;
    bool FIsAKC = false;
    int FAttIFAGC = 0;
    bool FIsScanList = false;
    bool FIsScanRange = false;
    bool FIsScanning = false;
    bool FScanningPause = false;
    bool FScanningPauseByFind = false;
    bool FIsDecod = false;
    bool FVisibleEx = false;
    bool FReTurningSize = false;
    bool FStartNetIQ = false;
    bool FPTAConnected = false;
    bool FIsOpu = false;
    bool FSMOConnected = false;
    bool FAutoRecord = false;
    bool FUseResetKC = false;
    std::vector<int> FlsLastFreqs;
    ui::PopupMenu* FrxpmAnt = nullptr;
    std::array<ui::MenuItem*, kAntennaCount> FAntsMI{};
    ui::PopupMenu* FpmLastFreqs = nullptr;
    bool FIsSession = false;
    bool FScanByTimer = false;
    int FBandLF = 0;
    int FBandRpuByMarkers = 0;
    int FHeightShift = 0;
    bool FExtendedSpectr = false;
    int FCRT_Porog = 0;
    int FCRT_LevelMarker = 0;
    float FCRT_LevelMarker_dB = 0;
    int FCRT_LevelMarker_dBx100 = 0;
    int FCRT_LevelMarkerBase = 0;
    float FCRT_LevelMarkerBase_dB = 0;
    int FCRT_LevelMarkerBase_dBx100 = 0;
    bool FShowDeltaLevel = false;
    const std::array<float, 5>* FparrBandDiscret = nullptr;
    bool FSpectrMouseIsDown1 = false;
    bool FSpectrMouseIsDown2 = false;
    bool FimgHorzMouseDown = false;
    int FimgHorzMouseOnDownFreq = 0;
    int FimgHorzMouseDownX = 0;
    int FRpuType = 0;
    bool FModeSSBWithoutShift = false;
    QString FOperatorName;
    QString FSaveFilePath = QStringLiteral("d:\\");
    QString FSaveFileComment;
    QString FSaveFileName;
    int FSaveBmpFormLeft = 0;
    int FSaveBmpFormTop = 0;
};

} // namespace workstation
