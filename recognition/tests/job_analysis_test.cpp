#include "recognition/tests/analysis_fixture.h"
#include "recognition/tests/recognition_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace recognition {
namespace {

using testing::bandSignal;
using testing::feed;
using testing::kRate;
using testing::RecordingHost;
using testing::setupBlock;
using testing::station;

// A job of the library's own stages on a band signal: what the result shows.
TRecognResult analyseOnce(const testing::BandSignal& signal) {
    platform::testing::ScratchFolder folder;
    RecordingHost host;
    RecognitionLibrary library(LibraryOptions{folder.path(), {}, 5000});
    auto block = setupBlock(host.window(), kRate, {0});
    EXPECT_EQ(library.MainCtrl(CM_INIT, block.data()), CR_OK);
    TRecognTask job = testing::task(0, 4, 1999, kRate);
    job.LevelCorr1 = 2;
    EXPECT_EQ(library.MainCtrl(CM_RECOGNITION, &job), CR_OK);
    std::vector<TIQ> samples(signal.i.size());
    for (size_t k = 0; k < samples.size(); ++k) {
        samples[k] = {static_cast<int16_t>(signal.i[k]), static_cast<int16_t>(signal.q[k])};
    }
    EXPECT_EQ(feed(library, 0, samples), CR_OK);
    EXPECT_TRUE(host.waitForResults(1));
    library.MainCtrl(CM_UNINIT, nullptr);
    return host.results.empty() ? TRecognResult{} : host.results[0];
}

TEST(JobAnalysis, ACarrierJobPostsItsLevelPartsAndSpectrumButNoClass) {
    // 430.7 Hz is the centre of bin 10 above zero frequency at 11025 samples a second.
    const TRecognResult result =
        analyseOnce(bandSignal(station(band::StationKind::Carrier, 80), 431, 22050));
    EXPECT_EQ(result.Tag, 4);
    EXPECT_EQ(result.ClassVP, kNoClass);
    EXPECT_EQ(result.ClassVM, kClassUndecided);
    EXPECT_EQ(result.Frequency, 5000004);
    EXPECT_NEAR(result.Level, 82, 1);
    EXPECT_EQ(result.LevelCopy, result.Level);
    EXPECT_EQ(result.PartCount, 1.0f);
    EXPECT_LT(result.FadingDepth, 2.0f);
    const auto* peak = std::max_element(std::begin(result.Spectrum), std::end(result.Spectrum));
    EXPECT_EQ(peak - std::begin(result.Spectrum), 60);
    EXPECT_EQ(result.Score, 99);
}

TEST(JobAnalysis, MorseIsSeenAsKeyedParts) {
    band::Station morse = station(band::StationKind::Morse, 80);
    morse.text = "PARIS PARIS";
    const TRecognResult result = analyseOnce(bandSignal(morse, 0, 22050));
    EXPECT_EQ(result.ClassVP, kNoClass);
    EXPECT_GT(result.FadingDepth, 90.0f);
    EXPECT_GE(result.PartCount, 1.0f);
}

} // namespace
} // namespace recognition
