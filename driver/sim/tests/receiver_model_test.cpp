/*
 * Tests the receiver model's answers to command frames: retune replies after the reply delay,
 * settings stored and reported in the state reply, malformed frames counted by verdict, the
 * self-test answer, the data run's sequence of announcement, block and level, automatic gain, and
 * the decoder's text and distortion replies. Tests use the ModelTest fixture, so nothing happens
 * until runFor moves time on and takeOutput collects what the model sent. AgcTest and DecoderTest
 * only give the fixture scripted stations.
 */
#include "driver/sim/receiver_model.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/receiver_ranges.h"
#include "driver/sim/tests/model_fixture.h"

namespace plnsim {
namespace {

using test::ModelTest;
using namespace std::chrono_literals;

// Taken from the default options, so the timing checks follow the model's configured delay.
constexpr SimTime kReplyDelay = ModelOptions{}.replyDelay;

TEST(ReceiverDefaults, LieInsideWhatTheWorkstationAccepts) {
    // No state field lies outside its accepted range, and SquelchTime must be at least 1 as well.
    EXPECT_EQ(plrm1::firstFieldOutOfRange(defaultSettings().state, plrm1::kStateFields),
              std::nullopt);
    EXPECT_GE(defaultSettings().state.SquelchTime, 1);
}

TEST_F(ModelTest, RetuneIsAnsweredWithTheNewFrequencyAfterTheReplyDelay) {
    send("F14250000");
    // One nanosecond short of the delay, nothing has come out; the next nanosecond brings the
    // reply, stamped with exactly that time.
    EXPECT_TRUE(runFor(kReplyDelay - 1ns).empty());
    const auto outputs = runFor(1ns);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].at, now);
    EXPECT_EQ(outputs[0].message.kind, plndev::Kind::Reply);
    EXPECT_EQ(text(outputs[0]), expected("F142500000"));
    EXPECT_EQ(model->settings().state.Frequency, 14250000);
}

TEST_F(ModelTest, StoresEverySettingAndReportsItInTheStateReply) {
    for (const char* command :
         {"F07040000", "E93", "L-0150", "T1234", "G5678", "H03100", "R2", "S1", "X-05", "J4", "B45",
          "C120", "D39", "U3", "I6", "e2750", "i1", "v-09", "w50"}) {
        send(command);
    }
    send("Y0");
    const auto states = repliesOf(runFor(1s), 'S');
    ASSERT_EQ(states.size(), 1u);
    // The commands above are in the reply's field order, so each value can be found in the text:
    // 07040000, 93, -0150, 1234, 5678, 03100, 2, 1, -05, 4, 45, 120, 39, 3, 6, then the unread
    // character, 2750, 1, -09, 50 and the unread character again.
    EXPECT_EQ(text(states[0]),
              expected("S0704000093-0150123456780310021-054451203936027501-09500"));
}

TEST_F(ModelTest, StoresTheSettingsTheStateDoesNotReport) {
    // These settings never appear in the state reply, so they are checked through settings()
    // directly.
    for (const char* command : {"o2500", "K11000", "M05500", "N4000", "z3", "!7", "O1203045"}) {
        send(command);
    }
    const ReceiverSettings& s = model->settings();
    EXPECT_EQ(s.cmd20, 2500);
    EXPECT_EQ(s.cmd26, 11000);
    EXPECT_EQ(s.cmd27, 5500);
    EXPECT_EQ(s.cmd28, 4000);
    EXPECT_EQ(s.cwConditioner, 3);
    EXPECT_EQ(s.cmd37, 7);
    EXPECT_EQ(s.decoder.Regim, 1);
    EXPECT_EQ(s.decoder.SizeSign, 2);
    EXPECT_EQ(s.decoder.Alphabet, 5);
}

TEST_F(ModelTest, SquelchTimeZeroIsHeldAsOneSoTheStateStaysValid) {
    send("w00");
    // Zero would fall outside SquelchTime's range, so the model stores 1 instead.
    EXPECT_EQ(model->settings().state.SquelchTime, 1);
}

TEST_F(ModelTest, MalformedFramesChangeNothingAndAreCountedByKind) {
    const ReceiverSettings before = model->settings();
    send("F1425000");   // a digit short
    send("C140");       // beyond the attenuator
    send("P0");         // no such command
    send("L+0150");     // no such sign
    send("F14250000x"); // a reply's shape
    EXPECT_TRUE(runFor(1s).empty());
    EXPECT_EQ(model->settings().state.Frequency, before.state.Frequency);
    EXPECT_EQ(model->settings().state.AttIF, before.state.AttIF);
    const auto& frames = model->counters().frames;
    EXPECT_EQ(frames[static_cast<size_t>(FrameVerdict::BadCharacter)], 2u);
    EXPECT_EQ(frames[static_cast<size_t>(FrameVerdict::OutOfRange)], 1u);
    EXPECT_EQ(frames[static_cast<size_t>(FrameVerdict::UnknownLetter)], 1u);
    EXPECT_EQ(frames[static_cast<size_t>(FrameVerdict::NoEndMark)], 1u);
    // Five bad frames give five verdicts in all, and none of them reaches the settings or the
    // output.
    EXPECT_EQ(model->counters().malformed(), 5u);
}

TEST_F(ModelTest, CommandsWithoutAnAnswerSendNothing) {
    for (const char* command : {"d0", "Z", "f0", "H03100", "s0", "O0000000"}) {
        send(command);
    }
    // Five seconds covers the reply delay and the one-second self-test wait, so any answer would
    // have shown.
    EXPECT_TRUE(runFor(5s).empty());
}

TEST_F(ModelTest, SelfTestAnswersAfterASecondWithATerminatedText) {
    send("r0");
    // The self-test answer comes exactly one second after r0, not after the usual reply delay.
    EXPECT_TRUE(runFor(1s - 1ns).empty());
    const auto outputs = runFor(1ns);
    ASSERT_EQ(outputs.size(), 1u);
    const auto& frame = outputs[0].message.payload;
    EXPECT_EQ(frame[0], 0x02);
    EXPECT_EQ(frame[1], 'O');
    // The text runs from byte 2 up to the first NUL; after it come 0x03 and zero padding to the
    // end of the frame.
    const auto nul = std::find(frame.begin() + 2, frame.end(), 0);
    ASSERT_NE(nul, frame.end());
    const size_t textLength = static_cast<size_t>(nul - frame.begin()) - 2;
    EXPECT_GT(textLength, 0u);
    EXPECT_LE(textLength, kSelfTestTextMax);
    EXPECT_EQ(*(nul + 1), 0x03);
    EXPECT_TRUE(std::all_of(nul + 2, frame.end(), [](uint8_t b) { return b == 0; }));
    // The text is compared with the model's own selfTestText, so the test keeps no copy of it.
    EXPECT_EQ(std::string(frame.begin() + 2, nul), model->selfTestText());
    EXPECT_TRUE(runFor(5s).empty()) << "one self-test, one answer";
}

TEST_F(ModelTest, DataRunAnnouncesEachBlockThenSendsItThenTheLevel) {
    send("J0");
    send("C045");
    send("s1");
    const auto outputs = runFor(200ms);
    // Each block is 1024 samples at 11031 per second, 92.8 ms, so 200 ms covers two blocks of
    // three outputs each.
    ASSERT_EQ(outputs.size(), 6u) << "two blocks of about 93 ms";
    for (size_t block = 0; block < 2; ++block) {
        const Output& announcement = outputs[3 * block];
        const Output& data = outputs[3 * block + 1];
        const Output& level = outputs[3 * block + 2];
        EXPECT_EQ(text(announcement), expected("C0450"));
        ASSERT_EQ(data.message.kind, plndev::Kind::Data);
        ASSERT_EQ(data.message.payload.size(), plndev::kBlockSize);
        // The first 32-bit word of each block equals its index, 0 and then 1.
        EXPECT_EQ(plndev::readU32(data.message.payload, 0), block) << "the block sampled";
        EXPECT_EQ(level.message.payload[1], 'L');
        EXPECT_EQ(test::replyLength(level.message.payload), 4u);
        // The announcement and its block carry the same time; the level follows them.
        EXPECT_EQ(announcement.at, data.at);
    }
    EXPECT_EQ(band->shapes.back().attIfDb, 45) << "the attenuation announced is the one applied";
}

TEST_F(ModelTest, ManualAttenuationIsAnnouncedWithinTheAttenuatorsRange) {
    send("J0");
    send("C139");
    send("s1");
    const auto announcements = repliesOf(runFor(100ms), 'C');
    ASSERT_EQ(announcements.size(), 1u);
    // C139 is stored as set, but the announcement carries 120 as C1200.
    EXPECT_EQ(text(announcements[0]), expected("C1200"));
    EXPECT_EQ(model->settings().state.AttIF, 139) << "the state reports what was set";
}

TEST_F(ModelTest, StartTwoRunsDataWithoutLevelsAndStartZeroStopsEverything) {
    // s2 sends announcements but no L replies; s0 then silences everything and sets the run mode
    // to Off.
    send("s2");
    auto outputs = runFor(1s);
    EXPECT_FALSE(repliesOf(outputs, 'C').empty());
    EXPECT_TRUE(repliesOf(outputs, 'L').empty());
    send("s0");
    EXPECT_TRUE(runFor(5s).empty());
    EXPECT_EQ(model->runMode(), RunMode::Off);
}

TEST_F(ModelTest, LevelRepliesFollowTheConfiguredRate) {
    ModelOptions options;
    options.levelEveryBlocks = 4;
    model = std::make_unique<ReceiverModel>(
        std::make_unique<test::ScriptedBand>(std::vector<test::ScriptedStation>{}), options);
    model->setLinked(true, now);
    send("s1");
    // Twelve blocks take 12288 / 11031 s, about 1.114 s, and the extra millisecond makes the
    // twelfth due. With a level every 4 blocks, that gives 3 L replies.
    const auto outputs = runFor(SimTime(1024LL * 12 * 1'000'000'000 / 11031) + 1ms);
    EXPECT_EQ(repliesOf(outputs, 'C').size(), 12u);
    EXPECT_EQ(repliesOf(outputs, 'L').size(), 3u);
}

class AgcTest : public ModelTest {
protected:
    // Stations at 10 MHz with 90 dB and at 12 MHz with 40 dB, neither with keyed text.
    AgcTest() : ModelTest({{10000000, 90, ""}, {12000000, 40, ""}}) {}
};

TEST_F(AgcTest, AutomaticGainFollowsTheSignalUpAtOnceAndDownByItsRelease) {
    send("J3"); // releases 12 dB a block
    send("X005");
    send("s1");
    auto announcements = repliesOf(runFor(100ms), 'C');
    ASSERT_EQ(announcements.size(), 1u);
    // 90 dB held at 30 + 5 dB after the IF.
    EXPECT_EQ(test::readNumber(announcements[0].message.payload, 2, 3), 55);

    send("F12000000");
    announcements = repliesOf(runFor(400ms), 'C');
    ASSERT_EQ(announcements.size(), 4u);
    // On the weaker station the attenuation drops 12 dB per block, as set by J3: 55, 43, 31, 19,
    // 7.
    EXPECT_EQ(test::readNumber(announcements[0].message.payload, 2, 3), 43);
    EXPECT_EQ(test::readNumber(announcements[1].message.payload, 2, 3), 31);
    EXPECT_EQ(test::readNumber(announcements[2].message.payload, 2, 3), 19);
    EXPECT_EQ(test::readNumber(announcements[3].message.payload, 2, 3), 7);

    send("F10000000");
    announcements = repliesOf(runFor(100ms), 'C');
    ASSERT_EQ(announcements.size(), 1u);
    // Back on the 90 dB station the attenuation jumps straight to 55 within one block.
    EXPECT_EQ(test::readNumber(announcements[0].message.payload, 2, 3), 55);
    const auto levels = repliesOf(runFor(100ms), 'L');
    ASSERT_EQ(levels.size(), 1u);
    // L00900 reads as 90: a '0' in the sign place is positive, then 090 and the unread character.
    EXPECT_EQ(text(levels[0]), expected("L00900"));
}

class DecoderTest : public ModelTest {
protected:
    DecoderTest() : ModelTest({{10001000, 60, "CQ CQ DE R3XYZ K "}, {14000000, 80, ""}}, {}, 3) {}

    static std::string decodedText(const std::vector<Output>& outputs) {
        std::string text;
        for (const Output& d : repliesOf(outputs, 'D')) {
            const auto& frame = d.message.payload;
            // The count is one digit at byte 2 and the text starts at byte 3, with 0x03 right
            // after its last character.
            const size_t count = static_cast<size_t>(frame[2] - '0');
            EXPECT_GE(count, 1u);
            EXPECT_LE(count, kDecodedCharsMax);
            EXPECT_EQ(frame[3 + count], 0x03) << "no unread character";
            text.append(frame.begin() + 3, frame.begin() + 3 + static_cast<ptrdiff_t>(count));
        }
        return text;
    }
};

TEST_F(DecoderTest, SendsTheKeyedTextInPiecesOfAtMostEightCharacters) {
    send("O1000000");
    send("s1");
    const auto outputs = runFor(10s + 1ms);
    // Everything the band keyed in ten seconds arrives complete and in order.
    EXPECT_EQ(decodedText(outputs), band->keyed);
    EXPECT_GT(band->keyed.size(), 100u);
    // About once a second a distortion value.
    const auto distortions = repliesOf(outputs, 'T');
    // Ten seconds and a millisecond give exactly ten distortion values.
    EXPECT_EQ(distortions.size(), 10u);
    for (const auto& t : distortions) {
        EXPECT_EQ(test::replyLength(t.message.payload), 3u);
        EXPECT_TRUE(
            plrm1::kDistortionReplyRange.contains(test::readNumber(t.message.payload, 2, 3)));
    }
}

TEST_F(DecoderTest, StaysSilentWithoutDecoderParametersOrWithoutARun) {
    send("s1");
    auto outputs = runFor(3s);
    // Without O parameters a running decoder sends nothing; with them but stopped, no output at
    // all; after O0000000, no text again.
    EXPECT_TRUE(repliesOf(outputs, 'D').empty());
    EXPECT_TRUE(repliesOf(outputs, 'T').empty());
    send("O1000000");
    send("s0");
    outputs = runFor(3s);
    EXPECT_TRUE(outputs.empty());
    send("O0000000");
    send("s1");
    EXPECT_TRUE(repliesOf(runFor(3s), 'D').empty());
}

TEST_F(DecoderTest, DistortionFallsAsTheSignalGrows) {
    send("O1000000");
    send("s2");
    const auto weak = repliesOf(runFor(1s), 'T');
    send("F14000000");
    // The first second on the new frequency is dropped; only the next second's value is compared.
    runFor(1s);
    const auto strong = repliesOf(runFor(1s), 'T');
    ASSERT_EQ(weak.size(), 1u);
    ASSERT_EQ(strong.size(), 1u);
    EXPECT_GT(test::readNumber(weak[0].message.payload, 2, 3),
              test::readNumber(strong[0].message.payload, 2, 3));
}

} // namespace
} // namespace plnsim
