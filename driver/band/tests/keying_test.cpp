#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "band_probe.h"
#include "driver/band/band.h"

namespace {

using band::StationKind;
using bandprobe::quietScene;

band::Station keyedStation(int32_t offsetHz, StationKind kind, double speed, std::string text,
                           double shiftHz = 0) {
    band::Station station = bandprobe::station(offsetHz, 70, kind);
    station.speed = speed;
    station.shiftHz = shiftHz;
    station.text = std::move(text);
    return station;
}

// Runs a receiver for `blocks` blocks, taking the decoded text every few blocks as the
// simulator does, and returns all of it.
std::string decodedOver(band::BandSampler& sampler, const band::ReceiverShape& shape, int blocks) {
    std::array<TIQ, 1024> block{};
    std::string text;
    for (int b = 1; b <= blocks; ++b) {
        sampler.nextBlock(shape, block);
        if (b % 4 == 0 || b == blocks) {
            text += sampler.takeDecodedText(shape);
        }
    }
    return text;
}

// Whether a decoded text is a stretch, at least a round long, of `round` repeated.
testing::AssertionResult isFromRounds(const std::string& decoded, const std::string& round) {
    std::string repeated;
    while (repeated.size() < decoded.size() + 2 * round.size()) {
        repeated += round;
    }
    if (decoded.size() >= round.size() && repeated.find(decoded) != std::string::npos) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "'" << decoded << "' is not made of rounds of '" << round << "'";
}

// Lengths, in dots, of the key-down and key-up stretches of a Morse capture, from the
// first key-down on; the key counts as down above half the station's amplitude.
std::vector<double> keyingRuns(const bandprobe::Capture& heard, double amplitude,
                               double dotSeconds) {
    std::vector<double> runs;
    bool down = false;
    size_t runStart = 0;
    bool started = false;
    for (size_t n = 0; n < heard.samples.size(); ++n) {
        const bool nowDown = std::abs(heard.samples[n]) > amplitude / 2.0;
        if (nowDown == down) {
            continue;
        }
        if (started) {
            runs.push_back(static_cast<double>(n - runStart) / heard.sampleRate / dotSeconds);
        }
        started = started || nowDown;
        down = nowDown;
        runStart = n;
    }
    return runs;
}

// PARIS at 20 wpm: 60 ms dots, and the word (with its word gap) 50 dots, 3 s, long.
TEST(MorseKeying, keysParisTiming) {
    band::BandSampler sampler(quietScene({keyedStation(500, StationKind::Morse, 20, "PARIS")}));
    const bandprobe::Capture heard = bandprobe::capture(sampler, bandprobe::shape(), 80, 0);
    const std::vector<double> runs = keyingRuns(heard, 3162.0, 0.060);
    // P .--.  A .-  R .-.  I ..  S ...  then the word gap, alternating down and up.
    const std::vector<double> word = {1, 1, 3, 1, 3, 1, 1, 3, 1, 1, 3, 3, 1, 1,
                                      3, 1, 1, 3, 1, 1, 1, 3, 1, 1, 1, 1, 1, 7};
    ASSERT_GE(runs.size(), 2 * word.size());
    for (size_t r = 0; r < 2 * word.size(); ++r) {
        // 3 ms either way: the IF filter's delay moves both edges alike.
        EXPECT_NEAR(runs[r], word[r % word.size()], 0.05) << "run " << r;
    }
}

// A hard key would click across the band; the edges take a few milliseconds.
TEST(MorseKeying, edgesAreSoft) {
    band::BandSampler sampler(quietScene({keyedStation(500, StationKind::Morse, 20, "E")}));
    const bandprobe::Capture heard = bandprobe::capture(sampler, bandprobe::shape(), 8, 0);
    size_t risingFrom = 0;
    for (size_t n = 1; n < heard.samples.size(); ++n) {
        if (std::abs(heard.samples[n]) > 316.0 && std::abs(heard.samples[n - 1]) <= 316.0) {
            risingFrom = n;
        }
        if (risingFrom != 0 && std::abs(heard.samples[n]) > 2846.0) {
            EXPECT_GT(static_cast<double>(n - risingFrom) / heard.sampleRate, 0.002);
            return;
        }
    }
    FAIL() << "the key never went down";
}

// "RY" is the classic teletype test pattern, R 01010 and Y 10101 first bit first; E,
// 10000, shows the bit order. Each frame is a start bit (space), five code bits and
// one and a half stop bits (mark), a round being letters shift, R, Y, E and space; mark
// is the upper tone.
TEST(TeletypeKeying, sendsStartCodeAndStopBitsOnTheirTones) {
    constexpr double baud = 50;
    band::BandSampler sampler(quietScene({keyedStation(0, StationKind::Fsk, baud, "RYE", 850)}));
    const bandprobe::Capture heard = bandprobe::capture(sampler, bandprobe::shape(), 17, 0);
    const std::array<int, 5> round = {0x1F, 0x0A, 0x15, 0x01, 0x04};
    std::vector<bool> expected; // per half bit
    for (size_t frame = 0; frame < 2 * round.size(); ++frame) {
        expected.insert(expected.end(), {false, false});
        for (int bit = 0; bit < 5; ++bit) {
            const bool mark = (round[frame % round.size()] >> bit) & 1;
            expected.insert(expected.end(), {mark, mark});
        }
        expected.insert(expected.end(), {true, true, true});
    }
    for (size_t halfBit = 0; halfBit < expected.size(); ++halfBit) {
        const auto n = static_cast<size_t>((halfBit + 0.5) / (2 * baud) * heard.sampleRate);
        ASSERT_LT(n + 1, heard.samples.size());
        const bool upper = std::arg(heard.samples[n + 1] * std::conj(heard.samples[n])) > 0;
        EXPECT_EQ(upper, expected[halfBit]) << "half bit " << halfBit;
    }
}

struct DecodeCase {
    const char* name;
    StationKind kind;
    double speed;
    double shiftHz;
    std::string text;
    std::string round; // what a decoder prints for one round
};

class DecodedText : public testing::TestWithParam<DecodeCase> {};

// The decoder prints what was keyed, round after round, in capitals, and nothing that
// the code cannot key.
TEST_P(DecodedText, isTheKeyedTextRoundAfterRound) {
    const DecodeCase c = GetParam();
    band::BandSampler sampler(quietScene({keyedStation(300, c.kind, c.speed, c.text, c.shiftHz)}));
    const std::string decoded = decodedOver(sampler, bandprobe::shape(3100), 200);
    ASSERT_GE(decoded.size(), 2 * c.round.size());
    for (size_t i = 0; i < decoded.size(); ++i) {
        ASSERT_EQ(decoded[i], c.round[i % c.round.size()])
            << "character " << i << " of " << decoded;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DecodedText,
    testing::Values(
        DecodeCase{"MorseLatin", StationKind::Morse, 25, 0, "cq de r3x/p", "CQ DE R3X/P "},
        DecodeCase{"MorseCyrillic", StationKind::Morse, 25, 0, "\xD2\xE5\xF1\xF2  \xB8\xEB\xEA\xE0",
                   "\xD2\xC5\xD1\xD2 \xA8\xCB\xCA\xC0 "},
        DecodeCase{"MorseSkipsWhatHasNoCode", StationKind::Morse, 30, 0, "A~B # C", "AB C "},
        DecodeCase{"TeletypeShifts", StationKind::Fsk, 50, 170, "RY 73 de r7", "RY 73 DE R7 "},
        DecodeCase{"TeletypeSkipsCyrillic", StationKind::Fsk, 100, 850,
                   "A\xC1"
                   "C 1\xC1",
                   "AC 1 "}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// PARIS at 20 wpm takes 3 s a round; after 100 blocks (9.28 s) three rounds are
// complete and the fourth has not finished its first letter.
TEST(DecodedText, reportsOnlyCharactersWhoseKeyingHasEnded) {
    band::BandSampler sampler(quietScene({keyedStation(300, StationKind::Morse, 20, "PARIS")}));
    EXPECT_EQ(decodedOver(sampler, bandprobe::shape(), 100), "PARIS PARIS PARIS ");
}

// Tuned in at 1.11 s, halfway through the A: the decoder starts with the R.
TEST(DecodedText, startsWithTheFirstCharacterHeardWhole) {
    band::BandSampler sampler(quietScene({keyedStation(300, StationKind::Morse, 20, "PARIS")}));
    band::ReceiverShape away = bandprobe::shape();
    away.tunedHz += 20000;
    EXPECT_EQ(decodedOver(sampler, away, 12), "");
    EXPECT_EQ(decodedOver(sampler, bandprobe::shape(), 23), "RIS ");
}

TEST(DecodedText, comesFromTheKeyedStationNearestTheTunedFrequencyInsideTheIfBand) {
    band::BandSampler sampler(quietScene({
        keyedStation(-600, StationKind::Morse, 20, "FAR"),
        bandprobe::station(50, 70, StationKind::Carrier),
        keyedStation(200, StationKind::Fsk, 50, "NEAR", 170),
        keyedStation(3000, StationKind::Morse, 20, "OUTSIDE"),
    }));
    EXPECT_TRUE(isFromRounds(decodedOver(sampler, bandprobe::shape(3100), 40), "NEAR "));
    band::ReceiverShape narrow = bandprobe::shape(500);
    narrow.tunedHz -= 600;
    EXPECT_TRUE(isFromRounds(decodedOver(sampler, narrow, 40), "FAR "));
    band::ReceiverShape nothingKeyed = bandprobe::shape(500);
    nothingKeyed.tunedHz += 1500;
    EXPECT_EQ(decodedOver(sampler, nothingKeyed, 40), "");
}

TEST(DecodedText, isEmptyForAShapeThatWasNotListenedTo) {
    band::BandSampler sampler(quietScene({keyedStation(300, StationKind::Morse, 30, "EEEE")}));
    std::array<TIQ, 1024> block{};
    for (int b = 0; b < 20; ++b) {
        sampler.nextBlock(bandprobe::shape(), block);
    }
    EXPECT_EQ(sampler.takeDecodedText(bandprobe::shape(500)), "");
    EXPECT_EQ(sampler.takeDecodedText(bandprobe::shape()), "");
}

} // namespace
