/*
 * Runs a RecognitionLibrary on two channels at once through its MainCtrl commands and checks that
 * each result belongs to its own channel and job. Each test initialises the library with a setup
 * block, then for each job posts one CM_RECOGNITION task per channel, feeds both channels' samples
 * in alternating blocks and waits on the RecordingHost until the running total of results arrives.
 * The first test supplies its own analysis callback, which echoes features of its input; the
 * second uses the library's own stages on a teletype and a Morse signal.
 */
#include "recognition/modulation_codes.h"
#include "recognition/tests/analysis_fixture.h"
#include "recognition/tests/recognition_test_support.h"

#include "platform/core/cp1251.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace recognition {
namespace {

using testing::feed;
using testing::ramp;
using testing::RecordingHost;
using testing::setupBlock;
using testing::task;

// The analysis of each job sees only its own channel's samples, with both channels'
// threads analysing at once.
TEST(TwoChannels, EachResultMatchesItsOwnInput) {
    platform::testing::ScratchFolder folder;
    RecordingHost host;
    // Every job reports its length, first sample and the sum of its real parts.
    RecognitionLibrary library(
        LibraryOptions{folder.path(), [](const JobSamples& job, TRecognResult& result) {
                           double sum = 0;
                           for (const float value : job.rawI) {
                               sum += value;
                           }
                           result.Speed = static_cast<int32_t>(job.rawI.size());
                           result.Shift = static_cast<int32_t>(job.rawI[0]);
                           result.Positions = static_cast<int32_t>(sum);
                       }});
    auto block = setupBlock(host.window(), 8000, {0, 0});
    ASSERT_EQ(library.MainCtrl(CM_INIT, block.data()), CR_OK);
    constexpr int kJobs = 25;
    for (int job = 0; job < kJobs; ++job) {
        for (int32_t channel = 0; channel < 2; ++channel) {
            // Tag job * 2 + channel makes each task unique and lets results be matched back: tag /
            // 2 is the job, tag % 2 the channel.
            auto recognition = task(channel, job * 2 + channel, 250, 8000);
            ASSERT_EQ(library.MainCtrl(CM_RECOGNITION, &recognition), CR_OK);
        }
        // 2000 samples each, fed in turns of 512.
        for (int32_t offset = 0; offset < 2000; offset += 512) {
            for (int32_t channel = 0; channel < 2; ++channel) {
                // Every block is a ramp starting again at channel * 5000 + job * 10, so channels
                // and jobs differ in their first sample: channel 1 of job 3 starts at 5030.
                auto samples = ramp(std::min(512, 2000 - offset),
                                    static_cast<int16_t>(channel * 5000 + job * 10));
                feed(library, channel, samples);
            }
        }
        // Waits for the running total, two results per finished job.
        ASSERT_TRUE(host.waitForResults(static_cast<size_t>(2 * (job + 1))));
    }
    ASSERT_EQ(host.results.size(), size_t{2 * kJobs});
    for (const TRecognResult& result : host.results) {
        const int job = result.Tag / 2;
        const int32_t first = result.Channel * 5000 + job * 10;
        EXPECT_EQ(result.Tag % 2, result.Channel);
        EXPECT_EQ(result.Speed, 2000);
        EXPECT_EQ(result.Shift, first);
        // Four blocks, each a ramp from `first`: 512, 512, 512 and 464 samples.
        int64_t sum = 0;
        for (const int32_t length : {512, 512, 512, 464}) {
            // The sum of a ramp of `length` values from `first` is length × first + length ×
            // (length − 1) / 2; for first 0, 512 values give 130816.
            sum += int64_t{length} * first + int64_t{length} * (length - 1) / 2;
        }
        EXPECT_EQ(result.Positions, sum);
    }
}

// The library's own stages on two channels at once, teletype on one and Morse on the
// other: each analysis keeps its own match figures, symbol lengths and rate.
TEST(TwoChannels, TeletypeAndMorseAnalysedAtOnceEachGetTheirOwnResult) {
    platform::testing::ScratchFolder folder;
    // Writes an INI file in CP1251 naming a CW (Morse code) entry with number 20, which the Morse
    // channel must report as its ClassVP.
    std::ofstream(folder.path() / "Эталоны передач.ini", std::ios::binary)
        << *platform::utf8ToCp1251("[Алфавит передач]\r\nВсего=0\r\nCW(Morse code)=20\r\n");
    RecordingHost host;
    RecognitionLibrary library(LibraryOptions{folder.path(), {}, 5000});
    auto block = setupBlock(host.window(), testing::kRate, {0, 0});
    ASSERT_EQ(library.MainCtrl(CM_INIT, block.data()), CR_OK);
    band::Station fsk = testing::station(band::StationKind::Fsk);
    fsk.speed = 50;
    fsk.shiftHz = 170;
    fsk.text = "RYRY THE QUICK BROWN FOX 0123456789";
    band::Station morse = testing::station(band::StationKind::Morse);
    morse.speed = 20;
    morse.text = "PARIS PARIS";
    // Both signals have kJobSamples samples, so the feeding loop below, sized by samples[0],
    // covers channel 1 as well.
    const std::vector<TIQ> samples[2] = {
        testing::samplesOf(testing::bandSignal(fsk, 0, testing::kJobSamples, -20)),
        testing::samplesOf(testing::bandSignal(morse, 0, testing::kJobSamples, -20))};
    constexpr int kJobs = 3;
    for (int job = 0; job < kJobs; ++job) {
        for (int32_t channel = 0; channel < 2; ++channel) {
            auto recognition = task(channel, job * 2 + channel, 1999, testing::kRate);
            // Channel 0 gets class mask 0 with the frequency-keying options; channel 1 gets mask
            // −1, so the Morse signal can be matched to the entry written above.
            recognition.ClassMask = channel == 0 ? 0 : -1;
            recognition.Options = channel == 0 ? ModTestOption::UntimedFrequencyKeying |
                                                     ModTestOption::FrequencyKeying
                                               : 0;
            ASSERT_EQ(library.MainCtrl(CM_RECOGNITION, &recognition), CR_OK);
        }
        // 1024-sample blocks alternate between channels until the whole job is fed; the last block
        // may be shorter.
        for (size_t at = 0; at < samples[0].size(); at += 1024) {
            for (int32_t channel = 0; channel < 2; ++channel) {
                const auto& all = samples[channel];
                const auto end = std::min(all.size(), at + 1024);
                feed(library, channel,
                     std::vector<TIQ>(all.begin() + static_cast<ptrdiff_t>(at),
                                      all.begin() + static_cast<ptrdiff_t>(end)));
            }
        }
        ASSERT_TRUE(host.waitForResults(static_cast<size_t>(2 * (job + 1))));
    }
    for (const TRecognResult& result : host.results) {
        EXPECT_EQ(result.Tag % 2, result.Channel);
        if (result.Channel == 0) {
            EXPECT_EQ(result.ClassVM, ModulationCode::FrequencyKeying);
            // Teletype results must lie within 4 Bd of 50 Bd and within 17 Hz of the 170 Hz shift.
            EXPECT_NEAR(result.Speed, 50, 4);
            EXPECT_NEAR(result.Shift, 170, 17);
        } else {
            EXPECT_EQ(result.ClassVP, 20);
            EXPECT_EQ(result.ClassVM, ModulationCode::AmplitudeKeying);
        }
    }
    library.MainCtrl(CM_UNINIT, nullptr);
}

} // namespace
} // namespace recognition
