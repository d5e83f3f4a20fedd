// The channel's scanning: the list and range it sends, the scan's states and the commands
// each step sends, the scan windows' messages, and the scan file of the restore and save.
#include "workstation/tests/instance_km1_fixture.h"
#include "workstation/tests/sample_blocks.h"

#include "common/receiver_codes.h"
#include "platform/core/cp1251.h"
#include "platform/core/message_loop.h"
#include "platform/core/whole_file.h"
#include "platform/ui/screen.h"
#include "platform/ui/string_grid.h"
#include "workstation/analyzer/analyzer_form.h"
#include "workstation/windows/ompk_scan_list.h"
#include "workstation/windows/ompk_scan_range.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>

#include <sys/stat.h>

namespace workstation::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::Sent;

using Record = std::array<int32_t, 8>;

constexpr int32_t kListStart = 1;

// What the receiver hears of a scan: the run state, the IF band after a stop, and the
// scan commands.
bool isScanCommand(int32_t cmd) {
    return cmd == RpuCommand::BandIF || cmd == RpuCommand::Start ||
           (cmd >= RpuCommand::AddScanChannel && cmd <= RpuCommand::ContinueScanning);
}

class ScanTest : public ChannelTest {
protected:
    // A started channel with a list of two entries.
    void buildWithList() {
        if (!std::filesystem::exists(scratch / "libjFFT.so")) {
            provideFFT(JFFT_LIBRARY);
        }
        build();
        channel->Init();
        TScanList& list = channel->ScanList();
        list.Count = 2;
        list.List[0] = {0, 7000000, 3000, 9, 20, 5, 100, 30};
        list.List[1] = {1, 8000000, 4000, 0, 0, 0, 300, 0};
        scanSent();
    }
    // The scan commands the channel's end sends after a list scan started with or without a
    // reception run.
    std::vector<Sent> scanSentAtTheEnd(bool running);
    // The scan commands sent since the last call.
    std::vector<Sent> scanSent() {
        std::vector<Sent> scan;
        for (const Sent& sent : sentSinceLast()) {
            if (isScanCommand(sent.cmd)) {
                scan.push_back(sent);
            }
        }
        return scan;
    }
    // The records of every call of `cmd` so far.
    std::vector<Record> recordsOf(int32_t cmd) const {
        std::vector<Record> records;
        for (const FakeReceiverCall& call : fake->calls()) {
            if (call.cmd == cmd) {
                Record record;
                std::memcpy(record.data(), call.record, sizeof(call.record));
                records.push_back(record);
            }
        }
        return records;
    }
    void stopScanAt(int32_t freq, int32_t reason = 1) {
        TPlrM1StopScan stop{};
        stop.Reason = reason;
        stop.Freq = freq;
        channel->DataFromRpu(EV_STOP_SCAN, reinterpret_cast<intptr_t>(&stop));
    }
    void pump() {
        platform::Message message;
        while (platform::peekMessage(message, platform::PeekMode::Remove)) {
            platform::dispatchMessage(message);
        }
    }
    std::filesystem::path scanFile() const { return scratch / "ScanList0.dat"; }
    void writeScanFile(const std::string& utf8) {
        platform::testing::writeBytes(scanFile(), platform::utf8ToCp1251(utf8).value());
    }
};

// The list as sent: each entry at its place, the IF attenuation counted down from 119 and
// the dwell in place of the entry's own time, incomplete entries as they are stored.
TEST_F(ScanTest, TheRestoredSelectionSendsTheFilesListLast) {
    writeScanFile("[Список]\nВсего=3\n0=7000000,3000,10,20,5,100,30\n1=7000000,3000\n");
    platform::Registry()
        .openKey("\\Software\\Korvana\\PellorME\\Core\\Канал 0", true)
        ->writeString("IsScanList", "1");
    buildStarted();

    EXPECT_TRUE(channel->IsScanList());
    EXPECT_TRUE(channel->AnlzrForm().IsScanList());
    EXPECT_EQ(channel->ScanList().List[1].Freq, 7000000);
    EXPECT_EQ(channel->ScanList().List[1].TimeStop, 0);
    EXPECT_THAT(recordsOf(RpuCommand::AddScanChannel),
                ElementsAre(Record{0, 7000000, 3000, 9, 99, 5, 3000, 30},
                            Record{1, 7000000, 3000, 0, 119, 0, 3000, 0},
                            Record{2, 0, 0, 0, 119, 0, 3000, 0}));
    const std::vector<Sent> all = testing::sentOf(fake->calls());
    const auto lastEntry = std::find_if(all.rbegin(), all.rend(), [](const Sent& s) {
        return s.cmd == RpuCommand::AddScanChannel;
    });
    // Only the single-sideband flag of Init follows the list.
    EXPECT_EQ(std::distance(all.rbegin(), lastEntry), 1);
}

TEST_F(ScanTest, AnAbsentScanFileIsCreatedEmptyAndTheSaveWritesWhatTheChannelHolds) {
    buildStarted();
    ASSERT_TRUE(std::filesystem::exists(scanFile()));
    EXPECT_EQ(std::filesystem::file_size(scanFile()), 0u);

    channel->ScanList().Count = 1;
    channel->ScanList().List[0] = {0, 7000000, 3000, 0, 0, 0, 100, 0};
    channel->ScanRange() = {6000000, 7000000, 5000, 500, 0};
    channel.reset();
    const std::string text = platform::cp1251ToUtf8(platform::testing::readBytes(scanFile()));
    EXPECT_THAT(text, HasSubstr("Начальная Частота, кГц=6000\r\n"));
    EXPECT_THAT(text, HasSubstr("Всего=1\r\n0=7000000,3000,0,0,0,100,0\r\n"));
}

// One scenario through the states: after each step, the scan commands sent, and
// (scanning, paused) with the analyzer's scanning and pause displays.
TEST_F(ScanTest, ScanningFollowsItsStateTable) {
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<Sent> sent;
        bool start, pause, shownScanning, shownPause;
    };
    buildWithList();
    connect();
    scanSent();
    const int32_t bandIF = channel->BandIF();
    const auto command = [this](ChannelCommand cmd, intptr_t param = 0) {
        return [this, cmd, param] { channel->CommandFromInterface(cmd, param); };
    };
    const std::vector<Step> steps = {
        {"start with nothing selected",
         command(ChannelCommand::ScanStart, 1),
         {},
         false,
         false,
         false,
         false},
        {"select the list",
         command(ChannelCommand::ToggleScanList),
         {{0, 29, 0}, {0, 29, 1}},
         false,
         false,
         false,
         false},
        {"start upward with a run on",
         command(ChannelCommand::ScanStart, 1),
         {{0, 24, 0}, {0, 24, 1}, {0, 31, 0}},
         true,
         false,
         true,
         false},
        {"continue downward",
         command(ChannelCommand::ScanStart, 0),
         {{0, 33, 1}},
         true,
         false,
         true,
         false},
        {"pause", command(ChannelCommand::ScanStop), {{0, 32, 0}}, true, true, true, false},
        {"continue upward",
         command(ChannelCommand::ScanStart, 1),
         {{0, 33, 0}},
         true,
         false,
         true,
         false},
        {"pause", command(ChannelCommand::ScanStop), {{0, 32, 0}}, true, true, true, false},
        {"pause again: stop",
         command(ChannelCommand::ScanStop),
         {{0, 32, 0}, {0, 7, bandIF}},
         false,
         false,
         false,
         false},
        {"pause with no scan",
         command(ChannelCommand::ScanStop),
         {{0, 32, 0}},
         false,
         true,
         false,
         false},
        {"a fresh start clears it",
         command(ChannelCommand::ScanStart, 0),
         {{0, 31, 0}},
         true,
         false,
         true,
         false},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(scanSent(), step.sent) << step.what;
        EXPECT_EQ(channel->Scanning().Start, step.start) << step.what;
        EXPECT_EQ(channel->Scanning().Pause, step.pause) << step.what;
        EXPECT_EQ(channel->AnlzrForm().IsScanning(), step.shownScanning) << step.what;
        EXPECT_EQ(channel->AnlzrForm().ScanningPause(), step.shownPause) << step.what;
    }
    // By list, downward, stopping on a find, entries 0 to 1.
    EXPECT_EQ(recordsOf(RpuCommand::StartScanning).front(), (Record{0, 0, 1, 0, 1, 0, 0, 0}));
    EXPECT_EQ(recordsOf(RpuCommand::StartScanning).back(), (Record{0, 1, 1, 0, 1, 0, 0, 0}));
}

// The receiver stops on a find: paused, shown, tuned there, and a run of the scan begins;
// continuing keeps that run while the spectrum was allowed at the start.
TEST_F(ScanTest, AStopOnAFindPausesTunesAndStartsARunOfTheScan) {
    buildWithList();
    connect();
    channel->CommandFromInterface(ChannelCommand::ToggleScanList, 0);
    channel->CommandFromInterface(ChannelCommand::ScanStart, kListStart);
    scanSent();

    stopScanAt(8000000);
    EXPECT_TRUE(channel->Scanning().Pause);
    EXPECT_TRUE(channel->AnlzrForm().ScanningPause());
    EXPECT_TRUE(channel->AnlzrForm().ScanningPauseByFind());
    EXPECT_EQ(channel->Frequency(), 8000000);
    EXPECT_TRUE(channel->Start());
    EXPECT_EQ(channel->Sessions().StartBy, kStartByScan);

    channel->CommandFromInterface(ChannelCommand::ScanStart, kListStart);
    EXPECT_THAT(scanSent(), ElementsAre(Sent{0, 24, 1}, Sent{0, 33, 0}));
    EXPECT_TRUE(channel->Start());
}

// A scan started with the receiver's run off keeps no spectrum: continuing from a find
// ends the run the find began, and the receiver is switched off as at the start.
TEST_F(ScanTest, ABlindScanEndsTheRunOfItsFindWhenItContinues) {
    buildWithList();
    connect();
    channel->CommandFromInterface(ChannelCommand::ToggleStart, 0);
    channel->CommandFromInterface(ChannelCommand::ToggleScanList, 0);
    scanSent();
    channel->CommandFromInterface(ChannelCommand::ScanStart, kListStart);
    EXPECT_THAT(scanSent(), ElementsAre(Sent{0, 31, 0}));
    EXPECT_FALSE(channel->Scanning().TimeScanAllowed);

    stopScanAt(7000000, 0);
    EXPECT_FALSE(channel->AnlzrForm().ScanningPauseByFind());
    scanSent();
    channel->CommandFromInterface(ChannelCommand::ScanStart, 0);
    EXPECT_THAT(scanSent(), ElementsAre(Sent{0, 24, 0}, Sent{0, 33, 1}));
    EXPECT_FALSE(channel->Start());
}

// Each block is held against the scan: one that comes while the scan runs unpaused stays
// out of the recording; and out of the spectrum when the scan began with no run on.
TEST_F(ScanTest, ABlockOfARunningScanIsNotRecorded) {
    buildWithList();
    std::filesystem::create_directory(scratch / "IFS");
    channel->SetPathIFS(QString::fromStdString((scratch / "IFS").string() + "/"));
    channel->CommandFromInterface(ChannelCommand::ToggleAutoRecord, 0); // every run records
    connect();
    channel->CommandFromInterface(ChannelCommand::ToggleScanList, 0);
    channel->CommandFromInterface(ChannelCommand::ScanStart, kListStart);
    ASSERT_TRUE(channel->Scanning().TimeScanAllowed);
    stopScanAt(7000000);
    ASSERT_TRUE(channel->IsRecord()) << "the find's run records";
    const std::string path = channel->Records().FileName.toStdString();
    feed(patternBlock(0));
    channel->CommandFromInterface(ChannelCommand::ScanStart, kListStart);
    ASSERT_TRUE(channel->Scanning().Start && !channel->Scanning().Pause);
    ASSERT_TRUE(channel->IsRecord());
    feed(patternBlock(1));
    channel->CommandFromInterface(ChannelCommand::ScanStop, 0);
    ASSERT_TRUE(channel->Scanning().Pause);
    feed(patternBlock(2));
    channel->CommandFromInterface(ChannelCommand::ToggleRecord, 0);
    expectPatternBlocks(platform::testing::readBytes(std::filesystem::u8path(path)), {0, 2});
}

TEST_F(ScanTest, AScanBegunWithoutARunLeavesTheSpectrumWhileItRuns) {
    buildWithList();
    connect();
    channel->CommandFromInterface(ChannelCommand::ToggleStart, 0);
    channel->CommandFromInterface(ChannelCommand::ToggleScanList, 0);
    feed(silentBlock());
    const float silent = channel->CurrentLevelF();
    channel->CommandFromInterface(ChannelCommand::ScanStart, kListStart);
    ASSERT_FALSE(channel->Scanning().TimeScanAllowed);
    feed(toneBlock(50));
    EXPECT_EQ(channel->CurrentLevelF(), silent) << "running unpaused, no spectrum allowed";
    channel->CommandFromInterface(ChannelCommand::ScanStop, 0);
    feed(toneBlock(50));
    EXPECT_GT(channel->CurrentLevelF(), silent + 40.0f) << "paused";
}

// The run a find starts keeps the marker averages; an operator's run starts them afresh.
TEST_F(ScanTest, ARunOfTheScanKeepsTheMarkerAverages) {
    buildWithList();
    connect();
    channel->CommandFromInterface(ChannelCommand::SpectrAverage, 8);
    channel->CommandFromInterface(ChannelCommand::IsSpectrAverage, 1);
    channel->CommandFromInterface(ChannelCommand::ToggleScanList, 0);
    channel->CommandFromInterface(ChannelCommand::ScanStart, kListStart);
    channel->CommandFromInterface(ChannelCommand::ScanStop, 0);
    feed(toneBlock(50));
    feed(toneBlock(50));
    ASSERT_EQ(channel->Averages().Count, 2);
    stopScanAt(channel->Frequency()); // a find where the channel stands: the markers stay
    ASSERT_EQ(channel->Sessions().StartBy, kStartByScan);
    EXPECT_EQ(channel->Averages().Count, 2);
    channel->CommandFromInterface(ChannelCommand::ToggleStart, 0);
    channel->CommandFromInterface(ChannelCommand::ToggleStart, 0);
    ASSERT_TRUE(channel->Start());
    EXPECT_EQ(channel->Averages().Count, 0);
}

// What else ends a running scan: its kind deselected or the other selected, the timer
// switched on, an operator's run, a connect event.
TEST_F(ScanTest, AScanStopsWhenItsGroundChanges) {
    struct Case {
        const char* what;
        ChannelCommand cmd;
        intptr_t param;
    };
    const std::vector<Case> cases = {
        {"deselect the list", ChannelCommand::ToggleScanList, 0},
        {"select the range", ChannelCommand::ToggleScanRange, 0},
        {"scan by timer", ChannelCommand::ToggleScanByTimer, 0},
        {"a run of the operator", ChannelCommand::FrequencyAndStart, 9000000},
    };
    for (const Case& c : cases) {
        // Each channel restores what the one before saved.
        buildWithList();
        connect(false);
        channel->SetScanByTimer(false);
        channel->SetIsScanList(true);
        channel->CommandFromInterface(ChannelCommand::ScanStart, kListStart);
        ASSERT_TRUE(channel->Scanning().Start) << c.what;
        channel->CommandFromInterface(c.cmd, c.param);
        EXPECT_FALSE(channel->Scanning().Start) << c.what;
        EXPECT_FALSE(channel->AnlzrForm().IsScanning()) << c.what;
        channel.reset();
    }
    buildWithList();
    channel->CommandFromInterface(ChannelCommand::ToggleScanList, 0);
    channel->CommandFromInterface(ChannelCommand::ScanStart, kListStart);
    connect();
    EXPECT_FALSE(channel->Scanning().Start);
}

TEST_F(ScanTest, NothingStartsOnAnEmptySelection) {
    buildStarted();
    channel->CommandFromInterface(ChannelCommand::ToggleScanList, 0);
    channel->CommandFromInterface(ChannelCommand::ScanStart, kListStart);
    channel->ScanRange() = {7000000, 7000000, 5000, 500, 0};
    channel->CommandFromInterface(ChannelCommand::ToggleScanRange, 0);
    EXPECT_FALSE(channel->IsScanList());
    channel->CommandFromInterface(ChannelCommand::ScanStart, kListStart);
    EXPECT_FALSE(channel->Scanning().Start);
    EXPECT_THAT(recordsOf(RpuCommand::StartScanning), IsEmpty());
}

// The dwell is the timer's period, kept within 500..5000 ms, and sent with the selection
// each time it changes; the stop on a find cannot be switched off.
TEST_F(ScanTest, TheScanPeriodIsClampedAndSentAsTheDwell) {
    buildStarted();
    channel->ScanRange() = {6000000, 7000000, 5000, 500, 7};
    channel->CommandFromInterface(ChannelCommand::ToggleScanRange, 0);
    for (const auto& [written, kept] : {std::pair{100, 500}, std::pair{9000, 5000}}) {
        channel->CommandFromInterface(ChannelCommand::ScanByTimerPeriod, written);
        EXPECT_EQ(channel->ScanByTimerPeriod(), kept);
        EXPECT_EQ(recordsOf(RpuCommand::AddScanRange).back(),
                  (Record{6000000, 7000000, 5000, kept, 7, 0, 0, 0}));
    }
    channel->CommandFromInterface(ChannelCommand::ToggleScanningStopFind, 0);
    EXPECT_TRUE(channel->Scanning().StopFind);
}

// The list window's messages: an edit re-sends the list (stopping the scan it changes), a
// file chosen there is loaded or saved under its name, anything else is dropped.
TEST_F(ScanTest, TheScanListWindowsMessagesReachTheChannel) {
    buildWithList();
    connect(false);
    channel->CommandFromInterface(ChannelCommand::ToggleScanList, 0);
    channel->CommandFromInterface(ChannelCommand::ScanStart, kListStart);
    scanSent();
    const uint32_t window = channel->Handle();
    ASSERT_TRUE(platform::postMessage(window, TInstanceKM1::WM_SCAN_LIST, 7, 0));
    ASSERT_TRUE(platform::postMessage(window, TInstanceKM1::WM_SCAN_LIST, 1, 0));
    pump();
    EXPECT_THAT(scanSent(), ElementsAre(Sent{0, 32, 0}, Sent{0, 7, channel->BandIF()},
                                        Sent{0, 29, 0}, Sent{0, 29, 1}));

    const std::filesystem::path saved = scratch / "мой список.lst";
    ASSERT_TRUE(platform::postTextMessage(window, TInstanceKM1::WM_SCAN_LIST, 3,
                                          QString::fromStdString(saved.string()).toStdU16String()));
    pump();
    const std::string text = platform::cp1251ToUtf8(platform::testing::readBytes(saved));
    EXPECT_THAT(text, HasSubstr("Всего=2\r\n0=7000000,3000,9,20,5,100,30\r\n"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("Диапазон")));

    channel->ScanList() = TScanList{};
    channel->ShowScanList({10, 10});
    ASSERT_TRUE(platform::postTextMessage(window, TInstanceKM1::WM_SCAN_LIST, 2,
                                          QString::fromStdString(saved.string()).toStdU16String()));
    pump();
    EXPECT_EQ(channel->ScanList().Count, 2);
    const auto& grid = channel->ScanListForm().Controls().get<ui::StringGrid>("sgScanList");
    EXPECT_EQ(grid.Cells(2, 2), QStringLiteral(" 4000"));
}

// Shown, each scan window reports its edits to this channel, under its own message.
TEST_F(ScanTest, TheScanWindowsReportToTheChannel) {
    buildWithList();
    channel->ShowScanList({10, 10});
    channel->ShowScanRange({10, 10});
    EXPECT_EQ(channel->ScanListForm().MainForm(), channel->Handle());
    EXPECT_EQ(channel->ScanListForm().MainMessage(), TInstanceKM1::WM_SCAN_LIST);
    EXPECT_EQ(channel->ScanRangeForm().MainForm(), channel->Handle());
    EXPECT_EQ(channel->ScanRangeForm().MainMessage(), TInstanceKM1::WM_SCAN_RANGE);
}

// A receiver that connects again hears the list it scans by, as at the start.
TEST_F(ScanTest, AReconnectedReceiverHearsItsScanListAgain) {
    buildWithList();
    channel->SetIsScanList(true);
    connect();
    connect(false);
    const size_t before = recordsOf(RpuCommand::AddScanChannel).size();
    connect();
    EXPECT_EQ(recordsOf(RpuCommand::AddScanChannel).size(), before + 2);
}

// The operator's list file is the operator's: loading it writes nothing, even to a
// read-only file behind a link, and a save through the link changes the file it names.
TEST_F(ScanTest, AChosenListIsLoadedWithoutAWriteAndSavedThroughItsLink) {
    buildWithList();
    const uint32_t window = channel->Handle();
    const auto send = [&](uintptr_t what, const std::filesystem::path& file) {
        ASSERT_TRUE(
            platform::postTextMessage(window, TInstanceKM1::WM_SCAN_LIST, what,
                                      QString::fromStdString(file.string()).toStdU16String()));
        pump();
    };
    const std::filesystem::path shared = scratch / "shared.lst";
    const std::filesystem::path link = scratch / "link.lst";
    send(3, shared);
    std::filesystem::permissions(shared, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
    std::filesystem::create_symlink("shared.lst", link);
    const auto inode = [](const std::filesystem::path& file) {
        struct stat info {};
        return ::lstat(file.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    const ino_t before = inode(shared);

    channel->ScanList() = TScanList{};
    send(2, link);
    EXPECT_EQ(channel->ScanList().Count, 2);
    EXPECT_EQ(inode(shared), before) << "the load wrote the operator's file";
    EXPECT_TRUE(std::filesystem::is_symlink(link));

    channel->ScanList().Count = 1;
    send(3, link);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_THAT(platform::cp1251ToUtf8(platform::testing::readBytes(shared)),
                HasSubstr("Всего=1\r\n"));
}

// A load or save without a name has nothing to act on: the list stays as it is.
TEST_F(ScanTest, AFileMessageWithoutANameIsDropped) {
    buildWithList();
    ASSERT_TRUE(platform::postMessage(channel->Handle(), TInstanceKM1::WM_SCAN_LIST, 2, 0));
    ASSERT_TRUE(platform::postMessage(channel->Handle(), TInstanceKM1::WM_SCAN_LIST, 3, 0));
    pump();
    EXPECT_EQ(channel->ScanList().Count, 2);
    EXPECT_THAT(log, IsEmpty());
}

// The range window gives a range not set yet its defaults: with the range selected, the
// receiver gets them at once, as after an edit.
TEST_F(ScanTest, TheRangeWindowsDefaultsReachTheReceiver) {
    buildStarted();
    channel->CommandFromInterface(ChannelCommand::ToggleScanRange, 0);
    EXPECT_THAT(recordsOf(RpuCommand::AddScanRange), IsEmpty());
    const TCommandPoint point{20, 30};
    channel->CommandFromInterface(ChannelCommand::ShowScanRange,
                                  reinterpret_cast<intptr_t>(&point));
    EXPECT_TRUE(channel->ScanRangeForm().Visible());
    EXPECT_EQ(channel->ScanRange(), (TScanRange{6000000, 7000000, 5000, 500, 0}));
    EXPECT_THAT(recordsOf(RpuCommand::AddScanRange),
                ElementsAre(Record{6000000, 7000000, 5000, 3000, 0, 0, 0, 0}));

    channel->ScanRange().Fe = 9000000;
    ASSERT_TRUE(platform::postMessage(channel->Handle(), TInstanceKM1::WM_SCAN_RANGE, 1, 0));
    pump();
    EXPECT_EQ(recordsOf(RpuCommand::AddScanRange).back()[1], 9000000);
}

TEST_F(ScanTest, TheScanWindowsStayAboveTheScreensBottom) {
    ui::setScreenMetrics(ui::ScreenMetrics{1024, 768, 32});
    buildStarted();
    const TCommandPoint low{100, 760};
    channel->CommandFromInterface(ChannelCommand::ShowScanList, reinterpret_cast<intptr_t>(&low));
    const TScanListForm& list = channel->ScanListForm();
    EXPECT_TRUE(list.Visible());
    EXPECT_EQ(list.Left(), 100);
    EXPECT_EQ(list.Top(), 768 - list.Height());
    const TCommandPoint high{100, 50};
    channel->CommandFromInterface(ChannelCommand::ShowScanList, reinterpret_cast<intptr_t>(&high));
    EXPECT_EQ(list.Top(), 50);
    ui::setScreenMetrics(std::nullopt);
}

// Reloading asks first; only Yes reads the file again.
TEST_F(ScanTest, AReloadAsksAndOnlyYesReadsTheFile) {
    buildStarted();
    writeScanFile("[Список]\nВсего=1\n0=7000000,3000,0,0,0,100,0\n");
    for (const int answer : {ui::IDNO, ui::IDCANCEL, ui::IDYES}) {
        std::vector<ui::MessageBoxRequest> asked;
        ui::setMessageBoxInterceptor([&](const ui::MessageBoxRequest& request) {
            asked.push_back(request);
            return answer;
        });
        channel->CommandFromInterface(ChannelCommand::ReloadScanLists, 0);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, QStringLiteral("Загрузить новые список сканирования ?"));
        EXPECT_EQ(asked[0].caption, QStringLiteral("Подтверждение"));
        EXPECT_EQ(asked[0].flags, ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION | ui::MB_SYSTEMMODAL);
        EXPECT_EQ(channel->ScanList().Count, answer == ui::IDYES ? 1 : 0);
    }
}

// A scan file read as it is stays untouched; one that is missing is made at the load, and
// when that fails it is logged and the load still finishes.
TEST_F(ScanTest, AFailedWriteBackIsLoggedAndTheLoadFinishes) {
    buildWithList();
    channel->CommandFromInterface(ChannelCommand::ToggleScanList, 0);
    writeScanFile("[Список]\nВсего=1\n0=7000000,3000,0,0,0,100,0\n");
    const auto failingReplace = [](const std::filesystem::path& temporary) {
        std::filesystem::remove(temporary);
    };
    platform::setBeforeReplaceHookForTesting(failingReplace);
    channel->LoadScanListsFromFile();
    EXPECT_THAT(log, IsEmpty()) << "a file read as it is was written again";
    EXPECT_EQ(recordsOf(RpuCommand::AddScanChannel).back(),
              (Record{0, 7000000, 3000, 0, 119, 0, 3000, 0}));
    std::filesystem::remove(scanFile());
    channel->LoadScanListsFromFile();
    platform::setBeforeReplaceHookForTesting(nullptr);
    EXPECT_THAT(log, ElementsAre(HasSubstr("can't write")));
    EXPECT_EQ(channel->ScanList().Count, 0);

    // An operator's file where a folder should be.
    platform::testing::writeBytes(scratch / "plain", "");
    channel->SaveScanListsToFileEx(QString::fromStdString((scratch / "plain" / "a.lst").string()));
    EXPECT_EQ(log.size(), 2u);

    // The channel's own save.
    platform::setBeforeReplaceHookForTesting(
        [](const std::filesystem::path& temporary) { std::filesystem::remove(temporary); });
    channel->SaveScanListsToFile();
    platform::setBeforeReplaceHookForTesting(nullptr);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_THAT(log.back(), HasSubstr("Channel 0 - can't write " + scanFile().string()));
}

// The channel's end stops a running scan, and the receiver only when the channel switched
// it on: a scan started from a reception run keeps it on.
std::vector<Sent> ScanTest::scanSentAtTheEnd(bool running) {
    buildWithList();
    if (running) {
        connect();
    }
    channel->SetIsScanList(true);
    channel->CommandFromInterface(ChannelCommand::ScanStart, kListStart);
    scanSent();
    channel.reset();
    return scanSent();
}

TEST_F(ScanTest, TheChannelsEndStopsItsScan) {
    EXPECT_THAT(scanSentAtTheEnd(false), ElementsAre(Sent{0, 32, 0}, Sent{0, 7, 8000}));
}

TEST_F(ScanTest, TheChannelsEndStopsTheScanBeforeTheReceiverItSwitchedOn) {
    EXPECT_THAT(scanSentAtTheEnd(true),
                ElementsAre(Sent{0, 32, 0}, Sent{0, 7, 8000}, Sent{0, 24, 0}));
}

} // namespace
} // namespace workstation::test
