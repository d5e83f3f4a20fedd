// A channel's reception runs and recordings on their own, against a surroundings that
// logs every call: the order in which a run and its recording open and close, what is
// handed to the coordinator, a recording that cannot start, the run names of a network
// demand, and the automatic recording a connect leaves out.
#include "workstation/channel/channel_runs.h"
#include "workstation/tests/sample_blocks.h"

#include "platform/core/clock.h"
#include "platform/core/testing/scratch_folder.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace workstation::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr int32_t kChannel = 2;

// Every call of the part, and every event it hands the coordinator, as one line in order.
class LoggingSurroundings : public RunSurroundings {
public:
    bool connected = true;
    int32_t frequencyHz = 7000000;
    int32_t band = 3000;
    int32_t level = -60;
    QString folder;
    bool shift = false;
    std::vector<std::string> calls;

    bool receiverConnected() const override { return connected; }
    int32_t frequency() const override { return frequencyHz; }
    int32_t bandIF() const override { return band; }
    int32_t currentLevel() const override { return level; }
    QString recordingFolder() const override { return folder; }
    bool shiftHeld() const override { return shift; }
    void switchReceiver(bool on) override {
        calls.emplace_back(on ? "switch receiver on" : "switch receiver off");
    }
    void stopScan() override { calls.emplace_back("stop scan"); }
    void resetAverages() override { calls.emplace_back("reset averages"); }
    void clearHFAttenuation() override { calls.emplace_back("clear HF attenuation"); }
    void followRunWithDecoderText(bool open) override { note("decoder text", open); }
    void clearAKCResult() override { calls.emplace_back("clear AKC"); }
    void showStart(bool on) override { note("show start", on); }
    void showSession(bool on) override { note("show session", on); }
    void showRecord(bool on) override { note("show record", on); }
    void reportRecordState(bool recording) override { note("report record", recording); }
    void log(const QString& line) override { calls.push_back("log " + line.toStdString()); }

    void note(const std::string& what, bool on) { calls.push_back(what + (on ? " 1" : " 0")); }
    std::vector<std::string> takeCalls() { return std::exchange(calls, {}); }
};

class ChannelRunsTest : public ::testing::Test {
protected:
    ChannelRunsTest() {
        platform::setClock(&clock);
        std::filesystem::create_directory(scratch / "IFS");
        world.folder = QString::fromStdString((scratch / "IFS").string() + "/");
        logEvents(runs);
    }
    ~ChannelRunsTest() override { platform::setClock(nullptr); }

    // The coordinator's events go into the same log, and their records are kept.
    void logEvents(ChannelRuns& part) {
        part.SetOnBeforeRecordToBD([this](int32_t channel, int32_t type) {
            world.calls.push_back("before " + std::to_string(channel) + "/" + std::to_string(type));
        });
        part.SetOnRecordToSessionBD([this](int32_t type, const TSessions* run) {
            world.calls.emplace_back(type == 0 ? "run opened" : "run closed");
            runsHanded.push_back(*run);
        });
        part.SetOnRecordToRecordBD([this](int32_t type, const TRecords* record) {
            world.calls.emplace_back(type == 0 ? "record opened" : "record closed");
            recordsHanded.push_back(*record);
        });
        part.SetOnChangeState([this](const TStatePost* state) {
            world.calls.push_back("state " + std::to_string(state->WorkMode) + "/" +
                                  std::to_string(state->StateMode));
            statesHanded.push_back(*state);
        });
        part.SetOnRecordEvent([this](const TRecordParams* params) {
            world.calls.push_back("record ended, shift " + std::to_string(params->Special) +
                                  ", channel " + std::to_string(params->nRpu));
        });
    }

    std::filesystem::path recordingNamed(const char* name) const {
        return scratch / "IFS" / std::filesystem::u8path(name);
    }

    platform::FakeClock clock{{2026, 12, 0, 13, 7, 30, 0, 0}};
    platform::testing::ScratchFolder scratch{"channel-runs"};
    LoggingSurroundings world;
    ChannelRuns runs{world, kChannel};
    std::vector<TSessions> runsHanded;
    std::vector<TRecords> recordsHanded;
    std::vector<TStatePost> statesHanded;
};

// A run with automatic recording: the run is booked and shown before its recording opens,
// and the receiver is switched on last; the end closes the recording before the run.
TEST_F(ChannelRunsTest, ARunAndItsRecordingOpenAndCloseInOrder) {
    runs.SetAutoRecord(true);
    runs.SetStart(true);
    EXPECT_THAT(world.takeCalls(),
                ElementsAre("stop scan", "before 2/0", "run opened", "state 3/0", "clear AKC",
                            "decoder text 1", "before 2/1", "record opened", "state 3/1",
                            "show record 1", "report record 1", "clear HF attenuation",
                            "show session 1", "reset averages", "switch receiver on",
                            "show start 1"));
    EXPECT_TRUE(runs.Start());
    EXPECT_TRUE(runs.IsSession());
    EXPECT_TRUE(runs.IsRecord());
    EXPECT_TRUE(std::filesystem::exists(recordingNamed("2026_12_13_07ч30м00с_07000кГц.ifs")));

    world.shift = true;
    runs.SetStart(false);
    EXPECT_THAT(world.takeCalls(),
                ElementsAre("run closed", "record closed", "state 3/0",
                            "record ended, shift 1, channel 2", "show record 0", "report record 0",
                            "state 0/0", "decoder text 0", "show session 0", "switch receiver off",
                            "show start 0"));
    EXPECT_FALSE(runs.Start());
    EXPECT_FALSE(runs.IsSession());
    EXPECT_FALSE(runs.IsRecord());

    // What the coordinator was handed: the run at its opening and closing, the recording
    // likewise, each with what the channel heard when it opened.
    const double opened = platform::toDateTime(clock.localTime());
    ASSERT_EQ(runsHanded.size(), 2u);
    EXPECT_EQ(runsHanded[0].Freq, 7000000);
    EXPECT_EQ(runsHanded[0].nRpu, kChannel);
    EXPECT_EQ(runsHanded[0].StartBy, kStartByOperator);
    EXPECT_EQ(runsHanded[0].TimeB, opened);
    EXPECT_EQ(runsHanded[0].CountRecords, 0);
    EXPECT_EQ(runsHanded[1].CountRecords, 1);
    ASSERT_EQ(recordsHanded.size(), 2u);
    EXPECT_EQ(recordsHanded[0].Freq, 7000000);
    EXPECT_EQ(recordsHanded[0].BandIF, 3000);
    EXPECT_EQ(recordsHanded[0].Level, -60);
    EXPECT_EQ(recordsHanded[0].nRpu, kChannel);
    EXPECT_EQ(recordsHanded[0].TimeE, recordsHanded[0].TimeB);
    EXPECT_EQ(recordsHanded[0].AKC.TypeTx, -1);
    EXPECT_EQ(recordsHanded[0].AKC.TypeMod, -1);
    EXPECT_EQ(recordsHanded[1].FileName, world.folder + "2026_12_13_07ч30м00с_07000кГц.ifs");
    // The state while the recording is open: what it heard, stamped with the time.
    ASSERT_EQ(statesHanded.size(), 4u);
    const TStatePost& recording = statesHanded[1];
    EXPECT_EQ(recording.nRpu, kChannel);
    EXPECT_EQ(recording.Time, opened);
    EXPECT_EQ(recording.Freq, 7000000);
    EXPECT_EQ(recording.Level, -60);
    EXPECT_EQ(recording.Band, 3000);
    EXPECT_EQ(recording.ComCenterOwner, 0);
    EXPECT_EQ(recording.ComCenter, 0);
    // The record of the recording that ended is cleared for the next one.
    EXPECT_TRUE(runs.Records().FileName.isEmpty());
}

// What is refused or done only in part, and the scan's own start and end: the calls each
// makes.
TEST_F(ChannelRunsTest, RefusalsAndTheScansOwnStartAndEnd) {
    struct Case {
        const char* what;
        bool connected;
        std::function<void(ChannelRuns&)> act;
        std::vector<std::string> calls;
        bool start;
        bool session;
    };
    const std::vector<Case> cases = {
        {"start without a receiver",
         false,
         [](ChannelRuns& r) { r.SetStart(true); },
         {"stop scan"},
         false,
         false},
        {"record without a run",
         true,
         [](ChannelRuns& r) { r.SetIsRecord(true); },
         {"show record 0"},
         false,
         false},
        {"run by a scan: the scan goes on, the averages stay",
         true,
         [](ChannelRuns& r) { r.SetStartByScan(true); },
         {"before 2/0", "run opened", "state 3/0", "clear AKC", "decoder text 1",
          "clear HF attenuation", "show session 1", "switch receiver on", "show start 1"},
         true,
         true},
        {"a scan's end ends the run it began",
         true,
         [this](ChannelRuns& r) {
             r.SetStartByScan(true);
             world.calls.clear();
             r.SetStartByScan(false);
         },
         {"run closed", "state 0/0", "decoder text 0", "show session 0", "switch receiver off",
          "show start 0"},
         false,
         false},
        {"a start kind that is none: the open run closes, the receiver stays on",
         true,
         [this](ChannelRuns& r) {
             r.SetStart(true);
             world.calls.clear();
             r.SessionStartBy(7);
         },
         {"run closed", "state 0/0", "decoder text 0", "show session 0"},
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChannelRuns fresh{world, kChannel};
        logEvents(fresh);
        world.connected = c.connected;
        world.calls.clear();
        c.act(fresh);
        EXPECT_THAT(world.takeCalls(), ElementsAreArray(c.calls));
        EXPECT_EQ(fresh.Start(), c.start);
        EXPECT_EQ(fresh.IsSession(), c.session);
        EXPECT_FALSE(fresh.IsRecord());
    }
}

// A recording whose file cannot be made is logged and does not count as open: the
// coordinator is handed no opening that no closing would follow, the run counts no
// recording, and the run goes on.
TEST_F(ChannelRunsTest, ARecordingThatCannotStartLeavesTheRunGoingOn) {
    runs.SetStart(true);
    world.folder = QString::fromStdString((scratch / "missing").string() + "/");
    world.calls.clear();
    runs.SetIsRecord(true);
    const std::string name = world.folder.toStdString() + "2026_12_13_07ч30м00с_07000кГц.ifs";
    EXPECT_THAT(world.takeCalls(), ElementsAre("before 2/1",
                                               "log Channel 2 - can't start recording " + name +
                                                   " : \"No such file or directory\"",
                                               "show record 0", "report record 0"));
    EXPECT_TRUE(recordsHanded.empty());
    EXPECT_EQ(runs.Sessions().CountRecords, 0);
    EXPECT_FALSE(runs.IsRecord());
    EXPECT_TRUE(runs.IsSession());
    EXPECT_TRUE(runs.Records().FileName.isEmpty());
    EXPECT_FALSE(runs.FilePlrRec().IsOpen());
    EXPECT_EQ(runs.StateChannel().StateMode, 0);
}

// The names a network demand gave are the run's only when it begins by that demand; a
// recording confirmed by the operator carries the run's net and call, one without
// confirmation does not, nor is it reported to the coordinator.
TEST_F(ChannelRunsTest, RunNamesOfANetworkDemand) {
    runs.SetNetName(QStringLiteral("Сеть 5"));
    runs.SetnNetDemand(12);
    runs.SetnRadioNet(34);
    runs.SetCall(QStringLiteral("RXA"));
    struct Case {
        int32_t by;
        int32_t nNetDemand;
        QString call;
        QString netName;
        int32_t nRadioNet;
    };
    const std::vector<Case> cases = {
        {kStartByNetDemand, 12, QStringLiteral("RXA"), QStringLiteral("Сеть 5"), 34},
        {kStartByOperator, -1, QString(), QString(), 0},
        {kStartByScan, -1, QString(), QString(), 0},
        {kStartByNetDemand, 12, QStringLiteral("RXA"), QStringLiteral("Сеть 5"), 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.by);
        runs.SessionStartBy(c.by);
        EXPECT_EQ(runs.Sessions().StartBy, c.by);
        EXPECT_EQ(runs.Sessions().nNetDemand, c.nNetDemand);
        EXPECT_EQ(runs.Sessions().Call, c.call);
        EXPECT_EQ(runs.Sessions().NetName, c.netName);
        EXPECT_EQ(runs.Sessions().nRadioNet, c.nRadioNet);
    }

    runs.SetIsRecord(true);
    ASSERT_FALSE(recordsHanded.empty());
    EXPECT_EQ(recordsHanded.back().nRadioNet, 34);
    EXPECT_EQ(recordsHanded.back().Call, QStringLiteral("RXA"));
    runs.SetIsRecord(false);
    world.calls.clear();
    clock.advance(1000);
    runs.SetIsRecordNoConfirm(true);
    EXPECT_EQ(recordsHanded.back().nRadioNet, 0);
    EXPECT_TRUE(recordsHanded.back().Call.isEmpty());
    EXPECT_TRUE(runs.IsRecord());
    EXPECT_TRUE(std::filesystem::exists(recordingNamed("2026_12_13_07ч30м01с07000кГц.ifs")));
    runs.SetIsRecordNoConfirm(false);
    for (const std::string& call : world.takeCalls()) {
        EXPECT_NE(call.rfind("report record", 0), 0u) << call;
    }
}

// A connect begins a run without its recording, and automatic recording stays chosen
// for the runs after it.
TEST_F(ChannelRunsTest, AConnectLeavesAutomaticRecordingForTheNextRun) {
    runs.SetAutoRecord(true);
    runs.StartOnConnect();
    EXPECT_TRUE(runs.IsSession());
    EXPECT_FALSE(runs.IsRecord());
    EXPECT_TRUE(runs.AutoRecord());
    runs.SetStart(true);
    EXPECT_TRUE(runs.IsRecord());
}

// Blocks go into the open recording only; its peak level only rises while it is open.
TEST_F(ChannelRunsTest, BlocksAndLevelsGoIntoTheOpenRecordingOnly) {
    const TPlrM1Data block = patternBlock(0);
    runs.RecordBlock(block.Data, plrm1::kIqPerBlock, 0);
    runs.RaisePeakLevel(10);
    EXPECT_EQ(runs.Records().Level, 0);
    EXPECT_THAT(world.takeCalls(), IsEmpty());

    runs.SetStart(true);
    runs.SetIsRecord(true);
    runs.RecordBlock(block.Data, plrm1::kIqPerBlock, 0);
    runs.RecordBlock(block.Data, plrm1::kIqPerBlock, 0);
    EXPECT_EQ(runs.FilePlrRec().SampleCount(), 2 * plrm1::kIqPerBlock);
    runs.RaisePeakLevel(-70);
    EXPECT_EQ(runs.Records().Level, -60);
    runs.RaisePeakLevel(-20);
    EXPECT_EQ(runs.Records().Level, -20);
    runs.SetIsRecord(false);
    EXPECT_EQ(recordsHanded.back().Level, -20);
    world.calls.clear();
    runs.RecordBlock(block.Data, plrm1::kIqPerBlock, 0);
    runs.RaisePeakLevel(10);
    EXPECT_EQ(runs.Records().Level, 0);
    EXPECT_THAT(world.takeCalls(), IsEmpty());
}

// Blocks the binding dropped leave a gap no recording may hold: the file ends whole at the
// block before it and a new file, opened as the first one was and told to the coordinator
// alike, goes on from the block after it, with one line naming both and the count. A loss
// while nothing records changes nothing.
TEST_F(ChannelRunsTest, AGapInTheBlocksEndsTheFileAndTheRecordingGoesOnInANewOne) {
    const auto record = [this](uint32_t block, int64_t lostBefore) {
        const TPlrM1Data data = patternBlock(block);
        runs.RecordBlock(data.Data, plrm1::kIqPerBlock, lostBefore);
    };
    runs.SetStart(true);
    record(0, 5);
    EXPECT_FALSE(runs.IsRecord());
    runs.SetIsRecord(true);
    record(1, 0);
    record(2, 0);
    world.calls.clear();
    record(6, 3);
    record(7, 0);

    const QString first = world.folder + "2026_12_13_07ч30м00с_07000кГц.ifs";
    const QString second = world.folder + "2026_12_13_07ч30м00с_07000кГц_2.ifs";
    EXPECT_THAT(world.takeCalls(),
                ElementsAre("record closed", "state 3/0", "record ended, shift 0, channel 2",
                            "show record 0", "report record 0", "before 2/1", "record opened",
                            "state 3/1", "show record 1", "report record 1",
                            "log Channel 2 - recording " + first.toStdString() +
                                " ends before 3 lost data blocks, " + second.toStdString() +
                                " goes on"));
    EXPECT_TRUE(runs.IsRecord());
    EXPECT_EQ(runs.Records().FileName, second);
    EXPECT_EQ(runs.Sessions().CountRecords, 2);
    ASSERT_EQ(recordsHanded.size(), 3u);
    EXPECT_EQ(recordsHanded[1].FileName, first);
    EXPECT_EQ(recordsHanded[2].FileName, second);
    runs.SetIsRecord(false);
    expectPatternBlocks(platform::testing::readBytes(first.toStdString()), {1, 2});
    expectPatternBlocks(platform::testing::readBytes(second.toStdString()), {6, 7});

    // A recording opened without confirmation goes on as one too: its name has no "_"
    // before the kHz, and the coordinator hears nothing of it.
    clock.advance(1000);
    runs.SetIsRecordNoConfirm(true);
    world.calls.clear();
    record(9, 1);
    EXPECT_TRUE(runs.IsRecord());
    EXPECT_EQ(runs.Records().FileName, world.folder + "2026_12_13_07ч30м01с07000кГц_2.ifs");
    for (const std::string& call : world.takeCalls()) {
        EXPECT_NE(call.rfind("report record", 0), 0u) << call;
    }
}

} // namespace
} // namespace workstation::test
