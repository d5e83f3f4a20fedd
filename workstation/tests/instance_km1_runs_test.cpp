// Reception runs and recordings: the commands the receiver hears at a connect, the states
// a run and its recording go through, the recording's file and what is booked of it.
#include "workstation/tests/instance_km1_fixture.h"
#include "workstation/tests/sample_blocks.h"

#include "common/ifs_header.h"
#include "common/receiver_message.h"
#include "platform/core/clock.h"
#include "platform/core/message_loop.h"
#include "platform/core/window.h"
#include "platform/ui/key_state.h"
#include "workstation/analyzer/analyzer_form.h"

#include <gmock/gmock.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>

namespace workstation::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::Sent;
using ::testing::StartsWith;

// 2026-03-05 14:07:09.
constexpr platform::LocalTime kStartTime{2026, 3, 4, 5, 14, 7, 9, 0};

// Files of this process may grow only to `bytes` while it lives, as on a disk that is full;
// SIGXFSZ is ignored so that the write fails instead.
class FileSizeLimitScope {
public:
    explicit FileSizeLimitScope(rlim_t bytes) {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        const rlimit limited{bytes, old_.rlim_max};
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    ~FileSizeLimitScope() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimitScope(const FileSizeLimitScope&) = delete;
    FileSizeLimitScope& operator=(const FileSizeLimitScope&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

class RunTest : public ChannelTest {
protected:
    RunTest() { platform::setClock(&clock); }
    ~RunTest() override { platform::setClock(nullptr); }

    // A started channel whose recordings go to the scratch folder's "IFS".
    void buildRecording() {
        buildStarted();
        std::filesystem::create_directory(scratch / "IFS");
        channel->SetPathIFS(QString::fromStdString((scratch / "IFS").string() + "/"));
    }
    // A recording at 7000 kHz, open, with blocks 0 and 1.
    void recordTwoBlocksAt7MHz() {
        buildRecording();
        channel->SetFrequency(7000000);
        connect();
        channel->SetIsRecord(true);
        feed(patternBlock(0));
        feed(patternBlock(1));
    }
    std::filesystem::path recordingAt(const char* name) const {
        return scratch / "IFS" / std::filesystem::u8path(name);
    }

    platform::FakeClock clock{kStartTime};
};

// The binding re-sends the AGC threshold of a receiver that connects; the channel sends its
// settings again and begins a run, which clears the HF attenuation and switches the receiver
// on with its LF gain.
TEST_F(RunTest, AConnectSendsTheThresholdTheAttenuationAndTheStart) {
    buildStarted();
    binding->OnGetData = [this](int32_t, int32_t cmd, intptr_t param) {
        channel->DataFromRpu(cmd, param);
    };
    sentSinceLast();
    ASSERT_TRUE(
        platform::postMessage(binding->Handle(), WM_PLRM1, plrm1::packWParam(0, EV_CONNECT), 1));
    platform::Message message;
    while (platform::peekMessage(message, platform::PeekMode::Remove)) {
        platform::dispatchMessage(message);
    }
    const std::vector<Sent> sent = sentSinceLast();
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(sent.front(), (Sent{0, 10, 0}));
    EXPECT_THAT(std::vector<Sent>(sent.end() - 3, sent.end()),
                ElementsAre(Sent{0, 12, 0}, Sent{0, 24, 1}, Sent{0, 14, 0}));
    EXPECT_TRUE(channel->Start());
    EXPECT_TRUE(channel->AnlzrForm().RpuConnected());
    EXPECT_TRUE(channel->AnlzrForm().Start());
}

// A receiver that restarts has forgotten what it was told: at the connect it hears every
// setting again, in the order of the start, and only then the start of the run.
TEST_F(RunTest, AReconnectedReceiverHearsEverySettingBeforeTheRun) {
    buildStarted();
    connect();
    channel->SetFrequency(9999000);
    channel->SetRegimDemod(1);
    channel->SetBeatTone(700);
    channel->SetIsAGC(false);
    channel->SetAttIF(30);
    channel->SetInput(2);
    connect(false);
    sentSinceLast();
    connect();
    EXPECT_THAT(sentSinceLast(),
                ElementsAre(Sent{0, 2, 9999000}, Sent{0, 14, 0}, Sent{0, 12, 0}, Sent{0, 4, 700},
                            Sent{0, 3, 91}, Sent{0, 11, 5}, Sent{0, 7, 8000}, Sent{0, 13, 30},
                            Sent{0, 8, 0}, Sent{0, 16, 2}, Sent{0, 21, 0}, Sent{0, 22, 0},
                            Sent{0, 23, 1}, Sent{0, 10, 0}, Sent{0, 5, 1000}, Sent{0, 6, 1000},
                            Sent{0, 36, 3}, Sent{0, 19, 1850}, Sent{0, 40, 1}, Sent{0, 12, 0},
                            Sent{0, 24, 1}, Sent{0, 14, 0}));
}

// The switches go again as they stand, each the other way from the scenario above.
TEST_F(RunTest, AReconnectedReceiverHearsItsSwitchesAsTheyStand) {
    buildStarted();
    connect();
    channel->SetSquelch(true);
    channel->SetCWSignalConditioner(true);
    channel->SetModeSSBWithoutShift(false);
    connect(false);
    sentSinceLast();
    connect();
    const std::vector<Sent> sent = sentSinceLast();
    EXPECT_THAT(sent, Contains(Sent{0, 21, 1}));
    EXPECT_THAT(sent, Contains(Sent{0, 36, 1}));
    EXPECT_THAT(sent, Contains(Sent{0, 40, 0}));
}

// One scenario through the states of a run: after each step, (running, run open,
// recording), the analyzer's record button, and what the receiver was sent.
TEST_F(RunTest, RunsAndRecordingsFollowTheirStateTable) {
    struct Step {
        const char* what;
        std::function<void()> act;
        bool start, session, record;
        std::vector<Sent> sent;
    };
    // What a connect sends before the run: every setting, at the channel's defaults here.
    const auto settingsThen = [](int32_t frequency, int32_t attHF, std::vector<Sent> then) {
        std::vector<Sent> sent = {
            {0, 2, frequency}, {0, 14, 0},   {0, 12, attHF}, {0, 4, 0},  {0, 3, 90},    {0, 11, 3},
            {0, 7, 8000},      {0, 8, 0},    {0, 16, 0},     {0, 21, 0}, {0, 22, 0},    {0, 23, 1},
            {0, 10, 0},        {0, 5, 1000}, {0, 6, 1000},   {0, 36, 3}, {0, 19, 1850}, {0, 40, 1}};
        sent.insert(sent.end(), then.begin(), then.end());
        return sent;
    };
    buildRecording();
    channel->SetAttHF(20);
    sentSinceLast();
    const std::vector<Step> steps = {
        {"start without a receiver",
         [&] { channel->CommandFromInterface(ChannelCommand::ToggleStart, 0); },
         false,
         false,
         false,
         {}},
        {"record without a run",
         [&] { channel->CommandFromInterface(ChannelCommand::ToggleRecord, 0); },
         false,
         false,
         false,
         {}},
        // The analyzer's HF attenuation bar moves from 20 to 0 and raises its command again.
        {"connect", [&] { connect(); }, true, true, false,
         settingsThen(1000000, 18, {{0, 12, 0}, {0, 12, 0}, {0, 24, 1}, {0, 14, 0}})},
        {"record",
         [&] { channel->CommandFromInterface(ChannelCommand::ToggleRecord, 0); },
         true,
         true,
         true,
         {}},
        {"record again: stops",
         [&] { channel->CommandFromInterface(ChannelCommand::ToggleRecord, 0); },
         true,
         true,
         false,
         {}},
        {"record, then tune with a new run",
         [&] {
             channel->CommandFromInterface(ChannelCommand::ToggleRecord, 0);
             channel->CommandFromInterface(ChannelCommand::FrequencyAndStart, 7000000);
         },
         true,
         true,
         false,
         {{0, 2, 7000000}, {0, 12, 0}, {0, 24, 1}, {0, 14, 0}}},
        {"automatic recording, then tune",
         [&] {
             channel->CommandFromInterface(ChannelCommand::ToggleAutoRecord, 0);
             channel->CommandFromInterface(ChannelCommand::FrequencyAndStart, 7001000);
         },
         true,
         true,
         true,
         {{0, 2, 7001000}, {0, 12, 0}, {0, 24, 1}, {0, 14, 0}}},
        {"stop",
         [&] { channel->CommandFromInterface(ChannelCommand::ToggleStart, 0); },
         false,
         false,
         false,
         {{0, 24, 0}, {0, 14, 0}}},
        {"start again: recording automatically",
         [&] { channel->CommandFromInterface(ChannelCommand::ToggleStart, 0); },
         true,
         true,
         true,
         {{0, 12, 0}, {0, 24, 1}, {0, 14, 0}}},
        {"disconnect while recording",
         [&] { connect(false); },
         false,
         false,
         false,
         {{0, 24, 0}, {0, 14, 0}}},
        {"reconnect: automatic recording waits", [&] { connect(); }, true, true, false,
         settingsThen(7001000, 0, {{0, 12, 0}, {0, 24, 1}, {0, 14, 0}})},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(channel->Start(), step.start);
        EXPECT_EQ(channel->IsSession(), step.session);
        EXPECT_EQ(channel->IsRecord(), step.record);
        EXPECT_EQ(channel->AnlzrForm().IsRecord(), step.record);
        EXPECT_EQ(channel->FilePlrRec().IsOpen(), step.record);
        EXPECT_EQ(channel->StateChannel().WorkMode, step.session ? 3 : 0);
        EXPECT_EQ(channel->StateChannel().StateMode, step.record ? 1 : 0);
        EXPECT_EQ(sentSinceLast(), step.sent);
    }
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(RunTest, RecordingFileNamesCarryTheStartAndTheKilohertz) {
    buildRecording();
    connect();
    for (const auto& [frequency, name] : std::vector<std::pair<int32_t, const char*>>{
             {1000000, "2026_03_05_14ч07м09с_01000кГц.ifs"},
             {7000999, "2026_03_05_14ч07м09с_07000кГц.ifs"},
             {30000000, "2026_03_05_14ч07м09с_30000кГц.ifs"}}) {
        channel->SetFrequency(frequency);
        channel->SetIsRecord(true);
        EXPECT_EQ(channel->Records().FileName.toStdString(), recordingAt(name).string());
        EXPECT_TRUE(std::filesystem::exists(recordingAt(name)));
        channel->SetIsRecord(false);
    }
    channel->SetIsRecordNoConfirm(true);
    EXPECT_THAT(channel->Records().FileName.toStdString(),
                ::testing::EndsWith("2026_03_05_14ч07м09с30000кГц.ifs"));
}

// Blocks through the channel land in the file as they came, behind a header that counts
// them.
TEST_F(RunTest, ARecordingHoldsItsHeaderAndTheBlocksAsReceived) {
    buildRecording();
    channel->SetFrequency(7000000);
    connect();
    channel->CommandFromInterface(ChannelCommand::ToggleRecord, 0);
    const std::filesystem::path path = recordingAt("2026_03_05_14ч07м09с_07000кГц.ifs");
    channel->SetSubBand(3); // locked while recording: the window stays as it was
    EXPECT_EQ(channel->SubBand(), 0);
    for (uint32_t block = 0; block < 3; ++block) {
        feed(patternBlock(block));
    }
    channel->CommandFromInterface(ChannelCommand::ToggleRecord, 0);

    const std::string bytes = platform::testing::readBytes(path);
    ASSERT_EQ(bytes.size(), 32u + 3 * 4096);
    THeaderFile header{};
    std::memcpy(&header, bytes.data(), sizeof(header));
    EXPECT_EQ(std::string(header.ID, 4), "IFSR");
    EXPECT_EQ(int32_t{header.Size}, 3 * 1024);
    EXPECT_EQ(float{header.FreqSampling}, SampleRateByFreq(7000000));
    EXPECT_EQ(bytes.substr(8, 4), std::string("\x28\x5E\x2C\x46", 4));
    EXPECT_EQ(int32_t{header.Kind}, 4);
    EXPECT_EQ(int32_t{header.IFreq}, 215);
    EXPECT_EQ(double{header.Date}, platform::toDateTime(kStartTime));
    EXPECT_EQ(int32_t{header.Freq}, 7000000);
    EXPECT_EQ(int32_t{header.Reserve}, 0);
    expectPatternBlocks(bytes, {0, 1, 2});
}

// Below sub-band 0 the transform's window is decimated; the recording holds the blocks as
// the receiver sent them all the same.
TEST_F(RunTest, ARecordingHoldsTheReceiversBlocksAtEverySubBand) {
    buildRecording();
    channel->SetFrequency(7000000);
    connect();
    for (int32_t subBand = 1; subBand <= 4; ++subBand) {
        SCOPED_TRACE(subBand);
        channel->SetSubBand(subBand); // locked while recording
        ASSERT_EQ(channel->SubBand(), subBand);
        channel->CommandFromInterface(ChannelCommand::ToggleRecord, 0);
        ASSERT_TRUE(channel->IsRecord());
        const std::string path = channel->Records().FileName.toStdString();
        for (uint32_t block = 0; block < 3; ++block) {
            feed(patternBlock(block));
        }
        channel->CommandFromInterface(ChannelCommand::ToggleRecord, 0);
        expectPatternBlocks(platform::testing::readBytes(std::filesystem::u8path(path)), {0, 1, 2});
    }
}

// The second recording of the same second at the same frequency keeps the first whole,
// and its record names the file that was made.
TEST_F(RunTest, TwoRecordingsInTheSameSecondAreTwoFiles) {
    buildRecording();
    channel->SetFrequency(7000000);
    connect();
    channel->SetIsRecord(true);
    feed(patternBlock(0));
    channel->SetIsRecord(false);
    channel->SetIsRecord(true);
    EXPECT_EQ(channel->Records().FileName.toStdString(),
              recordingAt("2026_03_05_14ч07м09с_07000кГц_2.ifs").string());
    feed(patternBlock(1));
    channel->SetIsRecord(false);
    EXPECT_EQ(std::filesystem::file_size(recordingAt("2026_03_05_14ч07м09с_07000кГц.ifs")),
              32u + 4096);
    EXPECT_EQ(std::filesystem::file_size(recordingAt("2026_03_05_14ч07м09с_07000кГц_2.ifs")),
              32u + 4096);
}

// A recording whose file cannot be made is not open: the button springs back, one line
// says why, and the run goes on.
TEST_F(RunTest, ARecordingThatCannotBeCreatedEndsAtOnceAndTheRunGoesOn) {
    buildRecording();
    channel->SetPathIFS(QString::fromStdString((scratch / "no such day").string() + "/"));
    connect();
    int closes = 0;
    channel->SetOnRecordEvent([&closes](const TRecordParams*) { ++closes; });
    channel->CommandFromInterface(ChannelCommand::ToggleRecord, 0);
    EXPECT_FALSE(channel->IsRecord());
    EXPECT_FALSE(channel->AnlzrForm().IsRecord());
    EXPECT_FALSE(channel->FilePlrRec().IsOpen());
    EXPECT_TRUE(channel->Records().FileName.isEmpty());
    EXPECT_EQ(channel->StateChannel().StateMode, 0);
    EXPECT_TRUE(channel->IsSession());
    EXPECT_EQ(closes, 0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_THAT(log[0], StartsWith("Channel 0 - can't start recording "));
    EXPECT_THAT(log[0], HasSubstr("no such day"));
    EXPECT_THAT(log[0], HasSubstr("No such file or directory"));

    feed(patternBlock(0));
    channel->SetPathIFS(QString::fromStdString((scratch / "IFS").string() + "/"));
    channel->CommandFromInterface(ChannelCommand::ToggleRecord, 0);
    EXPECT_TRUE(channel->IsRecord()) << "the next recording starts as usual";
}

// A disk that fills mid-recording ends the recording at the last whole block: the lamp goes
// off, one line names the file and why, and the next recording is a file of its own rather
// than the old one going on after a hole.
TEST_F(RunTest, AFullDiskEndsTheRecordingAndTheNextOneIsANewFile) {
    recordTwoBlocksAt7MHz();
    log.clear();
    const auto first = recordingAt("2026_03_05_14ч07м09с_07000кГц.ifs");
    {
        // Room for half a block more; a write past it fails with EFBIG, as on a full disk.
        FileSizeLimitScope full(32 + 2 * 4096 + 2048);
        feed(patternBlock(2));
        feed(patternBlock(3));
    }
    EXPECT_FALSE(channel->IsRecord());
    EXPECT_FALSE(channel->AnlzrForm().IsRecord());
    EXPECT_FALSE(channel->FilePlrRec().IsOpen());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_THAT(log[0], HasSubstr(first.string()));
    EXPECT_THAT(log[0], HasSubstr("File too large"));

    feed(patternBlock(4));
    channel->SetIsRecord(true);
    feed(patternBlock(5));
    channel->SetIsRecord(false);
    const std::string bytes = platform::testing::readBytes(first);
    ASSERT_EQ(bytes.size(), 32u + 2 * 4096);
    THeaderFile header{};
    std::memcpy(&header, bytes.data(), sizeof(header));
    EXPECT_EQ(int32_t{header.Size}, 2 * 1024);
    EXPECT_EQ(std::filesystem::file_size(recordingAt("2026_03_05_14ч07м09с_07000кГц_2.ifs")),
              32u + 4096);
}

// What the coordinator is told, in order, over one run with one recording.
TEST_F(RunTest, TheRunAndTheRecordingAreBookedAndReported) {
    buildRecording();
    channel->SetFrequency(7000000);
    std::vector<std::string> events;
    channel->SetOnBeforeRecordToBD([&](int32_t n, int32_t type) {
        events.push_back("before " + std::to_string(n) + "," + std::to_string(type));
    });
    channel->SetOnRecordToSessionBD([&](int32_t type, const TSessions* run) {
        events.push_back("run " + std::to_string(type) + " " + std::to_string(run->Freq) + " " +
                         std::to_string(run->CountRecords) + " " +
                         std::to_string(run->FirstRecords) + "-" +
                         std::to_string(run->LastRecords));
    });
    channel->SetOnRecordToRecordBD([&](int32_t type, const TRecords* record) {
        events.push_back("record " + std::to_string(type) + " level " +
                         std::to_string(record->Level));
    });
    channel->SetOnRecordEvent([&](const TRecordParams* params) {
        events.push_back("ended special " + std::to_string(params->Special));
    });
    std::vector<std::pair<int32_t, int32_t>> requests;
    channel->SetOnCommandsTo(
        [&](int32_t cmd, int32_t value) { requests.emplace_back(cmd, value); });
    channel->SetOpuOn(true);
    EXPECT_TRUE(channel->AnlzrForm().IsOpu());

    connect();
    channel->SetIsRecord(true);
    EXPECT_EQ(channel->Records().BandIF, 8000);
    EXPECT_EQ(channel->Records().AKC.TypeTx, -1);
    feed(toneBlock(50));
    const int32_t peak = channel->CurrentLevel();
    feed(silentBlock());
    EXPECT_EQ(channel->Records().Level, peak) << "the peak stays";
    keyState.keys.setModifiers(Qt::ShiftModifier);
    channel->SetStart(false);
    EXPECT_THAT(events, ElementsAre("before 0,0", "run 0 7000000 0 0-0", "before 0,1",
                                    "record 0 level 0", "run 1 7000000 1 0-0",
                                    "record 1 level " + std::to_string(peak), "ended special 1"));
    // By number, as the coordinator hears it: 5 the recording state.
    EXPECT_THAT(requests, ElementsAre(std::pair{5, 1}, std::pair{5, 0}));
    EXPECT_EQ(channel->Sessions().nNetDemand, -1);
    EXPECT_FALSE(channel->Sessions().IsOn);
}

// A channel that goes while recording switches its receiver off and leaves a whole file.
TEST_F(RunTest, DestroyingTheChannelEndsItsRecording) {
    recordTwoBlocksAt7MHz();
    sentSinceLast();
    channel.reset();
    EXPECT_THAT(sentSinceLast(), ElementsAre(Sent{0, 24, 0}, Sent{0, 14, 0}));
    const std::string bytes =
        platform::testing::readBytes(recordingAt("2026_03_05_14ч07м09с_07000кГц.ifs"));
    ASSERT_EQ(bytes.size(), 32u + 2 * 4096);
    THeaderFile header{};
    std::memcpy(&header, bytes.data(), sizeof(header));
    EXPECT_EQ(int32_t{header.Size}, 2 * 1024);
}

// A receiver the channel never started is not told to stop when the post closes.
TEST_F(RunTest, DestroyingAChannelThatNeverRanSendsNothing) {
    buildStarted();
    sentSinceLast();
    channel.reset();
    EXPECT_THAT(sentSinceLast(), IsEmpty());
}

TEST_F(RunTest, ARunForTheAnalysisPostCarriesItsNames) {
    buildStarted();
    connect();
    channel->SetNetName(QStringLiteral("Сеть"));
    channel->SetCall(QStringLiteral("RK3"));
    channel->SetnNetDemand(7);
    channel->SetnRadioNet(9);
    EXPECT_EQ(channel->NetName(), QStringLiteral("Сеть"));
    for (const auto& [by, kept] : std::vector<std::pair<int32_t, bool>>{{2, true}, {0, false}}) {
        channel->SessionStartBy(by);
        EXPECT_TRUE(channel->IsSession());
        EXPECT_EQ(channel->Sessions().StartBy, by);
        EXPECT_EQ(channel->Sessions().NetName == QStringLiteral("Сеть"), kept) << by;
        EXPECT_EQ(channel->Sessions().nNetDemand, kept ? 7 : -1) << by;
        EXPECT_EQ(channel->Sessions().nRadioNet == 9, kept) << by;
    }
    channel->SessionStartBy(5);
    EXPECT_FALSE(channel->IsSession()) << "an unknown origin only ends the run";
}

} // namespace
} // namespace workstation::test
