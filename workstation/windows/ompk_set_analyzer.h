#pragma once

#include "workstation/shared/channel_commands.h"
#include "workstation/shared/on_command_2_parent.h"

#include "platform/ui/form.h"
#include "platform/ui/window_description.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The settings panel of one receiver channel: AGC time, low-frequency band, input,
// squelch, AGC threshold, fixed tuning step, the period of scanning by timer, and the
// image that ends the program. A pure view: every operator action goes to the channel as
// a numbered command, and the channel writes what it accepted back into the properties,
// which only show it (a write that moves a track bar raises that bar's command as a move
// does). It hides itself when it loses activation. GUI thread only.
namespace workstation {

class TSetForm : public ui::Form {
public:
    static constexpr int kHeight = 400;

    explicit TSetForm(ui::Component* owner);

    const ui::WindowControls& Controls() const { return FControls; }

    TOnCommand2Parent OnCommand2Parent;

    int nRpu() const { return FnRpu; }
    void SetnRpu(int value);
    int TimeAGC() const { return FTimeAGC; }
    void SetTimeAGC(int value);
    int BandLF() const { return FBandLF; }
    void SetBandLF(int value);
    int Input() const { return FInput; }
    void SetInput(int value);
    int ClientAK_Channel() const { return FClientAK_Channel; }
    void SetClientAK_Channel(int value);
    bool Squelch() const { return FSquelch; }
    void SetSquelch(bool value);
    int SquelchThr() const { return FSquelchThr; }
    void SetSquelchThr(int value);
    int SquelchTime() const { return FSquelchTime; }
    void SetSquelchTime(int value);
    int ThrAGC() const { return FThrAGC; }
    void SetThrAGC(int value);
    int AKCTime() const { return FAKCTime; }
    void SetAKCTime(int value);
    bool ScanningStopFind() const { return FScanningStopFind; }
    void SetScanningStopFind(bool value);
    bool AutoRecord() const { return FAutoRecord; }
    void SetAutoRecord(bool value);
    bool IsFixStep() const { return FIsFixStep; }
    void SetIsFixStep(bool value);
    int FixStepValue() const { return FFixStepValue; }
    void SetFixStepValue(int value);
    bool ScanByTimer() const { return FScanByTimer; }
    void SetScanByTimer(bool value) { FScanByTimer = value; }
    int ScanByTimerPeriod() const { return FScanByTimerPeriod; }
    void SetScanByTimerPeriod(int value);

private:
    void FormCreate();
    void bindCommands();
    void raise(ChannelCommand code, intptr_t argument);
    // Lights the lamp among names whose Tag is value and darkens the others.
    void lightByTag(std::span<const std::string_view> names, int value);
    void setLamp(std::string_view name, bool on);
    template <typename ControlType>
    ControlType& control(std::string_view name) const {
        return FControls.get<ControlType>(name);
    }

    ui::WindowControls FControls;
    // The number of each item of cbFixStep, for the lookup of FixStepValue.
    std::vector<int> FFixSteps;

    int FnRpu = 0;
    int FTimeAGC = 0;
    int FBandLF = 0;
    int FInput = 0;
    int FClientAK_Channel = 0;
    bool FSquelch = false;
    int FSquelchThr = 0;
    int FSquelchTime = 0;
    int FThrAGC = 0;
    int FAKCTime = 0;
    bool FScanningStopFind = false;
    bool FAutoRecord = false;
    bool FIsFixStep = false;
    int FFixStepValue = 0;
    bool FScanByTimer = false;
    int FScanByTimerPeriod = 0;
};

} // namespace workstation
