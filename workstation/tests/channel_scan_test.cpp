// A channel's scan on its own, through a recording stand-in of what surrounds it: the
// scan's state table and what each step sends and shows, a scan that takes over a
// reception run, what the list and the range become on their way to the receiver, the
// selection of one kind, the settings that stop a running scan, and the file.
#include "workstation/channel/channel_scan.h"

#include "platform/core/cp1251.h"
#include "platform/core/paths.h"
#include "platform/core/testing/scratch_folder.h"
#include "platform/core/whole_file.h"

#include <gmock/gmock.h>

#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace workstation::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::string call(const std::string& name, std::initializer_list<int32_t> values) {
    std::string text = name;
    for (const int32_t value : values) {
        text += ' ' + std::to_string(value);
    }
    return text;
}

// Logs every call in order; the run is on while `run` says so, and ending it clears it.
class RecordingScanSurroundings final : public ScanSurroundings {
public:
    std::vector<std::string> calls;
    std::vector<std::string> log;
    bool run = false;

    // The calls since the last take.
    std::vector<std::string> take() { return std::exchange(calls, {}); }

    void addScanChannel(TScanChannel& c) override {
        calls.push_back(call("channel", {c.nIndex, c.Freq, c.Band, c.AttHF, c.AmplIF, c.AmplLF,
                                         c.TimeStop, c.ThrFind}));
    }
    void addScanRange(TScan_Range& r) override {
        calls.push_back(call("range", {r.FreqB, r.FreqE, r.Step, r.TimeStop, r.ThrFind}));
    }
    void startScanning(TScanStartParam& p) override {
        calls.push_back(call("start", {p.By, p.Down, p.Find, p.ChanB, p.ChanE}));
    }
    void continueScanning(int32_t ADown) override { calls.push_back(call("continue", {ADown})); }
    void stopScanning() override { calls.push_back("stop"); }
    void restoreBandIF() override { calls.push_back("bandIF"); }
    bool runOn() const override { return run; }
    void endRun() override {
        run = false;
        calls.push_back("endRun");
    }
    void switchReceiverOn() override { calls.push_back("receiverOn"); }
    void showIsScanList(bool v) override { calls.push_back(call("showList", {v})); }
    void showIsScanRange(bool v) override { calls.push_back(call("showRange", {v})); }
    void showScanning(bool v) override { calls.push_back(call("showScanning", {v})); }
    void showScanningPause(bool v) override { calls.push_back(call("showPause", {v})); }
    void showScanningPauseByFind(bool v) override { calls.push_back(call("showByFind", {v})); }
    void showScanningStopFind(bool v) override { calls.push_back(call("showStopFind", {v})); }
    void showScanByTimer(bool v) override { calls.push_back(call("showByTimer", {v})); }
    void showScanByTimerPeriod(int32_t v) override { calls.push_back(call("showPeriod", {v})); }
    void logLine(const QString& line) override { log.push_back(line.toStdString()); }
};

constexpr int32_t kUp = 1;
constexpr int32_t kDown = 0;

class ChannelScanTest : public ::testing::Test {
protected:
    ChannelScanTest() { platform::setProgramFolder(scratch.path()); }
    ~ChannelScanTest() override { platform::setProgramFolder({}); }

    // A list of two entries selected, nothing sent yet.
    void selectList() {
        TScanList& list = scan.ScanList();
        list.Count = 2;
        list.List[0] = {0, 7000000, 3000, 9, 20, 5, 100, 30};
        list.List[1] = {1, 8000000, 4000, 0, 0, 0, 300, 0};
        scan.SetIsScanList(true);
        world.take();
    }

    platform::testing::ScratchFolder scratch;
    RecordingScanSurroundings world;
    ChannelScan scan{3, world};
};

// Idle, running, paused and back, with what each step sends and shows; a stop of an idle
// scan does nothing.
TEST_F(ChannelScanTest, TheScanFollowsItsStateTable) {
    selectList();
    scan.ScanStart(kUp);
    EXPECT_THAT(world.take(), ElementsAre("start 0 0 1 0 1", "showScanning 1", "showPause 0"));
    EXPECT_TRUE(scan.Scanning().Start);
    EXPECT_TRUE(scan.Scanning().ByList);
    EXPECT_TRUE(scan.Scanning().Up);

    // A request pauses the receiver's scan; the analyzer's pause display is left alone.
    scan.ScanStopRequest();
    EXPECT_THAT(world.take(), ElementsAre("stop"));
    EXPECT_TRUE(scan.Scanning().Pause);

    // A start of a running scan continues it, the other way if asked.
    scan.ScanStart(kDown);
    EXPECT_THAT(world.take(), ElementsAre("continue 1", "showScanning 1", "showPause 0"));
    EXPECT_FALSE(scan.Scanning().Up);
    EXPECT_FALSE(scan.Scanning().Pause);

    // A request of a paused scan stops it, and the receiver gets its IF band back.
    scan.ScanStopRequest();
    scan.ScanStopRequest();
    EXPECT_THAT(world.take(),
                ElementsAre("stop", "stop", "showScanning 0", "showPause 0", "bandIF"));
    EXPECT_FALSE(scan.Scanning().Start);

    scan.ScanStop();
    EXPECT_THAT(world.take(), IsEmpty());
}

// The receiver stopped on a find: the scan pauses there with the reason shown, and the
// next request stops it.
TEST_F(ChannelScanTest, AStopOfTheReceiverPausesTheScan) {
    selectList();
    scan.ScanStart(kUp);
    world.take();
    for (const int32_t reason : {1, 0}) {
        TPlrM1StopScan stop{};
        stop.Reason = reason;
        stop.Freq = 7000000;
        scan.PausedByReceiver(stop);
        EXPECT_THAT(world.take(), ElementsAre(call("showByFind", {reason != 0}), "showPause 1"));
        EXPECT_EQ(int32_t{scan.Scanning().PauseParam.Freq}, 7000000);
        EXPECT_TRUE(scan.Scanning().Pause);
    }
    scan.ScanStopRequest();
    EXPECT_FALSE(scan.Scanning().Start);
}

// A scan begun from a reception run ends the run but keeps the receiver on, and then
// shows the spectrum while it runs; a scan begun without one ends the run of its find
// when it continues.
TEST_F(ChannelScanTest, AScanTakesOverTheReceptionRun) {
    struct Case {
        const char* name;
        bool runAtStart;
        std::vector<std::string> atStart;
        std::vector<std::string> atContinue;
    };
    const Case cases[] = {
        {"begun from a run",
         true,
         {"endRun", "receiverOn", "start 0 0 1 0 1", "showScanning 1", "showPause 0"},
         {"continue 0", "showScanning 1", "showPause 0"}},
        {"begun without a run",
         false,
         {"start 0 0 1 0 1", "showScanning 1", "showPause 0"},
         {"endRun", "continue 0", "showScanning 1", "showPause 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelScan fresh{3, world};
        fresh.ScanList().Count = 2;
        fresh.SetIsScanList(true);
        world.run = c.runAtStart;
        world.take();
        fresh.ScanStart(kUp);
        EXPECT_THAT(world.take(), ::testing::ElementsAreArray(c.atStart));
        EXPECT_EQ(fresh.Scanning().TimeScanAllowed, c.runAtStart);
        EXPECT_EQ(ScanHoldsSpectrum(fresh.Scanning()), !c.runAtStart);
        // The receiver stopped on a find, and a run of it began.
        fresh.SetScanningPause(true);
        world.run = true;
        world.take();
        fresh.ScanStart(kUp);
        EXPECT_THAT(world.take(), ::testing::ElementsAreArray(c.atContinue));
    }
}

// Each entry at its place, the IF attenuation counted down from 119 and the scan's dwell
// in place of the entry's own time; a range is sent only with both ends, with the dwell.
TEST_F(ChannelScanTest, TheListAndTheRangeAsTheReceiverGetsThem) {
    selectList();
    scan.SetScanByTimerPeriod(1200);
    EXPECT_THAT(world.take(),
                ElementsAre("channel 0 7000000 3000 9 99 5 1200 30",
                            "channel 1 8000000 4000 0 119 0 1200 0", "showPeriod 1200"));
    scan.ScanRange() = {5000000, 0, 1000, 50, 12};
    scan.SetIsScanRange(true);
    EXPECT_THAT(world.take(), ElementsAre("showRange 1", "showList 0"));
    scan.ScanRange().Fe = 6000000;
    scan.SendScanSelection();
    EXPECT_THAT(world.take(), ElementsAre("range 5000000 6000000 1000 1200 12"));
    // A range scan starts from the range, by find.
    scan.ScanStart(kUp);
    EXPECT_THAT(world.take(), ElementsAre("start 1 0 1 0 0", "showScanning 1", "showPause 0"));
}

TEST_F(ChannelScanTest, TheDwellIsKeptWithinItsLimits) {
    const std::pair<int32_t, int32_t> cases[] = {
        {100, 500}, {500, 500}, {3000, 3000}, {5000, 5000}, {9000, 5000}};
    for (const auto& [asked, kept] : cases) {
        scan.SetScanByTimerPeriod(asked);
        EXPECT_EQ(scan.ScanByTimerPeriod(), kept) << asked;
    }
}

// Nothing starts without a selection or on an empty one.
TEST_F(ChannelScanTest, NothingStartsOnAnEmptySelection) {
    scan.ScanStart(kUp);
    scan.SetIsScanList(true);
    scan.SetIsScanRange(true);
    scan.ScanRange() = {5000000, 5000000, 1000, 50, 12};
    world.take();
    scan.ScanStart(kUp);
    scan.SetIsScanList(true);
    world.take();
    scan.ScanStart(kUp);
    EXPECT_THAT(world.take(), IsEmpty());
    EXPECT_FALSE(scan.Scanning().Start);
}

// What stops a running scan: deselecting its kind (not the other), an edit of its kind,
// and a change of the timed scan's settings while it runs unpaused.
TEST_F(ChannelScanTest, AScanStopsWhenItsGroundChanges) {
    struct Case {
        const char* name;
        bool paused;
        void (*change)(ChannelScan&);
        bool stops;
    };
    const Case cases[] = {
        {"the range deselected", false, [](ChannelScan& s) { s.SetIsScanRange(false); }, false},
        {"the list deselected", false, [](ChannelScan& s) { s.SetIsScanList(false); }, true},
        {"the list deselected while paused", true, [](ChannelScan& s) { s.SetIsScanList(false); },
         true},
        {"the range selected", false, [](ChannelScan& s) { s.SetIsScanRange(true); }, true},
        {"the list edited", false, [](ChannelScan& s) { s.ScanListEdited(); }, true},
        {"the list edited while paused", true, [](ChannelScan& s) { s.ScanListEdited(); }, false},
        {"the range edited", false, [](ChannelScan& s) { s.ScanRangeEdited(); }, false},
        {"the timer set", false, [](ChannelScan& s) { s.SetScanByTimer(true); }, true},
        {"the timer set while paused", true, [](ChannelScan& s) { s.SetScanByTimer(true); }, false},
        {"the dwell without the timer", false, [](ChannelScan& s) { s.SetScanByTimerPeriod(1000); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelScan fresh{3, world};
        fresh.ScanList().Count = 1;
        fresh.ScanRange() = {5000000, 6000000, 1000, 50, 12};
        fresh.SetIsScanList(true);
        fresh.ScanStart(kUp);
        if (c.paused) {
            fresh.ScanStopRequest();
        }
        c.change(fresh);
        EXPECT_NE(fresh.Scanning().Start, c.stops);
    }
    // The dwell stops a timed scan.
    ChannelScan timed{3, world};
    timed.ScanList().Count = 1;
    timed.SetIsScanList(true);
    timed.SetScanByTimer(true);
    timed.ScanStart(kUp);
    world.take();
    timed.SetScanByTimerPeriod(1000);
    EXPECT_THAT(world.take(), ElementsAre("stop", "showScanning 0", "showPause 0", "bandIF",
                                          "channel 0 0 0 0 119 0 1000 0", "showPeriod 1000"));
}

// The stop-on-find option stays on whatever is written, and the panel shows it on.
TEST_F(ChannelScanTest, StoppingOnAFindCannotBeTurnedOff) {
    scan.SetScanningStopFind(false);
    EXPECT_THAT(world.take(), ElementsAre("showStopFind 1"));
    EXPECT_TRUE(scan.Scanning().StopFind);
}

// The program's file keeps the list and the range for the next start, whose load sends
// the selection; a file that cannot be written is logged and what the scan holds stays.
TEST_F(ChannelScanTest, TheFileKeepsTheListAndTheRange) {
    selectList();
    scan.ScanRange() = {5000000, 6000000, 1000, 50, 12};
    scan.SaveScanListsToFile();
    ASSERT_TRUE(std::filesystem::exists(scratch / "ScanList3.dat"));

    ChannelScan next{3, world};
    next.SetIsScanList(true);
    world.take();
    next.LoadScanListsFromFile();
    EXPECT_EQ(next.ScanList().Count, 2);
    EXPECT_EQ(next.ScanRange().Fe, 6000000);
    EXPECT_EQ(next.ScanRange().ThrStop, 12);
    EXPECT_THAT(world.take(), ElementsAre("channel 0 7000000 3000 9 99 5 3000 30",
                                          "channel 1 8000000 4000 0 119 0 3000 0"));
    EXPECT_THAT(world.log, IsEmpty());

    platform::setBeforeReplaceHookForTesting(
        [](const std::filesystem::path& temporary) { std::filesystem::remove(temporary); });
    std::filesystem::remove(scratch / "ScanList3.dat");
    next.SaveScanListsToFile();
    platform::setBeforeReplaceHookForTesting(nullptr);
    EXPECT_THAT(world.log, ElementsAre(HasSubstr("Channel 3 - can't write " +
                                                 (scratch / "ScanList3.dat").string())));
    EXPECT_EQ(next.ScanList().Count, 2);
}

// An operator's list file holds the list alone; loading it sends the list when selected,
// and leaves the file as it was.
TEST_F(ChannelScanTest, AnOperatorsListFileIsReadAndSent) {
    selectList();
    const std::filesystem::path file = scratch / "chosen.lst";
    scan.SaveScanListsToFileEx(QString::fromStdString(file.string()));
    const std::string written = platform::testing::readBytes(file);

    for (const bool selected : {true, false}) {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        ChannelScan next{3, world};
        next.SetIsScanList(selected);
        world.take();
        next.LoadScanListsFromFileEx(QString::fromStdString(file.string()));
        EXPECT_EQ(next.ScanList().Count, 2);
        const std::vector<std::string> sent{"channel 0 7000000 3000 9 99 5 3000 30",
                                            "channel 1 8000000 4000 0 119 0 3000 0"};
        EXPECT_EQ(world.take(), selected ? sent : std::vector<std::string>{});
    }
    EXPECT_EQ(platform::testing::readBytes(file), written);
}

// Scan list files that cannot be read, whole (bytes of no text) or in part (a count that is
// not a number, entries numbered from 1), each as a file the operator chose and as the
// program's own file.
std::vector<std::pair<const char*, std::string>> unreadableListFiles() {
    std::mt19937 random(34);
    std::string noise(3000, '\0');
    for (char& byte : noise) {
        byte = static_cast<char>(random());
    }
    const auto cp1251 = [](const std::string& utf8) {
        return platform::utf8ToCp1251(utf8).value();
    };
    // A whole range, which a save writes back as it was.
    const std::string range = "[Диапазон]\r\nНачальная Частота, кГц=5000\r\nКонечная Частота, "
                              "кГц=9000\r\nШаг перестройки, Гц=1000\r\nВремя обнаружения, "
                              "мСек=50\r\nПорог обнаружения, дБ=12\r\n";
    return {
        {"random bytes", noise},
        {"a count that is not a number",
         cp1251(range + "[Список]\r\nВсего=1e9\r\n0=7000000,3000,0,0,0,100,0\r\n")},
        {"entries numbered from 1",
         cp1251(range + "[Список]\r\nВсего=2\r\n1=7000000,3000,0,0,0,100,0\r\n"
                        "2=8000000,3000,0,0,0,100,0\r\n")},
    };
}

// The operator's file that cannot be read leaves the channel's list as it was, sends
// nothing, says so once, and the list saved at exit is the channel's own.
TEST_F(ChannelScanTest, AnOperatorsListFileThatCannotBeReadLeavesTheListAsItWas) {
    for (const auto& [what, bytes] : unreadableListFiles()) {
        SCOPED_TRACE(what);
        const std::filesystem::path file = scratch / "chosen.lst";
        platform::testing::writeBytes(file, bytes);
        ChannelScan chosen{3, world};
        chosen.ScanList().Count = 1;
        chosen.ScanList().List[0] = {0, 6000000, 3000, 0, 0, 0, 100, 0};
        chosen.SetIsScanList(true);
        world.take();
        world.log.clear();
        chosen.LoadScanListsFromFileEx(QString::fromStdString(file.string()));
        EXPECT_THAT(world.take(), IsEmpty());
        EXPECT_THAT(world.log, ElementsAre(HasSubstr("Channel 3 - can't read " + file.string())));
        EXPECT_EQ(chosen.ScanList().Count, 1);
        EXPECT_EQ(chosen.ScanList().List[0].Freq, 6000000);
        EXPECT_EQ(platform::testing::readBytes(file), bytes);
    }
}

// The program's own file that cannot be read is told once at the load and kept as it is
// at the saves after it; the range is read when the file is text. An edit of the list by
// the operator makes the channel's list the one to save.
TEST_F(ChannelScanTest, TheProgramsFileThatCannotBeReadIsNotWrittenOver) {
    const std::filesystem::path file = scratch / "ScanList3.dat";
    for (const auto& [what, bytes] : unreadableListFiles()) {
        SCOPED_TRACE(what);
        platform::testing::writeBytes(file, bytes);
        ChannelScan next{3, world};
        next.SetIsScanList(true);
        world.take();
        world.log.clear();
        next.LoadScanListsFromFile();
        EXPECT_THAT(world.log, ElementsAre(HasSubstr("Channel 3 - can't read " + file.string())));
        EXPECT_EQ(next.ScanList().Count, 0);
        EXPECT_EQ(next.ScanRange().Fe, bytes.starts_with("[") ? 9000000 : 0);
        next.SaveScanListsToFile();
        next.SaveScanListsToFile();
        EXPECT_EQ(platform::testing::readBytes(file), bytes);
        EXPECT_EQ(world.log.size(), 1u);
    }

    ChannelScan edited{3, world};
    edited.LoadScanListsFromFile();
    edited.ScanList().Count = 1;
    edited.ScanList().List[0] = {0, 6000000, 3000, 0, 0, 0, 100, 0};
    edited.ScanListEdited();
    edited.SaveScanListsToFile();
    ChannelScan after{3, world};
    after.LoadScanListsFromFile();
    EXPECT_EQ(after.ScanList().Count, 1);
    EXPECT_EQ(after.ScanList().List[0].Freq, 6000000);
}

} // namespace
} // namespace workstation::test
