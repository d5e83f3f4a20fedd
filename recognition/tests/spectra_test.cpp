/*
 * Checks the spectrum stages on small hand-built inputs. AverageSp fills spectrum rows from whole
 * 256-sample blocks, NormaliseRows and GetPartialNormSp turn rows into a spectrum with its floor
 * removed and its peak scaled to one, AverageSpectrum1024 averages whole 1024-sample blocks, and
 * CorrelateWithReference slides a reference over a wide spectrum. Each test fills fields of a
 * JobFixture, calls one stage and reads back the spectrum, energy, spread or lag it leaves.
 * Expected values are traced from constants, tones placed on exact bins, or the Hanning window's
 * spreading of a constant.
 */
#include "recognition/spectra.h"

#include "recognition/tests/analysis_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace recognition {
namespace {

using testing::JobFixture;
using testing::kRate;

JobFixture emptyJob(int32_t samples = 2048) {
    return JobFixture(std::vector<float>(static_cast<size_t>(samples), 0.0f),
                      std::vector<float>(static_cast<size_t>(samples), 0.0f));
}

TEST(AverageSp, AveragesWholeBlocksAndLeavesTheSpectrumBelowOne) {
    std::vector<float> i(600, 1000.0f);
    // Samples 0..255 stay at 1000 and 256..599 become 3000, so the first whole block is all 1000
    // and the second all 3000; the 88 samples after 512 never make a block.
    std::fill(i.begin() + 256, i.end(), 3000.0f);
    JobFixture job(i, std::vector<float>(i.size(), 0.0f));
    AnalysisFields& f = job.fields();
    std::fill(std::begin(f.FResult.Spectrum), std::end(f.FResult.Spectrum), 7);
    // 255 samples hold no whole block, so the 7s written above must survive.
    AverageSp(f, f.FRawI.data(), f.FRawQ.data(), 255);
    EXPECT_EQ(f.FResult.Spectrum[50], 7);
    // Two blocks at 1000 and 3000: their mean at zero frequency and half of it in each
    // neighbour, as the Hanning window spreads a constant.
    AverageSp(f, f.FRawI.data(), f.FRawQ.data(), 600);
    EXPECT_EQ(f.FResult.Spectrum[50], 2000);
    EXPECT_EQ(f.FResult.Spectrum[49], 1000);
    EXPECT_EQ(f.FResult.Spectrum[51], 1000);
    // Ten bins from the middle the window leaves nothing of the constant.
    EXPECT_EQ(f.FResult.Spectrum[40], 0);
}

// Gives every spectrum row the same contents, so an average over any range of rows equals that
// row.
void setRows(AnalysisFields& f, const SpectrumRow& row) {
    std::fill(f.FSpecRows.begin(), f.FSpecRows.end(), row);
}

TEST(GetPartialNormSp, RemovesTheFloorScalesToOneAndCutsTheRest) {
    JobFixture job = emptyJob();
    AnalysisFields& f = job.fields();
    SpectrumRow flat;
    flat.fill(5.0f);
    setRows(f, flat);
    // Rows 0..7 over bins 0..99: the flat row comes out as all ones, and FEnergy is their sum of
    // squares, 100 bins of one squared.
    NormaliseRows(f, 0, 8, 0, 99);
    for (const float value : f.FNormSpec) {
        EXPECT_FLOAT_EQ(value, 1.0f);
    }
    EXPECT_FLOAT_EQ(f.FEnergy, 100.0f);

    SpectrumRow tone{};
    tone[50] = 2.0f;
    tone[49] = tone[51] = 1.0f;
    tone[48] = 0.2f; // below an eighth of the peak
    setRows(f, tone);
    f.FNormSpec.fill(9.0f);
    f.FBandLo = 30;
    f.FBandHi = 70;
    // Rows 2 to 5 over the window 30..70 taken from FBandLo and FBandHi: the window's smallest bin
    // is 0, so bins are divided by the peak 2, and 0.2 / 2 = 0.1 is under an eighth and cut.
    GetPartialNormSp(f, 2, 6);
    EXPECT_FLOAT_EQ(f.FNormSpec[50], 1.0f);
    EXPECT_FLOAT_EQ(f.FNormSpec[49], 0.5f);
    EXPECT_FLOAT_EQ(f.FNormSpec[51], 0.5f);
    EXPECT_EQ(f.FNormSpec[48], 0.0f);
    EXPECT_EQ(f.FNormSpec[30], 0.0f);
    EXPECT_EQ(f.FNormSpec[29], 9.0f); // outside the window: kept
    // Energy is 1 + 0.25 + 0.25 from the three kept bins, while FAvgSpec holds the raw row average
    // before scaling.
    EXPECT_FLOAT_EQ(f.FEnergy, 1.5f);
    EXPECT_FLOAT_EQ(f.FAvgSpec[50], 2.0f);
}

TEST(GetPartialNormSp, SpreadComparesTheRowsEnergies) {
    JobFixture job = emptyJob();
    AnalysisFields& f = job.fields();
    SpectrumRow weak{};
    weak[50] = 1;
    SpectrumRow strong{};
    strong[50] = 2;
    f.FSpecRows[0] = weak;
    f.FSpecRows[1] = strong;
    NormaliseRows(f, 0, 2, 0, 99);
    // Only rows 0 and 1 count, the end being exclusive, with peaks 1 and 2.
    EXPECT_FLOAT_EQ(f.FSpecSpread, 3.0f);
    // Rows before the first are none.
    NormaliseRows(f, -3, 2, 0, 99);
    EXPECT_FLOAT_EQ(f.FSpecSpread, 3.0f);
    // The mean of peaks 1 and 2 shows the range was clamped to rows 0 and 1.
    EXPECT_FLOAT_EQ(f.FAvgSpec[50], 1.5f);
    // Rows stronger than any fixed start still have a spread of their own.
    SpectrumRow loud{};
    loud[50] = 1.0e5f;
    setRows(f, loud);
    NormaliseRows(f, 0, 8, 0, 99);
    // Eight equal rows give no spread, however large their energy.
    EXPECT_FLOAT_EQ(f.FSpecSpread, 0.0f);
}

TEST(GetPartialNormSp, SilenceAndNoRowsGiveAnEmptySpectrum) {
    JobFixture job = emptyJob();
    AnalysisFields& f = job.fields();
    // Silent rows have no smallest energy to compare with; no rows, no spread at all.
    const std::tuple<int32_t, int32_t, float> cases[] = {{0, 8, 1.0e9f}, {3, 3, 0}, {5, 2, 0}};
    for (const auto& [first, last, spread] : cases) {
        // Each case starts from nonzero spectrum, energy and spread, so the zeros checked below
        // must have been written by NormaliseRows.
        f.FNormSpec.fill(9.0f);
        f.FEnergy = 4;
        f.FSpecSpread = 4;
        NormaliseRows(f, first, last, 0, 99);
        for (const float value : f.FNormSpec) {
            ASSERT_EQ(value, 0.0f) << first << ".." << last;
        }
        EXPECT_EQ(f.FEnergy, 0.0f) << first << ".." << last;
        EXPECT_EQ(f.FSpecSpread, spread) << first << ".." << last;
    }
}

TEST(AverageSpectrum1024, NormalisesTheAverageOfWholeBlocks) {
    JobFixture job = emptyJob();
    WideSpectrum spectrum;
    const std::vector<float> dc(2100, 800.0f);
    const std::vector<float> zero(2100, 0.0f);
    // 2100 samples make two whole 1024-sample blocks; the constant lands on the middle bin 200,
    // normalised to one, with the window's halves on either side.
    AverageSpectrum1024(job.fft1024(), dc.data(), zero.data(), spectrum, 2100);
    EXPECT_FLOAT_EQ(spectrum[200], 1.0f);
    EXPECT_FLOAT_EQ(spectrum[199], 0.5f);
    EXPECT_FLOAT_EQ(spectrum[201], 0.5f);
    EXPECT_EQ(spectrum[150], 0.0f);
    spectrum.fill(3.0f);
    // 1023 samples hold no whole block, and the spectrum is cleared rather than left at 3.
    AverageSpectrum1024(job.fft1024(), dc.data(), zero.data(), spectrum, 1023);
    EXPECT_EQ(spectrum[200], 0.0f);
}

// A reference of n values, a ramp, with its energy.
TTransmissionClass referenceOf(int32_t n) {
    TTransmissionClass c;
    c.Reference.Count = n;
    // Values are written for at most 399 bins even when n is larger; the ramp repeats every 17
    // values, from 0.2 up to 1.
    for (int32_t k = 0; k < std::min(n, 399); ++k) {
        c.Reference.Values[k] = 0.2f + 0.8f * static_cast<float>(k % 17) / 16.0f;
        c.Reference.Energy += c.Reference.Values[k] * c.Reference.Values[k];
    }
    return c;
}

TEST(CorrelateWithReference, FindsTheReferenceAtItsLagAroundTheMiddle) {
    // n = 100: lags start at bin 120; n = 380: at 0 with only 20 of them.
    const std::tuple<int32_t, int32_t, int32_t> cases[] = {
        {100, 150, 30}, {100, 120, 0}, {380, 19, 19}, {380, 0, 0}};
    for (const auto& [n, at, lag] : cases) {
        const TTransmissionClass c = referenceOf(n);
        WideSpectrum spectrum{};
        // An exact copy of the reference at bin `at` correlates to one at the matching lag; for n
        // = 100 the lag is at − 120, so 150 gives 30.
        std::copy_n(c.Reference.Values, n, spectrum.begin() + at);
        int32_t found = -1;
        EXPECT_NEAR(CorrelateWithReference(c, spectrum, found), 1.0f, 1e-5) << n << " at " << at;
        EXPECT_EQ(found, lag) << n << " at " << at;
    }
}

TEST(CorrelateWithReference, NothingToCompareGivesZero) {
    WideSpectrum spectrum{};
    spectrum.fill(1.0f);
    int32_t lag = -1;
    // A reference with zero energy gives 0 even against a flat spectrum.
    TTransmissionClass noEnergy = referenceOf(100);
    noEnergy.Reference.Energy = 0;
    EXPECT_EQ(CorrelateWithReference(noEnergy, spectrum, lag), 0.0f);
    // Counts of zero, negative, 400 and far past 399 all give 0 and set the lag to 0.
    for (const int32_t n : {0, -5, 400, 100000}) {
        TTransmissionClass c = referenceOf(100);
        c.Reference.Count = n;
        EXPECT_EQ(CorrelateWithReference(c, spectrum, lag), 0.0f) << n;
        EXPECT_EQ(lag, 0) << n;
    }
    const WideSpectrum silent{};
    // An all-zero spectrum also gives 0, as it has no energy to divide by.
    EXPECT_EQ(CorrelateWithReference(referenceOf(100), silent, lag), 0.0f);
}

TEST(GetPartialNormSp, TheFloorIsTheSmallestBinOfTheWindowAtAnyLevel) {
    JobFixture job = emptyJob();
    AnalysisFields& f = job.fields();
    // Floor 1 at either end of the window 30..70 and lower values just outside it:
    // 2 − 0.7 = 1.3 over 4 − 0.7 = 3.3, at any level of the rows.
    for (const float level : {1.0f, 0.1f}) {
        for (const size_t at : {70, 30}) {
            SpectrumRow row;
            row.fill(2.0f * level);
            row[50] = 4.0f * level;
            row[at] = 1.0f * level;
            // Bins 29 and 71 are lower than the floor but lie outside 30..70, so they must not
            // become it.
            row[29] = row[71] = 0.5f * level;
            std::fill(f.FSpecRows.begin(), f.FSpecRows.end(), row);
            NormaliseRows(f, 0, 8, 30, 70);
            EXPECT_FLOAT_EQ(f.FNormSpec[50], 1.0f) << level << " " << at;
            EXPECT_FLOAT_EQ(f.FNormSpec[40], 1.3f / 3.3f) << level << " " << at;
            EXPECT_EQ(f.FNormSpec[at], 0.0f) << level << " " << at; // 0.3 / 3.3, cut
        }
    }
}

TEST(AverageSp, WritesTheRowsOfItsBlocksOnly) {
    JobFixture job(std::vector<float>(2048, 1000.0f), std::vector<float>(2048, 0.0f));
    AnalysisFields& f = job.fields();
    const size_t rows = f.FSpecRows.size();
    SpectrumRow marked;
    marked.fill(7.0f);
    std::fill(f.FSpecRows.begin(), f.FSpecRows.end(), marked);
    // 600 samples fill rows 0 and 1 only; rows from 2 keep the marker, and the number of rows
    // stays the same.
    AverageSp(f, f.FRawI.data(), f.FRawQ.data(), 600);
    ASSERT_EQ(f.FSpecRows.size(), rows);
    EXPECT_EQ(f.FSpecRows[1][50], 1000.0f);
    EXPECT_EQ(f.FSpecRows[2][50], 7.0f);
    EXPECT_EQ(f.FSpecRows[rows - 1][99], 7.0f);
}

TEST(AverageSpectrum1024, EveryWholeBlockCounts) {
    JobFixture job = emptyJob();
    // A tone 40 bins below the middle in the first block, one 40 bins above in the second.
    std::vector<float> re(2048);
    std::vector<float> im(2048);
    for (size_t k = 0; k < re.size(); ++k) {
        // Tones at exactly 40 bin spacings of kRate / 1024 below and above zero, so each lands on
        // one bin: 200 − 40 = 160 and 200 + 40 = 240.
        const double hz = (k < 1024 ? -40.0 : 40.0) * kRate / 1024;
        const double phase = 2 * std::numbers::pi * hz * static_cast<double>(k) / kRate;
        re[k] = static_cast<float>(500 * std::cos(phase));
        im[k] = static_cast<float>(500 * std::sin(phase));
    }
    WideSpectrum spectrum;
    AverageSpectrum1024(job.fft1024(), re.data(), im.data(), spectrum, 2048);
    // Both tones reach one, so each block is counted and neither outweighs the other.
    EXPECT_NEAR(spectrum[160], 1.0f, 1e-3f);
    EXPECT_NEAR(spectrum[240], 1.0f, 1e-3f);
    EXPECT_EQ(spectrum[200], 0.0f);
}

TEST(CorrelateWithReference, EqualFitsKeepTheFirstLag) {
    TTransmissionClass c;
    c.Reference.Count = 100;
    std::fill_n(c.Reference.Values, 100, 1.0f);
    c.Reference.Energy = 100;
    WideSpectrum flat;
    flat.fill(1.0f);
    int32_t lag = -1;
    // With all values equal every lag fits alike; the lag stays at the first, 0, so a later equal
    // fit does not replace it.
    EXPECT_NEAR(CorrelateWithReference(c, flat, lag), 0.5f, 1e-6f); // 100 / sqrt(400 x 100)
    EXPECT_EQ(lag, 0);
}

} // namespace
} // namespace recognition
