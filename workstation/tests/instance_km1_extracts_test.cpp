// Extracts for the analysis post: when code 50 cuts and announces one, the record it
// sends, and what a failed cut or send leaves.
#include "workstation/tests/instance_km1_fixture.h"
#include "workstation/tests/sample_blocks.h"

#include "common/ifs_header.h"
#include "platform/core/clock.h"
#include "workstation/analyzer/analyzer_form.h"

#include <gmock/gmock.h>

#include <cstring>
#include <string>

namespace workstation::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// 2024-03-05 14:07:09, a Tuesday.
constexpr platform::LocalTime kExtractStart{2024, 3, 2, 5, 14, 7, 9, 0};

// A clock that moves on by `step` ms each time the time of day is read, as it does while a
// long recording is cut.
class SteppingClock : public platform::FakeClock {
public:
    using FakeClock::FakeClock;
    platform::LocalTime localTime() const override {
        const platform::LocalTime now = FakeClock::localTime();
        const_cast<SteppingClock*>(this)->advance(step);
        return now;
    }
    uint64_t step = 0;
};

class ExtractsTest : public ChannelTest {
protected:
    ExtractsTest() { platform::setClock(&clock); }
    ~ExtractsTest() override { platform::setClock(nullptr); }

    // A started, connected channel recording at 7 MHz, the link up, extracts going to the
    // scratch folder's "PTA".
    void buildRecording(uint32_t blocks = 20) {
        buildStarted();
        for (const char* folder : {"IFS", "PTA"}) {
            std::filesystem::create_directory(scratch / folder);
        }
        channel->SetPathIFS(folderOf("IFS"));
        channel->SetPathPTA(folderOf("PTA"));
        channel->SetFrequency(7000000);
        connect();
        channel->CommandFromInterface(ChannelCommand::ToggleRecord, 0);
        ASSERT_TRUE(channel->IsRecord());
        for (uint32_t block = 0; block < blocks; ++block) {
            feed(patternBlock(block));
        }
        linkUp();
    }
    void linkUp() {
        channel->SetOnSend2PTA([this](int32_t cmd, const void* buffer, int32_t size) {
            TSP2PTAData record{};
            EXPECT_EQ(cmd, 1);
            EXPECT_EQ(size, static_cast<int32_t>(sizeof(record)));
            std::memcpy(&record, buffer, sizeof(record));
            sent.push_back(record);
            return answer;
        });
    }
    QString folderOf(const char* name) const {
        return QString::fromStdString((scratch / name).string() + "/");
    }
    size_t request() {
        const size_t before = sent.size();
        channel->CommandFromInterface(ChannelCommand::SendToAnalyze, 0);
        return sent.size() - before;
    }

    SteppingClock clock{kExtractStart};
    std::vector<TSP2PTAData> sent;
    int32_t answer = sizeof(TSP2PTAData);
};

// The record names the file cut from the newest samples, in code page 1251 and zero-filled.
TEST_F(ExtractsTest, ExtractIsCutAndAnnouncedByItsRecord) {
    buildRecording();
    channel->SetRegimDemod(2);
    clock.advance(3000);
    ASSERT_EQ(request(), 1u);
    const TSP2PTAData& record = sent.back();
    // The record is packed: its fields are compared by value.
    EXPECT_EQ(int32_t{record.Freq}, 7000000);
    EXPECT_EQ(int32_t{record.Band}, channel->BandIF());
    EXPECT_EQ(int16_t{record.Demod}, 2);
    EXPECT_EQ(double{record.Time},
              platform::toDateTime(platform::addMilliseconds(kExtractStart, 3000)));
    const std::string name = folderOf("PTA").toStdString() + "2024_03_05_14ч07м12с_07000кГц.ifs";
    // The Cyrillic letters of the name, one byte each in code page 1251.
    const std::string cp1251Tail = "2024_03_05_14\xF7"
                                   "07\xEC"
                                   "12\xF1_07000\xEA\xC3\xF6.ifs";
    const std::string field(record.FileName, sizeof(record.FileName));
    const std::string cp1251Name = (scratch / "PTA").string() + "/" + cp1251Tail;
    EXPECT_EQ(field.substr(0, cp1251Name.size()), cp1251Name);
    EXPECT_EQ(field.find_first_not_of('\0', cp1251Name.size()), std::string::npos);
    EXPECT_EQ(channel->Records().FileNamePTA, QString::fromStdString(name));
    EXPECT_TRUE(channel->Records().IsPTA);
    EXPECT_EQ(channel->Records().nPTA, -1);

    const std::string extract = platform::testing::readBytes(std::filesystem::u8path(name));
    THeaderFile header{};
    ASSERT_GE(extract.size(), sizeof(header));
    std::memcpy(&header, extract.data(), sizeof(header));
    EXPECT_EQ(header.Size, 20 * 1024);
    EXPECT_EQ(extract.size(), sizeof(header) + 4u * 20 * 1024);
}

// After each step, how many records went out: the guard lets one extract a frequency
// through every ten seconds of a recording.
TEST_F(ExtractsTest, RepeatGuardFollowsItsTable) {
    buildRecording();
    EXPECT_EQ(request(), 1u);
    clock.advance(9999);
    EXPECT_EQ(request(), 0u) << "same frequency within 10 s";
    clock.advance(1);
    EXPECT_EQ(request(), 1u) << "same frequency 10 s on";
    channel->SetFrequency(7001000);
    EXPECT_EQ(request(), 1u) << "retuned within 10 s";
    channel->CommandFromInterface(ChannelCommand::ToggleRecord, 0);
    channel->CommandFromInterface(ChannelCommand::ToggleRecord, 0);
    ASSERT_TRUE(channel->IsRecord());
    EXPECT_EQ(request(), 1u) << "a new recording";

    channel->SetOnSend2PTA({});
    EXPECT_FALSE(channel->AnlzrForm().PTAConnected());
    clock.advance(20000);
    EXPECT_EQ(request(), 0u) << "link down";
    linkUp();
    EXPECT_TRUE(channel->AnlzrForm().PTAConnected());
    channel->CommandFromInterface(ChannelCommand::ToggleRecord, 0);
    ASSERT_FALSE(channel->IsRecord());
    EXPECT_EQ(request(), 0u) << "not recording";
}

// The ten seconds run from the record's time, taken once the cut is made, not from the
// request or the cut.
TEST_F(ExtractsTest, RepeatGuardCountsFromTheEndOfTheCut) {
    buildRecording();
    clock.step = 1000;
    ASSERT_EQ(request(), 1u);
    clock.step = 0;
    // The clock now stands one step after its last reading, the record's time.
    clock.advance(8999);
    EXPECT_EQ(request(), 0u) << "9.999 s after the record";
    clock.advance(1);
    EXPECT_EQ(request(), 1u) << "10 s after the record";
}

// A new recording in the same second cuts under a name already taken: the second extract
// gets a name of its own, which its record carries.
TEST_F(ExtractsTest, SameSecondExtractGetsASuffixedNameInItsRecord) {
    buildRecording();
    ASSERT_EQ(request(), 1u);
    const std::string first = platform::testing::readBytes(
        std::filesystem::u8path(channel->Records().FileNamePTA.toStdString()));
    channel->CommandFromInterface(ChannelCommand::ToggleRecord, 0);
    channel->CommandFromInterface(ChannelCommand::ToggleRecord, 0);
    feed(patternBlock(0));
    ASSERT_EQ(request(), 1u);
    const QString second = channel->Records().FileNamePTA;
    EXPECT_TRUE(second.endsWith(QStringLiteral("_07000кГц_2.ifs")));
    EXPECT_THAT(std::string(sent.back().FileName), HasSubstr("_2.ifs"));
    EXPECT_EQ(platform::testing::readBytes(std::filesystem::u8path(
                  (folderOf("PTA") + "2024_03_05_14ч07м09с_07000кГц.ifs").toStdString())),
              first);
}

// A cut that fails announces nothing and leaves the guard open; a name the record cannot
// hold sends nothing and leaves no file; a short send is logged.
TEST_F(ExtractsTest, FailuresAnnounceNothingOrAreLogged) {
    buildRecording();
    channel->SetPathPTA(folderOf("missing"));
    EXPECT_EQ(request(), 0u);
    EXPECT_FALSE(channel->Records().IsPTA);
    const std::string missingName =
        folderOf("missing").toStdString() + "2024_03_05_14ч07м09с_07000кГц.ifs";
    EXPECT_THAT(log, Contains("Channel 0 - extract failed, not sent : " + missingName));

    const QString deep = folderOf("PTA") + QString(240, QLatin1Char('d'));
    std::filesystem::create_directory(std::filesystem::u8path(deep.toStdString()));
    channel->SetPathPTA(deep + "/");
    EXPECT_EQ(request(), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::u8path(deep.toStdString())));
    EXPECT_FALSE(channel->Records().IsPTA);

    channel->SetPathPTA(folderOf("PTA"));
    answer = 0;
    log.clear();
    EXPECT_EQ(request(), 1u);
    EXPECT_THAT(log, Contains(std::string("OnSend2PTA Err Sended[0] <> Send[274]")));
}

// An extract needs both the link to the analysis post and an open recording: without
// either, nothing is cut and nothing is booked.
TEST_F(ExtractsTest, NothingIsCutWithoutTheLinkOrTheRecording) {
    buildRecording();
    channel->SetOnSend2PTA({});
    channel->CommandFromInterface(ChannelCommand::SendToAnalyze, 0);
    channel->SetIsRecord(false);
    linkUp();
    EXPECT_EQ(request(), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(scratch / "PTA"));
    EXPECT_FALSE(channel->Records().IsPTA);
}

} // namespace
} // namespace workstation::test
