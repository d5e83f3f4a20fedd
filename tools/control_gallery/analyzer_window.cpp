/*
 * Runs the analyzer window with no receiver behind it. makeAnalyzerWindow builds and sets up the
 * form, hands its OnCommand2Parent callback to a ScriptedChannel that applies each command back to
 * the same form, and attaches an AnalyzerFeed that writes made-up frames into it. The feed draws
 * frame number frame_ on each call, either from its timer once start() is called or directly
 * through stageAnalyzerForScreenshot. Frames depend only on that counter, so a staged window looks
 * the same on every run. AnalyzerWindow owns the form; the channel and the feed only refer to it.
 */
#include "tools/control_gallery/analyzer_window.h"

#include "display/histo.h"
#include "display/j_spectrum.h"
#include "display/system_resources.h"
#include "display/testing/synthetic_frames.h"
#include "workstation/shared/channel_commands.h"

#include <algorithm>

namespace gallery {
namespace {

using workstation::ChannelCommand;

// The only timer the feed sets, so WMTimer can ignore the id.
constexpr uintptr_t kFrameTimer = 1;
// A fixed count, so staging gives the same picture on every run.
constexpr int kStagedFrames = 40;

} // namespace

ScriptedChannel::ScriptedChannel(workstation::TAnalyzerForm& form) : form_(form) {}

void ScriptedChannel::command(int32_t code, intptr_t argument) {
    const int value = int(argument);
    switch (workstation::channelCommand(code)) {
    case ChannelCommand::Frequency:
    case ChannelCommand::FrequencyAndStart:
        form_.SetFrequency(value);
        break;
    case ChannelCommand::FreqDelta:
        // FreqDelta is relative: at 5000000 with argument -1000 the form goes to 4999000.
        form_.SetFrequency(form_.Frequency() + value);
        break;
    case ChannelCommand::ToggleLogarithm:
        // Toggles read the form's present state, so two toggles in a row bring it back.
        form_.SetIsLogarithm(!form_.IsLogarithm());
        break;
    case ChannelCommand::ToggleAGC:
        form_.SetIsAGC(!form_.IsAGC());
        break;
    case ChannelCommand::ToggleHisto:
        form_.SetIsHisto(!form_.IsHisto());
        break;
    case ChannelCommand::ToggleStart:
        form_.SetStart(!form_.Start());
        break;
    case ChannelCommand::AmplLF:
        form_.SetAmpLF(value);
        break;
    case ChannelCommand::AttHF:
        form_.SetAttHF(value);
        break;
    case ChannelCommand::RegimDemod:
        form_.SetRegimDemod(value);
        break;
    case ChannelCommand::BeatTone:
        form_.SetBeatTone(value);
        break;
    case ChannelCommand::SubBand:
        form_.SetSubBand(value);
        break;
    case ChannelCommand::AttIF:
        form_.SetAmpIF(value);
        break;
    case ChannelCommand::BandLF:
        form_.SetBandLF(value);
        break;
    case ChannelCommand::ToggleRecord:
        form_.SetIsRecord(!form_.IsRecord());
        break;
    // The gallery has no receiver, scan, decoder or post behind its analyzer: the other
    // commands show nothing here.
    case ChannelCommand::ACFTau:
    case ChannelCommand::ShowSetForm:
    case ChannelCommand::TimeAGC:
    case ChannelCommand::Input:
    case ChannelCommand::Antenna:
    case ChannelCommand::ClientAKChannel:
    case ChannelCommand::RestartRpu:
    case ChannelCommand::ToggleSquelch:
    case ChannelCommand::SquelchThr:
    case ChannelCommand::SquelchTime:
    case ChannelCommand::GetStateRpu:
    case ChannelCommand::ThrAGC:
    case ChannelCommand::ToggleAKC:
    case ChannelCommand::BandByMarkers:
    case ChannelCommand::AKCTime:
    case ChannelCommand::BandRpuByMarkers:
    case ChannelCommand::ShowScanList:
    case ChannelCommand::ShowScanRange:
    case ChannelCommand::ToggleScanList:
    case ChannelCommand::ToggleScanRange:
    case ChannelCommand::ScanStart:
    case ChannelCommand::ScanStop:
    case ChannelCommand::ToggleScanningStopFind:
    case ChannelCommand::ReloadScanLists:
    case ChannelCommand::ShowDecodWindow:
    case ChannelCommand::DecodOff:
    case ChannelCommand::ApplyDecodParams:
    case ChannelCommand::Stlg:
    case ChannelCommand::Vtlg:
    case ChannelCommand::CWSignalConditioner:
    case ChannelCommand::ToggleDecodRecord:
    case ChannelCommand::DecodPresetSaved:
    case ChannelCommand::ToggleReTurningSize:
    case ChannelCommand::SendToAnalyze:
    case ChannelCommand::GetFromQueue:
    case ChannelCommand::ServiceK1:
    case ChannelCommand::ServiceK2:
    case ChannelCommand::ServiceResetKC:
    case ChannelCommand::AnalyzerActivated:
    case ChannelCommand::AntennaDoubleClick:
    case ChannelCommand::ToggleAutoRecord:
    case ChannelCommand::ToggleFixStep:
    case ChannelCommand::FixStepValue:
    case ChannelCommand::ToggleScanByTimer:
    case ChannelCommand::ScanByTimerPeriod:
    case ChannelCommand::ExtendedSpectrClick:
    case ChannelCommand::CursorsPos:
    case ChannelCommand::SpectrAverage:
    case ChannelCommand::IsSpectrAverage:
    // Every command is listed and there is no default, so a compiler warning on unhandled enum
    // values points at any new command here.
    case ChannelCommand::Close:
        break;
    }
}

AnalyzerFeed::~AnalyzerFeed() {
    // Stops the timer before the feed goes, so no tick reaches a destroyed object.
    ui::timerService().killTimers(*this);
}

void AnalyzerFeed::start() {
    ui::timerService().setTimer(*this, kFrameTimer, kPeriodMs);
}

void AnalyzerFeed::WMTimer(uintptr_t) {
    nextFrame();
}

// As the channel writes a frame: the picture, then the level and where the maximum is.
void AnalyzerFeed::nextFrame() {
    display::TJSpectrum& screen = form_.CRT();
    // The frame depends on frame_ alone and is sized to the screen's point count and height.
    const display::TMemBuffer frame =
        synthetic::carrierOnNoise(frame_, screen.PointCount(), screen.Height());
    screen.SetBuffer(&frame);
    // The peak is searched among the first PointCount values only, and its index is the position
    // reported.
    const auto peak = std::max_element(frame.begin(), frame.begin() + screen.PointCount());
    // The level is levelSweep's value less 100: a sweep value of 70 gives -30.
    form_.SetLevel(float(synthetic::levelSweep(frame_)) - 100.0f);
    form_.SetMaxPosition(int(peak - frame.begin()));
    const synthetic::AcfMatrix matrix = synthetic::autocorrelationRidge(frame_);
    form_.ACF().SetBufferI(matrix.data());
    // Advanced last, so the spectrum, level and autocorrelation of one call all come from the same
    // frame number.
    ++frame_;
}

AnalyzerWindow makeAnalyzerWindow(bool extended) {
    display::installResources();
    AnalyzerWindow window;
    window.form = std::make_unique<workstation::TAnalyzerForm>(nullptr);
    workstation::TAnalyzerForm& form = *window.form;
    window.channel = std::make_unique<ScriptedChannel>(form);
    form.OnCommand2Parent = [channel = window.channel.get()](int32_t code, intptr_t argument) {
        channel->command(code, argument);
    };
    // Settings go in before Init, and reception starts only after it.
    form.SetnRpu(0);
    form.SetLeft(0);
    form.SetTop(0);
    form.SetRpuConnected(true);
    form.SetAmpIF(100);
    form.SetVSetkaShift(66);
    form.SetIsLogarithm(true);
    form.SetIsHisto(true);
    form.SetBandLF(2);
    form.SetExtendedSpectr(extended);
    form.SetFrequency(5000000);
    form.SetSubBand(0);
    form.SetCRT_LevelMarker_dB(-20.0f);
    form.Init();
    form.SetStart(true);
    // The feed is made but not started; a caller either runs start() for live frames or stages
    // them.
    window.feed = std::make_unique<AnalyzerFeed>(form);
    return window;
}

void stageAnalyzerForScreenshot(AnalyzerWindow& window) {
    for (int i = 0; i < kStagedFrames; ++i) {
        // Calls nextFrame directly, with no timer, so the staged frames do not depend on timing.
        window.feed->nextFrame();
    }
}

} // namespace gallery
