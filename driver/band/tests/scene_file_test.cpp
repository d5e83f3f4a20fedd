/*
 * Tests the scene text format. parseScene turns text into a Scene, or returns nothing and fills an
 * error message that names the line. loadSceneFile does the same from a path, and the shipped
 * default scene file must equal defaultScene(). A line is either a keyword (seed, noise) or a
 * station: frequency, level, kind and key=value parameters, with # comments, quoted text escapes
 * and UTF-8 input. The last test runs the default scene through BandSampler to check that two
 * common tunings hear something well above the noise.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "driver/band/band.h"

namespace {

using band::StationKind;

TEST(SceneFile, readsEveryKindWithCommentsQuotesAndCyrillic) {
    // There is one line per kind, and together they mix the format's edge cases: a comment right
    // after a word, extra spaces, a blank line and a CRLF ending. The quoted texts hold escaped
    // quotes, a #, Cyrillic UTF-8 and an \xHH escape.
    const std::string text = "# a test band\n"
                             "seed 42\n"
                             "noise -3.5   # quiet\n"
                             "\n"
                             "7000000 60 carrier# right after a word\n"
                             "7001000 55.5 morse speed=25 text=\"CQ \\\"DE\\\" #1\" fading=0.2\n"
                             "7002000 50 am\n"
                             "7003000 51 usb fading=1\n"
                             "7004000 52 lsb\n"
                             "7005000 53 fsk shift=850 speed=100 text=RYRY\n"
                             "7006000 54 psk speed=31.25\n"
                             "7007000 56 psk speed=125 order=4\r\n"
                             "7008000 57 morse speed=18 text=\"Привет \\xC0\"\n"
                             "7009000 58 psk speed=1200 order=4 rolloff=0.35\n"
                             "7010000 59 ook speed=100\n"
                             "7011000 60 multitone speed=75 tones=-875,-625,-375,-125,125,375,625,"
                             "875.5\n";
    std::string error;
    const std::optional<band::Scene> scene = band::parseScene(text, error);
    ASSERT_TRUE(scene) << error;
    EXPECT_EQ(scene->seed, 42u);
    EXPECT_DOUBLE_EQ(scene->noiseFloorDb, -3.5);
    ASSERT_EQ(scene->stations.size(), 12u);
    // Stations keep their file order, so index 1 is the quoted Morse line; keyword and blank lines
    // take no index.
    const band::Station& morse = scene->stations[1];
    EXPECT_EQ(morse.frequencyHz, 7001000);
    EXPECT_DOUBLE_EQ(morse.levelDb, 55.5);
    EXPECT_EQ(morse.kind, StationKind::Morse);
    EXPECT_DOUBLE_EQ(morse.speed, 25);
    // Inside quotes, the escaped quotes become plain quotes and the # is text, not a comment.
    EXPECT_EQ(morse.text, "CQ \"DE\" #1");
    EXPECT_DOUBLE_EQ(morse.fadingHz, 0.2);
    const std::array kinds = {StationKind::Carrier,  StationKind::Morse,    StationKind::Am,
                              StationKind::UsbVoice, StationKind::LsbVoice, StationKind::Fsk,
                              StationKind::Psk,      StationKind::Psk,      StationKind::Morse,
                              StationKind::Psk,      StationKind::OnOff,    StationKind::MultiTone};
    for (size_t s = 0; s < kinds.size(); ++s) {
        EXPECT_EQ(scene->stations[s].kind, kinds[s]) << "station " << s;
    }
    EXPECT_DOUBLE_EQ(scene->stations[5].shiftHz, 850);
    EXPECT_DOUBLE_EQ(scene->stations[5].speed, 100);
    // A psk line without order= gets 2, while station 7 sets 4.
    EXPECT_EQ(scene->stations[6].pskOrder, 2);
    EXPECT_EQ(scene->stations[7].pskOrder, 4);
    // The Cyrillic word is stored one byte per letter, and the \xC0 escape as its single byte.
    EXPECT_EQ(scene->stations[8].text, "\xCF\xF0\xE8\xE2\xE5\xF2 \xC0");
    // Station 7 gives no rolloff= and gets 0.5, while station 9 gives 0.35.
    EXPECT_DOUBLE_EQ(scene->stations[7].rolloff, 0.5);
    EXPECT_DOUBLE_EQ(scene->stations[9].rolloff, 0.35);
    EXPECT_DOUBLE_EQ(scene->stations[10].speed, 100);
    // The tone 875.5 shows that offsets need not be whole. Its line is split across two string
    // literals that the compiler joins.
    EXPECT_EQ(scene->stations[11].toneOffsetsHz,
              (std::vector<double>{-875, -625, -375, -125, 125, 375, 625, 875.5}));
}

TEST(SceneFile, leavesSeedAndNoiseAtTheirDefaultsWhenNotGiven) {
    std::string error;
    // With only a station line, seed and noise must equal those of a default-built Scene, whatever
    // those values are.
    const std::optional<band::Scene> scene = band::parseScene("14000000 60 carrier", error);
    ASSERT_TRUE(scene) << error;
    EXPECT_EQ(scene->seed, band::Scene{}.seed);
    EXPECT_EQ(scene->noiseFloorDb, band::Scene{}.noiseFloorDb);
}

// A scene text that must fail, and the exact error message it must produce.
struct BadScene {
    const char* text;
    const char* error;
};

class SceneErrors : public testing::TestWithParam<BadScene> {};

TEST_P(SceneErrors, nameTheLineAndTheFault) {
    std::string error;
    // The message is compared whole, so its wording is part of what the parser must keep.
    EXPECT_FALSE(band::parseScene(GetParam().text, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SceneErrors,
    testing::Values(
        BadScene{"seed 1\nseed 2", "line 2: seed is given twice"},
        BadScene{"seed -1", "line 1: seed '-1' is not a whole number from 0 to 2^64-1"},
        BadScene{"noise", "line 1: noise takes one value"},
        BadScene{"noise loud", "line 1: noise 'loud' is not a number"},
        BadScene{"# header\n\n14000000 130 carrier",
                 "line 3: level '130' is outside -29 to 120 dB"},
        BadScene{"14.0e6 60 carrier",
                 "line 1: frequency '14.0e6' is not a whole number of Hz from 1 to 2147483647 Hz"},
        BadScene{"14000000 60", "line 1: a station needs a frequency, a level and a kind"},
        BadScene{"14000000 60 beacon",
                 "line 1: unknown kind 'beacon' (carrier, morse, am, usb, lsb, fsk, psk, ook or "
                 "multitone)"},
        BadScene{"14000000 60 psk speed=31 rolloff=0", "line 1: rolloff '0' is outside 0.1 to 1"},
        BadScene{"14000000 60 ook speed=2000", "line 1: speed '2000' is outside 10 to 1000 Bd"},
        BadScene{"14000000 60 multitone speed=75", "line 1: multitone needs tones="},
        BadScene{"14000000 60 multitone speed=75 tones=1,2,3",
                 "line 1: tones '1,2,3' are not eight offsets separated by commas"},
        BadScene{"14000000 60 multitone speed=75 tones=1,2,3,4,5,6,7,8,",
                 "line 1: tones '1,2,3,4,5,6,7,8,' are not eight offsets separated by commas"},
        BadScene{"14000000 60 multitone speed=75 tones=1,2,3,4,5,6,7,9000",
                 "line 1: tone '9000' is outside -5000 to 5000 Hz"},
        BadScene{"14000000 60 morse text=CQ", "line 1: morse needs speed="},
        BadScene{"14000000 60 morse speed=90 text=CQ",
                 "line 1: speed '90' is outside 5 to 60 words a minute"},
        BadScene{"14000000 60 carrier speed=20", "line 1: carrier takes no parameter 'speed'"},
        BadScene{"14000000 60 am fading", "line 1: 'fading' is not a key=value parameter"},
        BadScene{"14000000 60 am fading=1 fading=2", "line 1: parameter 'fading' is given twice"},
        BadScene{"14000000 60 psk speed=31 order=8", "line 1: order '8' is neither 2 nor 4"},
        BadScene{"14000000 60 morse speed=20 text=\"CQ", "line 1: a quote is not closed"},
        BadScene{"14000000 60 morse speed=20 text=\"C\\q\"",
                 "line 1: unknown escape in a quoted text (use \\\", \\\\ or \\xHH)"},
        BadScene{"14000000 60 fsk speed=50 shift=170 text=\"ЖЖ\"",
                 "line 1: the text has nothing that fsk can key"},
        BadScene{"1 2 carrier\n14000000 60 morse speed=20 text=\"\xC2\xFF\"",
                 "line 2: the line is not UTF-8, or holds a character that code page 1251 lacks"},
        BadScene{"14000000 60 morse speed=20 text=\"日本\"",
                 "line 1: the line is not UTF-8, or holds a character that code page 1251 lacks"}));

TEST(SceneFile, reportsAFileThatCannotBeRead) {
    std::string error;
    // A path that cannot be opened yields no scene, and the error is the path followed by the
    // reason.
    EXPECT_FALSE(band::loadSceneFile("/nonexistent/band.scene", error));
    EXPECT_EQ(error, "/nonexistent/band.scene: cannot be read");
}

TEST(DefaultScene, isWhatTheDefaultSceneFileSays) {
    std::string error;
    // BAND_SCENES_DIR must expand to a string literal, since it is joined with "/default.scene".
    const std::optional<band::Scene> scene =
        band::loadSceneFile(BAND_SCENES_DIR "/default.scene", error);
    ASSERT_TRUE(scene) << error;
    // This uses Scene's operator==, so the built-in default and the file must agree in whatever it
    // compares.
    EXPECT_TRUE(*scene == band::defaultScene());
}

// A newcomer tuning to a common spot hears something at once, and every kind of
// station is somewhere on the band.
TEST(DefaultScene, isALiveBandOfEveryKind) {
    const band::Scene scene = band::defaultScene();
    std::set<StationKind> kinds;
    for (const band::Station& station : scene.stations) {
        kinds.insert(station.kind);
        EXPECT_GE(station.frequencyHz, 1000000);
        EXPECT_LE(station.frequencyHz, 30000000);
    }
    // Nine distinct kinds means every name in the parser's unknown-kind message is present.
    EXPECT_EQ(kinds.size(), 9u);
    EXPECT_GE(scene.stations.size(), 12u);
    // Each frequency gets a fresh sampler, and the loudest of 50 per-block readings is kept. A
    // keyed station that is silent in some blocks therefore still counts.
    for (const int32_t tunedHz : {10000000, 14250000}) {
        band::BandSampler sampler(scene);
        band::ReceiverShape shape;
        shape.tunedHz = tunedHz;
        shape.bandIfHz = 3100;
        std::array<TIQ, 1024> block{};
        // Starting at -100 dB lets the first real reading replace this value.
        double loudest = -100.0;
        for (int b = 0; b < 50; ++b) {
            sampler.nextBlock(shape, block);
            loudest = std::max(loudest, sampler.signalLevelDb(shape));
        }
        EXPECT_GT(loudest, scene.noiseFloorDb + 30.0) << tunedHz;
    }
}

} // namespace
