// The channel's decoder: what the receiver is sent as it is switched and set up, the text
// file of decoded text through its lifecycle, and the text shown in the decoder window.
#include "workstation/tests/instance_km1_fixture.h"

#include "platform/core/clock.h"
#include "platform/ui/memo.h"
#include "platform/ui/radio_group.h"
#include "workstation/analyzer/analyzer_form.h"
#include "workstation/channel/decod_text_file.h"
#include "workstation/windows/ompk_decods.h"

#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace workstation::test {
namespace {

using ::testing::ElementsAre;
using testing::Sent;

// 2024-03-05 14:07:09, a Tuesday.
constexpr platform::LocalTime kDecodStart{2024, 3, 2, 5, 14, 7, 9, 0};
constexpr int32_t kCmdRegimDemodEx = 3;
constexpr int32_t kCmdStlg = 5;
constexpr int32_t kCmdVtlg = 6;
constexpr int32_t kCmdBandIF = 7;
constexpr int32_t kCmdDecodParams = 35;
constexpr int32_t kCmdCWSignalConditioner = 36;

TDecodData decodData(int32_t count, std::string_view bytes) {
    TDecodData data{};
    data.Count = count;
    std::memcpy(data.Data, bytes.data(), std::min(bytes.size(), sizeof(data.Data)));
    return data;
}

class DecodTest : public ChannelTest {
protected:
    DecodTest() { platform::setClock(&clock); }
    ~DecodTest() override { platform::setClock(nullptr); }

    void buildDecoding() {
        buildStarted();
        std::filesystem::create_directory(scratch / "Decod");
        channel->SetPathDecod(QString::fromStdString((scratch / "Decod").string() + "/"));
        channel->SetFrequency(7000000);
        sentSinceLast();
    }
    void apply(int32_t regim) {
        TDecodParams params{};
        params.Regim = regim;
        params.Code = 1;
        channel->CommandFromInterface(ChannelCommand::ApplyDecodParams,
                                      reinterpret_cast<intptr_t>(&params));
    }
    void decoded(const TDecodData& data) {
        channel->DataFromRpu(EV_DECOD, reinterpret_cast<intptr_t>(&data));
    }
    // What went out of the commands the decoder uses.
    std::vector<Sent> decoderSends() {
        std::vector<Sent> picked;
        for (const Sent& sent : sentSinceLast()) {
            if (sent.cmd == kCmdRegimDemodEx || sent.cmd == kCmdStlg || sent.cmd == kCmdVtlg ||
                sent.cmd == kCmdBandIF || sent.cmd == kCmdDecodParams ||
                sent.cmd == kCmdCWSignalConditioner) {
                picked.push_back(sent);
            }
        }
        return picked;
    }
    std::filesystem::path decodFile() const {
        return scratch / "Decod" / std::filesystem::u8path("2024_03_05_14ч07м09с07000кГц.dcd");
    }

    platform::FakeClock clock{kDecodStart};
};

TEST(DecodTextFileTest, AppendsTheRecordsBytesUpToSixteen) {
    platform::testing::ScratchFolder scratch;
    const struct {
        TDecodData data;
        std::string written;
    } cases[] = {
        {decodData(5, "ABCDE"), "ABCDE"},
        {decodData(0, "XYZ"), ""},
        {decodData(-1, "XYZ"), ""},
        {decodData(20, "0123456789abcdefgh"), "0123456789abcdef"},
        {decodData(2, "\xC0\xFF"), "\xC0\xFF"},
        {decodData(8, std::string_view("AB\0\0\0\0\0\0", 8)), std::string("AB\0\0\0\0\0\0", 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.Count);
        const auto path = scratch / "t.dcd";
        std::filesystem::remove(path);
        DecodTextFile file;
        ASSERT_TRUE(file.open(path));
        file.append(c.data);
        file.close();
        EXPECT_EQ(platform::testing::readBytes(path), c.written);
    }
    DecodTextFile unopened;
    EXPECT_FALSE(unopened.open(scratch / "missing" / "t.dcd"));
    unopened.append(decodData(5, "ABCDE"));
}

// Switching on and off and the settings the decoder window applies, as the receiver hears
// them.
TEST_F(DecodTest, SwitchingSendsTheModeShiftSpeedAndParameters) {
    buildDecoding();
    apply(3);
    EXPECT_THAT(decoderSends(), ElementsAre(Sent{0, kCmdRegimDemodEx, 0}, Sent{0, kCmdStlg, 1000},
                                            Sent{0, kCmdBandIF, 1000}, Sent{0, kCmdVtlg, 1000},
                                            Sent{0, kCmdDecodParams, 3}));
    EXPECT_TRUE(channel->IsDecod());
    EXPECT_TRUE(channel->AnlzrForm().IsDecod());
    EXPECT_EQ(channel->AnlzrForm().BandRpuByMarkers(), 1000);

    apply(1);
    EXPECT_THAT(decoderSends(), ElementsAre(Sent{0, kCmdRegimDemodEx, 27}, Sent{0, kCmdStlg, 1000},
                                            Sent{0, kCmdBandIF, 1000}, Sent{0, kCmdVtlg, 1000},
                                            Sent{0, kCmdDecodParams, 1}));

    // The window's bar, moved by the write, raises the value once more as the operator's
    // move does.
    channel->CommandFromInterface(ChannelCommand::Stlg, 10);
    channel->CommandFromInterface(ChannelCommand::Vtlg, -5);
    EXPECT_THAT(decoderSends(),
                ElementsAre(Sent{0, kCmdStlg, 32}, Sent{0, kCmdBandIF, 32}, Sent{0, kCmdStlg, 32},
                            Sent{0, kCmdBandIF, 32}, Sent{0, kCmdVtlg, 0}, Sent{0, kCmdVtlg, 0}));
    EXPECT_EQ(channel->DecodForm().Stlg(), 32);
    EXPECT_EQ(channel->DecodForm().Vtlg(), 0);

    const int32_t bandIF = channel->BandIF();
    channel->CommandFromInterface(ChannelCommand::DecodOff, 0);
    // The channel's own mode (AM, sent as 90) and IF band come back.
    EXPECT_THAT(decoderSends(),
                ElementsAre(Sent{0, kCmdRegimDemodEx, 90}, Sent{0, kCmdBandIF, bandIF},
                            Sent{0, kCmdDecodParams, 0}));
    EXPECT_FALSE(channel->IsDecod());
    // The record is packed: its fields are read from a copy.
    const TDecodParams params = channel->DecodParams();
    EXPECT_EQ(params.Regim, 0);
    EXPECT_EQ(params.Code, 1);

    // With the decoder off the shift does not move the IF band; the window's bar ends at
    // 1200 and pulls a larger shift down to it.
    channel->CommandFromInterface(ChannelCommand::Stlg, 2000);
    channel->CommandFromInterface(ChannelCommand::CWSignalConditioner, 1);
    channel->CommandFromInterface(ChannelCommand::CWSignalConditioner, 0);
    EXPECT_THAT(decoderSends(), ElementsAre(Sent{0, kCmdStlg, 2000}, Sent{0, kCmdStlg, 1200},
                                            Sent{0, kCmdCWSignalConditioner, 1},
                                            Sent{0, kCmdCWSignalConditioner, 3}));
    EXPECT_FALSE(channel->DecodForm().CWSignalConditioner());
}

// A receiver that restarts hears the IF band it was told last, whoever told it, and the
// decoder as the post shows it: after the mode and the band, the decoder's mode, its shift
// and speed and its parameters, as switching it on sends them.
TEST_F(DecodTest, AReconnectedReceiverHearsTheBandAndTheDecoderInForce) {
    const struct {
        const char* what;
        std::function<void()> act;
        std::vector<Sent> heard;
    } steps[] = {
        {"band by markers",
         [&] { channel->CommandFromInterface(ChannelCommand::BandRpuByMarkers, 1500); },
         {{0, kCmdRegimDemodEx, 90},
          {0, kCmdBandIF, 1500},
          {0, kCmdStlg, 1000},
          {0, kCmdVtlg, 1000},
          {0, kCmdCWSignalConditioner, 3}}},
        {"sub-band",
         [&] { channel->CommandFromInterface(ChannelCommand::SubBand, 2); },
         {{0, kCmdRegimDemodEx, 90},
          {0, kCmdBandIF, 2000},
          {0, kCmdStlg, 1000},
          {0, kCmdVtlg, 1000},
          {0, kCmdCWSignalConditioner, 3}}},
        {"decoder on",
         [&] { apply(1); },
         {{0, kCmdRegimDemodEx, 90},
          {0, kCmdBandIF, 1000},
          {0, kCmdRegimDemodEx, 27},
          {0, kCmdStlg, 1000},
          {0, kCmdVtlg, 1000},
          {0, kCmdDecodParams, 1},
          {0, kCmdCWSignalConditioner, 3}}},
        {"decoder off",
         [&] { channel->CommandFromInterface(ChannelCommand::DecodOff, 0); },
         {{0, kCmdRegimDemodEx, 90},
          {0, kCmdBandIF, 2000},
          {0, kCmdStlg, 1000},
          {0, kCmdVtlg, 1000},
          {0, kCmdCWSignalConditioner, 3}}},
    };
    buildDecoding();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        connect(false);
        sentSinceLast();
        connect();
        EXPECT_EQ(decoderSends(), step.heard);
    }
}

// The decoder switched on in CW keeps the tone in force as the CW tone, so that switching
// it off, which sets the mode again, brings the same beat tone back.
TEST_F(DecodTest, TheCWBeatToneOutlivesTheDecoder) {
    buildDecoding();
    channel->SetRegimDemod(1);
    channel->SetBeatTone(700);
    apply(1);
    channel->CommandFromInterface(ChannelCommand::DecodOff, 0);
    EXPECT_EQ(channel->BeatTone(), 700);
}

// One scenario through the text file's lifecycle: after each step, whether a file is open
// and what the day's file holds.
TEST_F(DecodTest, TextFileFollowsItsLifecycle) {
    buildDecoding();
    channel->CommandFromInterface(ChannelCommand::ToggleDecodRecord,
                                  0); // kept text wanted, decoder off: no file
    EXPECT_TRUE(channel->DecodRecord());
    EXPECT_TRUE(channel->DecodForm().DecodRecord());
    EXPECT_FALSE(channel->DecodRecording());

    apply(3); // on: a file even outside a run
    ASSERT_TRUE(channel->DecodRecording());
    EXPECT_EQ(channel->DecodFileName(), QString::fromStdString((scratch / "Decod").string() + "/") +
                                            QStringLiteral("2024_03_05_14ч07м09с07000кГц.dcd"));
    decoded(decodData(5, "CQ CQ"));
    decoded(decodData(0, "XX"));
    EXPECT_EQ(platform::testing::readBytes(decodFile()), "CQ CQ");

    channel->CommandFromInterface(ChannelCommand::DecodOff,
                                  0); // off: the file stays open, nothing appended
    EXPECT_TRUE(channel->DecodRecording());
    decoded(decodData(3, "DE "));
    EXPECT_EQ(platform::testing::readBytes(decodFile()), "CQ CQ");

    apply(3); // on again in the same second: the same name, appended to
    decoded(decodData(4, " DE "));
    EXPECT_EQ(platform::testing::readBytes(decodFile()), "CQ CQ DE ");

    channel->CommandFromInterface(ChannelCommand::ToggleDecodRecord,
                                  0); // kept text no longer wanted: closed
    EXPECT_FALSE(channel->DecodRecording());
    decoded(decodData(2, "K "));
    EXPECT_EQ(platform::testing::readBytes(decodFile()), "CQ CQ DE ");

    // A run opens a file of its own, named from its start, and closes it at its end.
    channel->CommandFromInterface(ChannelCommand::ToggleDecodRecord, 0);
    clock.advance(60000);
    connect();
    ASSERT_TRUE(channel->IsSession());
    EXPECT_TRUE(channel->DecodRecording());
    const auto runFile =
        scratch / "Decod" / std::filesystem::u8path("2024_03_05_14ч08м09с07000кГц.dcd");
    decoded(decodData(3, "RST"));
    // Wanted again during the run with the decoder on: the file opens at once.
    channel->CommandFromInterface(ChannelCommand::ToggleDecodRecord, 0);
    EXPECT_FALSE(channel->DecodRecording());
    channel->CommandFromInterface(ChannelCommand::ToggleDecodRecord, 0);
    EXPECT_TRUE(channel->DecodRecording());
    channel->SetStart(false);
    EXPECT_FALSE(channel->DecodRecording());
    EXPECT_EQ(platform::testing::readBytes(runFile), "RST");
}

// The file the channel holds goes with the channel, whether or not the decoder is on.
TEST_F(DecodTest, DestroyedChannelLetsGoOfItsTextFile) {
    buildDecoding();
    channel->CommandFromInterface(ChannelCommand::ToggleDecodRecord, 0);
    apply(3);
    channel->CommandFromInterface(ChannelCommand::DecodOff, 0);
    ASSERT_TRUE(channel->DecodRecording());
    const auto heldOpen = [this] {
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            if (std::filesystem::read_symlink(fd.path(), error) == decodFile()) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(heldOpen());
    channel.reset();
    EXPECT_FALSE(heldOpen());
}

// The text reaches the window whether or not it is kept; the decoder button shows the
// window with the channel's settings.
TEST_F(DecodTest, DecodedTextAndSettingsReachTheWindow) {
    buildDecoding();
    decoded(decodData(5, "ABCDE"));
    decoded(decodData(-1, "ZZ"));
    EXPECT_EQ(channel->DecodForm().Controls().get<ui::Memo>("rrEdit").Text(), "ABCDE");
    EXPECT_FALSE(std::filesystem::exists(decodFile()));

    apply(3);
    channel->CommandFromInterface(ChannelCommand::DecodOff, 0);
    channel->CommandFromInterface(ChannelCommand::ShowDecodWindow, 0);
    EXPECT_TRUE(channel->DecodForm().Visible());
    EXPECT_EQ(channel->DecodForm().Controls().get<ui::RadioGroup>("rgCode").ItemIndex(), 1);
}

} // namespace
} // namespace workstation::test
