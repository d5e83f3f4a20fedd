// The channel's dispatcher over every command code, and the rules of its setters.
#include "workstation/tests/instance_km1_fixture.h"

#include "workstation/analyzer/analyzer_form.h"
#include "workstation/windows/ompk_set_analyzer.h"

#include <gmock/gmock.h>

#include <climits>
#include <functional>
#include <utility>

namespace workstation::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Sent;

// One row per command code: the argument, the exact triples expected to reach the fake library,
// and an optional predicate for effects the receiver never hears. An empty sent list means nothing
// may go out.
struct Row {
    int32_t code;
    intptr_t argument;
    std::vector<Sent> sent;
    // What else the command changed, for commands the receiver does not hear.
    std::function<bool(const TInstanceKM1&)> changed;
};

// Each command on a channel as constructed (AM, AGC on, nothing restored), by the number
// the windows raise, so that the table holds the protocol itself. The analyzer's track
// bars raise their command again when the channel shows a value on them, so those values
// go out twice.
TEST_F(ChannelTest, EveryCodeTakesItsOneAction) {
    // Values sent may differ from the argument. {18, 9} expects 6 where {18, 4} expects 4, so the
    // input stops at 6. {27, 25} expects 20, sent twice. {44, -5} expects 0, and {61, 6000} keeps
    // 5000.
    const std::vector<Row> rows = {
        {21, 0, {{0, 24, 1}, {0, 14, 0}}, {}},
        {1, 500000, {{0, 2, 1000000}}, {}},
        {3, -7, {{0, 2, 1000000}}, {}},
        {4, 0, {}, [](const TInstanceKM1& c) { return !c.IsLogarithm(); }},
        {5, 0, {{0, 11, 5}, {0, 13, 0}}, [](const TInstanceKM1& c) { return !c.IsAGC(); }},
        {6, 0, {}, [](const TInstanceKM1& c) { return c.IsHisto() && c.AnlzrForm().IsHisto(); }},
        {8, 3, {}, [](const TInstanceKM1& c) { return c.ACFTau() == 133; }},
        {9, 50, {{0, 14, 40}, {0, 14, 40}}, {}},
        {10, 9, {{0, 12, 9}, {0, 12, 9}}, {}},
        {11, 4, {{0, 4, 0}, {0, 3, 93}}, [](const TInstanceKM1& c) { return c.RegimDemod() == 3; }},
        {12, 500, {}, [](const TInstanceKM1& c) { return c.BeatTone() == 0; }},
        {13, 2, {{0, 7, 2000}}, [](const TInstanceKM1& c) { return c.SubBand() == 2; }},
        {14, 30, {}, [](const TInstanceKM1& c) { return c.AttIF() == 0; }},
        {16, 2, {{0, 11, 2}}, {}},
        {17, 1, {{0, 8, 1}}, {}},
        {18, 4, {{0, 16, 4}}, {}},
        {18, 9, {{0, 16, 6}}, [](const TInstanceKM1& c) { return c.Input() == 6; }},
        {22, 0, {{0, 21, 1}}, {}},
        // The settings panel's bars and the decoder window's, moved by the channel, raise
        // the value once more.
        {23, 5, {{0, 22, 5}, {0, 22, 5}}, {}},
        {24, 7, {{0, 23, 7}}, {}},
        {26, 0, {{0, 17, 0}}, {}},
        {27, 25, {{0, 10, 20}, {0, 10, 20}}, {}},
        {28, 0, {}, [](const TInstanceKM1& c) { return c.IsAKC(); }},
        {31, 10, {{0, 7, 32}}, {}},
        {43, 10, {{0, 5, 32}, {0, 5, 32}}, {}},
        {44, -5, {{0, 6, 0}, {0, 6, 0}}, {}},
        {45, 1, {{0, 36, 1}}, {}},
        {48,
         0,
         {},
         [](const TInstanceKM1& c) {
             // Both the channel and its analyzer must show the toggle, so a change reaching only
             // one of them fails the row.
             return !c.ReTurningSize() && !c.AnlzrForm().ReTurningSize();
         }},
        {57,
         0,
         {},
         [](const TInstanceKM1& c) {
             // The setting must reach all three: the channel, its analyzer and its settings form.
             return c.AutoRecord() && c.AnlzrForm().AutoRecord() && c.SetForm().AutoRecord();
         }},
        {38,
         0,
         {},
         [](const TInstanceKM1& c) {
             return c.Scanning().StopFind && c.SetForm().ScanningStopFind();
         }},
        {60, 0, {}, [](const TInstanceKM1& c) { return c.IsFixStep(); }},
        {61, 6000, {}, [](const TInstanceKM1& c) { return c.FixStepValue() == 5000; }},
        // Without a connected receiver a run does not begin, nor does a recording.
        {2, 7000000, {{0, 2, 7000000}}, [](const TInstanceKM1& c) { return !c.Start(); }},
        {7, 0, {}, [](const TInstanceKM1& c) { return !c.Start() && !c.IsSession(); }},
        {25, 0, {}, [](const TInstanceKM1& c) { return !c.IsRecord(); }},
        {51, 0, {}, {}},
        {66,
         200 * 65536 + 100,
         {},
         [](const TInstanceKM1& c) { return c.CursorsPos1() == 100 && c.CursorsPos2() == 200; }},
        {67, 40, {}, [](const TInstanceKM1& c) { return c.SpectrAverage() == 32; }},
        {68, 1, {}, [](const TInstanceKM1& c) { return c.IsSpectrAverage(); }},
    };
    // Each row builds a fresh channel, so no row depends on another's state. The first
    // sentSinceLast drops whatever building sent.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        build();
        sentSinceLast();
        channel->CommandFromInterface(row.code, row.argument);
        EXPECT_EQ(sentSinceLast(), row.sent);
        if (row.changed) {
            EXPECT_TRUE(row.changed(*channel));
        }
        // A known code logs nothing; an unknown-code message would show up here.
        EXPECT_THAT(log, IsEmpty());
    }
}

// By number, as for the table above.
TEST_F(ChannelTest, UnknownCodesAreLoggedAndSilentOnesChangeNothing) {
    build();
    sentSinceLast();
    // These codes include 0, a negative, and numbers lying between known ones. Each must reach the
    // dispatcher's fallback, which logs the code with "from interface".
    for (const int32_t code : {0, -1, 49, 58, 59, 64, 69, 100, 665, 667}) {
        log.clear();
        channel->CommandFromInterface(code, 1);
        EXPECT_THAT(log, ElementsAre("Channel 0 - Unknow command " + std::to_string(code) +
                                     " from interface"));
    }
    log.clear();
    // These codes are accepted without a log line and without sending anything.
    for (const int32_t code : {19, 20, 47, 56, 65}) {
        channel->CommandFromInterface(code, 1);
    }
    EXPECT_THAT(log, IsEmpty());
    EXPECT_THAT(sentSinceLast(), IsEmpty());
}

// By number on both sides: the commands the windows raise and the requests the
// coordinator answers.
TEST_F(ChannelTest, RequestsToTheCoordinator) {
    // The expected lists imply the following. Code 51 raises request 2 only after EV_CONNECT and
    // nothing before it. Code 55 raises request 4 on both channels. Code 666 raises request 1 only
    // on channel 0. The second value is the channel's index.
    for (const int32_t index : {0, 1}) {
        build(index);
        std::vector<std::pair<int32_t, int32_t>> requests;
        channel->SetOnCommandsTo(
            [&requests](int32_t cmd, int32_t params) { requests.emplace_back(cmd, params); });
        channel->CommandFromInterface(51, 0);
        channel->CommandFromInterface(55, 0);
        channel->CommandFromInterface(666, 0);
        channel->DataFromRpu(EV_CONNECT, 1);
        channel->CommandFromInterface(51, 0);
        if (index == 0) {
            EXPECT_THAT(requests, ElementsAre(std::pair{4, 0}, std::pair{1, 0}, std::pair{2, 0}));
        } else {
            EXPECT_THAT(requests, ElementsAre(std::pair{4, 1}, std::pair{2, 1}))
                << "only channel 0 closes; the queue is asked for only while connected";
        }
    }
}

TEST_F(ChannelTest, TheFrequencyIsSentOnlyWhenItChanges) {
    build();
    // The test expects 500000 to leave 1000000 in force, so the second call changes nothing and
    // sends nothing.
    channel->CommandFromInterface(ChannelCommand::Frequency, 500000);
    sentSinceLast();
    channel->CommandFromInterface(ChannelCommand::Frequency, 1000000);
    EXPECT_THAT(sentSinceLast(), IsEmpty());
}

TEST_F(ChannelTest, TheTuningStep) {
    struct Case {
        bool fixStep;
        bool shift;
        int32_t from;
        int32_t delta;
        int32_t to;
    };
    // With the fixed step, only the delta's sign counts: -7 moves one step down, 100 Hz or 1000 Hz
    // with Shift, and +1 moves one step up. Without it, the delta is in hertz: 7000000 - 7 =
    // 6999993. The extreme deltas expect the frequency held at 30000000 and 1000000.
    for (const Case& c :
         {Case{true, false, 7000000, -7, 6999900}, Case{true, true, 7000000, -7, 6999000},
          Case{true, false, 7000000, 1, 7000100}, Case{false, false, 7000000, -7, 6999993},
          Case{false, false, 30000000, INT_MAX, 30000000},
          Case{false, false, 1000000, INT_MIN, 1000000}}) {
        SCOPED_TRACE(c.delta);
        build();
        channel->SetIsFixStep(c.fixStep);
        channel->SetFrequency(c.from);
        // Shift is read from the fake key state when the command arrives; it is not passed with
        // the command.
        keyState.keys.setModifiers(c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        channel->CommandFromInterface(ChannelCommand::FreqDelta, c.delta);
        EXPECT_EQ(channel->Frequency(), c.to);
    }
}

TEST_F(ChannelTest, AModeChangeSendsItsBeatToneFirst) {
    build();
    channel->SetShiftSB(1850);
    sentSinceLast();
    // Entering mode 2 sends the side-band shift, 1850, as command 4 twice before command 3 goes
    // out with 92.
    channel->CommandFromInterface(ChannelCommand::RegimDemod, 2);
    // The beat tone's bar echoes it once.
    EXPECT_THAT(sentSinceLast(), ElementsAre(Sent{0, 4, 1850}, Sent{0, 4, 1850}, Sent{0, 3, 92}));

    // The CW tone is set inside mode 1 so that leaving and re-entering mode 1 shows whether the
    // tone survives.
    channel->CommandFromInterface(ChannelCommand::RegimDemod, 1);
    channel->CommandFromInterface(ChannelCommand::BeatTone, 700);
    channel->CommandFromInterface(ChannelCommand::RegimDemod, 2);
    EXPECT_EQ(channel->BeatToneCW(), 700) << "the CW tone is kept on leaving CW";
    channel->CommandFromInterface(ChannelCommand::RegimDemod, 1);
    EXPECT_EQ(channel->BeatTone(), 700);
}

TEST_F(ChannelTest, AGCOffHandsTheReceiverTheLastAttenuationOfTheAGC) {
    build();
    // 37 stands for the attenuation the AGC last chose. Turning the AGC off sends (11, 5), then
    // (13, 37), and keeps 37 as AttIF.
    channel->SetAttIFAGC(37);
    sentSinceLast();
    channel->CommandFromInterface(ChannelCommand::ToggleAGC, 0);
    EXPECT_THAT(sentSinceLast(), ElementsAre(Sent{0, 11, 5}, Sent{0, 13, 37}));
    EXPECT_EQ(channel->AttIF(), 37);
}

// The AGC time waits while the AGC is off: kept and shown, sent when the AGC comes on.
TEST_F(ChannelTest, TheAGCTimeIsSentOnlyWhileTheAGCIsOn) {
    build();
    channel->CommandFromInterface(ChannelCommand::ToggleAGC, 0);
    ASSERT_FALSE(channel->IsAGC());
    sentSinceLast();
    // Time 1 is kept and shown on the settings form, but it is held back while the AGC is off and
    // sent as (11, 1) once the AGC comes on. While the AGC is on, 9 goes out as 4.
    channel->CommandFromInterface(ChannelCommand::TimeAGC, 1);
    EXPECT_THAT(sentSinceLast(), IsEmpty());
    EXPECT_EQ(channel->TimeAGC(), 1);
    EXPECT_EQ(channel->SetForm().TimeAGC(), 1);
    channel->CommandFromInterface(ChannelCommand::ToggleAGC, 0);
    EXPECT_THAT(sentSinceLast(), ElementsAre(Sent{0, 11, 1}));
    channel->CommandFromInterface(ChannelCommand::TimeAGC, 9);
    EXPECT_THAT(sentSinceLast(), ElementsAre(Sent{0, 11, 4}));
}

// The tuning knob's hint names the step the knob takes.
TEST_F(ChannelTest, TheTuningKnobsHintNamesItsStep) {
    const QString free = QStringLiteral("Перестройка 10 Гц\rс Shift 1 кГц\rс Ctrl 100 Гц");
    build();
    // A step of 250 leaves the free-tuning hint as it is. Only with the fixed step on does the
    // hint name the step, and 6000 shows 5000.
    channel->CommandFromInterface(ChannelCommand::FixStepValue, 250);
    EXPECT_EQ(channel->AnlzrForm().KnobHint(), free);
    channel->CommandFromInterface(ChannelCommand::ToggleFixStep, 0);
    EXPECT_EQ(channel->AnlzrForm().KnobHint(), QStringLiteral("Перестройка 250 Гц"));
    channel->CommandFromInterface(ChannelCommand::FixStepValue, 6000);
    EXPECT_EQ(channel->AnlzrForm().KnobHint(), QStringLiteral("Перестройка 5000 Гц"));
    channel->CommandFromInterface(ChannelCommand::ToggleFixStep, 0);
    EXPECT_EQ(channel->AnlzrForm().KnobHint(), free);
}

// What a setter keeps, the analyzer shows: the input as its control signal, the marker
// band at its floor, the receiver type as reported; the tuning step keeps its own floor.
TEST_F(ChannelTest, TheAnalyzerShowsWhatTheSettersKeep) {
    build();
    // The cases share one channel and run in order. Band 10 shows 32, its floor; a step of 0
    // leaves the earlier 1 on both the channel and the settings form.
    const std::vector<std::pair<std::function<void()>, std::function<bool()>>> cases = {
        {[&] { channel->SetInput(4); }, [&] { return channel->AnlzrForm().ControlSignal() == 4; }},
        {[&] { channel->SetBandRpuByMarkers(10); },
         [&] { return channel->AnlzrForm().BandRpuByMarkers() == 32; }},
        {[&] { channel->SetBandRpuByMarkers(2400); },
         [&] { return channel->AnlzrForm().BandRpuByMarkers() == 2400; }},
        {[&] { channel->DataFromRpu(EV_RPU_TYPE, 1); },
         [&] { return channel->AnlzrForm().RpuType() == 1; }},
        {[&] { channel->SetFixStepValue(1); }, [&] { return channel->FixStepValue() == 1; }},
        {[&] { channel->SetFixStepValue(0); },
         [&] { return channel->FixStepValue() == 1 && channel->SetForm().FixStepValue() == 1; }},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        cases[i].first();
        EXPECT_TRUE(cases[i].second());
    }
}

TEST_F(ChannelTest, SpectrumReductionAndLagTables) {
    build();
    // A stored reduction is rounded up to a multiple of 6 within 0..60: 1 gives 6, 20 gives 24, 25
    // gives 30, and 61 gives 60. The shift is the reduction divided by 6, so 24 gives 4.
    const std::vector<std::pair<int32_t, int32_t>> reductions = {
        {-1, 0}, {0, 0}, {1, 6}, {20, 24}, {24, 24}, {25, 30}, {61, 60}, {INT_MAX, 60}};
    for (const auto& [stored, reduction] : reductions) {
        channel->SetCoeffSpectr(stored);
        EXPECT_EQ(channel->CoeffSpectr(), reduction) << stored;
        EXPECT_EQ(channel->ShiftSpectr(), reduction / 6) << stored;
    }
    // The lag is taken from the distance. 0 and negative distances give 400, 3 gives 133 (400 /
    // 3), and 500 gives 0.
    const std::vector<std::pair<int32_t, int32_t>> lags = {{0, 400}, {3, 133}, {500, 0}, {-5, 400}};
    for (const auto& [distance, lag] : lags) {
        channel->CommandFromInterface(ChannelCommand::ACFTau, distance);
        EXPECT_EQ(channel->ACFTau(), lag) << distance;
    }
}

} // namespace
} // namespace workstation::test
