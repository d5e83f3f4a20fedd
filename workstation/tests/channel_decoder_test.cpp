// A channel's decoder alone, against a recording stand-in for the channel around it: what
// is sent and shown, in which order, as the decoder switches on and off, the shift that
// widens the band only for telegraphy, the limits, and the text file that is opened only
// while the text is wanted with the decoder on.
#include "workstation/channel/channel_decoder.h"

#include "platform/core/clock.h"
#include "platform/core/testing/scratch_folder.h"

#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <vector>

namespace workstation::test {
namespace {

using ::testing::ElementsAre;

// Logs every call as "name value", in order; the run and the file's folder are set here.
class RecordingDecoderSurroundings : public DecoderSurroundings {
public:
    std::vector<std::string> log;
    bool run = false;
    QString folder;

    void sendRegimDemodEx(int32_t AValue) override { note("RegimDemodEx", AValue); }
    void sendStlg(int32_t AValue) override { note("Stlg", AValue); }
    void sendVtlg(int32_t AValue) override { note("Vtlg", AValue); }
    void sendBandIF(int32_t AValue) override { note("BandIF", AValue); }
    void sendDecodParams(TDecodParams& AParams) override { note("DecodParams", AParams.Regim); }
    void sendCWSignalConditioner(bool AValue) override { note("CWSignalConditioner", AValue); }
    void keepBeatToneForCW() override { log.emplace_back("keepBeatToneForCW"); }
    void restoreOwnDemodulation() override { log.emplace_back("restoreOwnDemodulation"); }
    void setBandByMarkers(int32_t AValue) override { note("BandByMarkers", AValue); }
    bool runOpen() const override { return run; }
    QString decodFolder() const override { return folder; }
    int32_t frequency() const override { return 7012345; }
    void showIsDecod(bool AValue) override { note("showIsDecod", AValue); }
    void showDecodParams(const TDecodParams& AParams) override {
        note("showDecodParams", AParams.Regim);
    }
    void showStlg(int32_t AValue) override { note("showStlg", AValue); }
    void showVtlg(int32_t AValue) override { note("showVtlg", AValue); }
    void showCWSignalConditioner(bool AValue) override { note("showCWSignalConditioner", AValue); }
    void showDecodRecord(bool AValue) override { note("showDecodRecord", AValue); }
    void showDecodText(const TDecodData& AData) override {
        log.push_back("showDecodText " + std::string(AData.Data, std::max(AData.Count, 0)));
    }

    std::vector<std::string> taken() { return std::exchange(log, {}); }

private:
    void note(const char* name, int32_t value) {
        log.push_back(std::string(name) + " " + std::to_string(value));
    }
};

TDecodParams paramsOf(int32_t regim) {
    TDecodParams params{};
    params.Regim = regim;
    params.Code = 2;
    return params;
}

TDecodData textOf(std::string_view text) {
    TDecodData data{};
    data.Count = static_cast<int32_t>(text.size());
    std::memcpy(data.Data, text.data(), text.size());
    return data;
}

class ChannelDecoderTest : public ::testing::Test {
protected:
    ChannelDecoderTest() {
        platform::setClock(&clock);
        world.folder = QString::fromStdString(scratch.string() + "/");
    }
    ~ChannelDecoderTest() override { platform::setClock(nullptr); }

    // 2024-03-05 14:07:09 and 7012 kHz.
    std::filesystem::path expectedFile() const {
        return scratch.path() / std::filesystem::u8path("2024_03_05_14ч07м09с07012кГц.dcd");
    }

    platform::testing::ScratchFolder scratch;
    platform::FakeClock clock{platform::LocalTime{2024, 3, 2, 5, 14, 7, 9, 0}};
    RecordingDecoderSurroundings world;
    ChannelDecoder decoder{world};
};

// Morse takes the receiver's extended demodulation 0, every other decoder 27; the shift
// is sent before the speed and widens the band, the parameters go last.
TEST_F(ChannelDecoderTest, SwitchingOnSendsTheModeShiftSpeedThenParameters) {
    const struct {
        int32_t regim;
        int32_t demodEx;
    } cases[] = {{3, 0}, {1, 27}, {2, 27}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.regim);
        decoder.ApplyDecodParams(paramsOf(c.regim));
        const std::string regim = std::to_string(c.regim);
        EXPECT_THAT(world.taken(),
                    ElementsAre("showIsDecod 1", "keepBeatToneForCW",
                                "RegimDemodEx " + std::to_string(c.demodEx), "Stlg 1000",
                                "BandIF 1000", "BandByMarkers 1000", "showStlg 1000", "Vtlg 1000",
                                "showVtlg 1000", "DecodParams " + regim));
        EXPECT_TRUE(decoder.IsDecod());
    }
}

// Mode 0 switches the decoder off: the channel's own demodulation comes back, and the
// receiver and the window hear mode 0 while the other parameters are kept.
TEST_F(ChannelDecoderTest, SwitchingOffRestoresTheChannelsDemodulation) {
    decoder.ApplyDecodParams(paramsOf(3));
    world.taken();
    decoder.ApplyDecodParams(paramsOf(0));
    EXPECT_THAT(world.taken(), ElementsAre("showIsDecod 0", "restoreOwnDemodulation",
                                           "DecodParams 0", "showDecodParams 0"));
    EXPECT_FALSE(decoder.IsDecod());

    decoder.ApplyDecodParams(paramsOf(1));
    decoder.SetIsDecod(false);
    world.taken();
    const TDecodParams kept = decoder.DecodParams();
    EXPECT_EQ(int32_t{kept.Regim}, 0);
    EXPECT_EQ(int32_t{kept.Code}, 2);
}

// Only a telegraphy decoder that is on listens in a band as wide as the shift.
TEST_F(ChannelDecoderTest, ShiftWidensTheBandOnlyWhileATelegraphyDecoderIsOn) {
    const std::vector<std::string> shiftOnly{"Stlg 500", "showStlg 500"};
    const std::vector<std::string> withBand{"Stlg 500", "BandIF 500", "BandByMarkers 500",
                                            "showStlg 500"};
    decoder.SetStlg(500);
    EXPECT_EQ(world.taken(), shiftOnly) << "decoder off";

    decoder.SetIsDecod(true); // on with no decoder mode chosen
    world.taken();
    decoder.SetStlg(500);
    EXPECT_EQ(world.taken(), shiftOnly) << "on, mode 0";

    for (const int32_t regim : {1, 3}) {
        decoder.ApplyDecodParams(paramsOf(regim));
        world.taken();
        decoder.SetStlg(500);
        EXPECT_EQ(world.taken(), withBand) << "mode " << regim;
    }
}

TEST_F(ChannelDecoderTest, ShiftAndSpeedAreHeldWithinTheirLimits) {
    const struct {
        int32_t written;
        int32_t stlg;
        int32_t vtlg;
    } cases[] = {{-5, 32, 0},  {0, 32, 0},         {31, 32, 31},
                 {32, 32, 32}, {9999, 9999, 9999}, {10000, 9999, 9999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        decoder.SetStlg(c.written);
        decoder.SetVtlg(c.written);
        EXPECT_EQ(decoder.Stlg(), c.stlg);
        EXPECT_EQ(decoder.Vtlg(), c.vtlg);
        EXPECT_THAT(world.taken(), ElementsAre("Stlg " + std::to_string(c.stlg),
                                               "showStlg " + std::to_string(c.stlg),
                                               "Vtlg " + std::to_string(c.vtlg),
                                               "showVtlg " + std::to_string(c.vtlg)));
    }
}

TEST_F(ChannelDecoderTest, ConditionerIsSentThenShown) {
    decoder.SetCWSignalConditioner(true);
    decoder.SetCWSignalConditioner(false);
    EXPECT_THAT(world.taken(), ElementsAre("CWSignalConditioner 1", "showCWSignalConditioner 1",
                                           "CWSignalConditioner 0", "showCWSignalConditioner 0"));
    EXPECT_FALSE(decoder.CWSignalConditioner());
}

// Asking for the text kept opens a file at once only during a run with the decoder on;
// otherwise the decoder's switching on opens it.
TEST_F(ChannelDecoderTest, TextWantedOpensAFileOnlyDuringARunWithTheDecoderOn) {
    const struct {
        bool run;
        bool decoderOn;
        bool opened;
    } cases[] = {
        {false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "run " << c.run << ", decoder " << c.decoderOn);
        ChannelDecoder fresh{world};
        world.run = c.run;
        fresh.SetIsDecod(c.decoderOn);
        world.taken();
        fresh.SetDecodRecord(true);
        EXPECT_EQ(fresh.DecodRecording(), c.opened);
        EXPECT_EQ(std::filesystem::exists(expectedFile()), c.opened);
        EXPECT_THAT(world.taken(), ElementsAre("showDecodRecord 1"));
        std::filesystem::remove(expectedFile());
    }
}

// One file's life: opened named from the folder, the time and the kHz when the decoder
// comes on; text appended only while wanted with the decoder on, and always shown; the
// file kept open while the decoder is off; closed when the text is no longer wanted.
TEST_F(ChannelDecoderTest, TextFileTakesTextOnlyWhileWantedWithTheDecoderOn) {
    decoder.TextArrived(textOf("AB"));
    decoder.SetDecodRecord(true);
    EXPECT_FALSE(decoder.DecodRecording());
    decoder.ApplyDecodParams(paramsOf(3));
    ASSERT_TRUE(decoder.DecodRecording());
    EXPECT_EQ(decoder.DecodFileName(),
              world.folder + QStringLiteral("2024_03_05_14ч07м09с07012кГц.dcd"));
    world.taken();

    decoder.TextArrived(textOf("CQ "));
    decoder.SetIsDecod(false);
    decoder.TextArrived(textOf("XX"));
    EXPECT_TRUE(decoder.DecodRecording());
    decoder.SetIsDecod(true);
    decoder.TextArrived(textOf("DE"));
    EXPECT_EQ(platform::testing::readBytes(expectedFile()), "CQ DE");

    // Closed, not only no longer fed: text appended after this goes nowhere.
    decoder.SetDecodRecord(false);
    EXPECT_FALSE(decoder.DecodRecording());
    decoder.TextArrived(textOf("K"));
    decoder.AppendDecodText(textOf("!"));
    EXPECT_EQ(platform::testing::readBytes(expectedFile()), "CQ DE");
    std::vector<std::string> shown;
    for (const std::string& entry : world.taken()) {
        if (entry.starts_with("showDecodText")) {
            shown.push_back(entry);
        }
    }
    EXPECT_THAT(shown, ElementsAre("showDecodText CQ ", "showDecodText XX", "showDecodText DE",
                                   "showDecodText K"));
}

} // namespace
} // namespace workstation::test
