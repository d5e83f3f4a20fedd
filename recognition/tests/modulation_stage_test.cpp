#include "recognition/modulation_stage.h"

#include "recognition/modulation_test_table.h"
#include "recognition/signal_conditioning.h"
#include "recognition/tests/analysis_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace recognition {
namespace {

using testing::bandSignal;
using testing::BandSignal;
using testing::builtInClasses;
using testing::JobFixture;
using testing::kJobSamples;
using testing::kRate;
using testing::station;

TEST(LineChoice, TheCentreBetweenTheFirstTwoLinesDecidesTwoOrThree) {
    struct Case {
        std::vector<SpectralLine> lines;
        LineChoice choice;
    };
    const Case cases[] = {
        {{{2, 5}, {10, 12}, {30, 33}}, {2, 1}}, // centre between the last two, nearer the top
        {{{2, 5}, {20, 22}, {26, 30}}, {2, 1}},
        {{{20, 23}, {27, 30}, {40, 42}}, {3, 0}}, // tie 25 − 23 = 27 − 25: three lines
        {{{20, 22}, {27, 30}, {40, 42}}, {3, 0}}, // the gap is nearer the upper line
        {{{20, 24}, {27, 30}, {40, 42}}, {2, 0}}, // nearer the lower line
        {{{26, 28}, {30, 32}, {40, 42}}, {2, 0}}, // every line above the centre
        {{{2, 4}, {8, 10}, {14, 16}}, {2, 1}},    // every line below it
        {{{2, 4}, {10, 12}, {25, 27}}, {2, 0}},   // the last line starting at the centre
        {{{2, 4}, {10, 20}, {30, 32}, {40, 42}}, {3, 0}},
        {{{2, 4}, {10, 15}, {27, 32}, {40, 42}}, {3, 1}},
    };
    for (const Case& c : cases) {
        const LineChoice got = chooseLines(c.lines);
        EXPECT_EQ(got.count, c.choice.count) << c.lines[0].start << " " << c.lines[1].start;
        EXPECT_EQ(got.first, c.choice.first) << c.lines[0].start << " " << c.lines[1].start;
    }
}

TEST(LagRules, TheLagOfEachBandwidthBand) {
    struct Case {
        float bandwidth;
        int32_t lagA;
        int32_t lagC;
        float bandwidthAfterC;
    };
    const Case cases[] = {
        {1300.5f, 4, 4, 2000}, {1999, 4, 4, 2000}, {2000, 5, 5, 2000},
        {2699, 4, 4, 2699},    {2700, 3, 3, 2700}, {3500, 2, 2, 3500},
    };
    for (const Case& c : cases) {
        JobFixture job(std::vector<float>(256), std::vector<float>(256));
        AnalysisFields& f = job.fields();
        f.FParts[0].Bandwidth = c.bandwidth;
        EXPECT_EQ(lagFor(f, LagRule::A, 0, 256), c.lagA) << c.bandwidth;
        EXPECT_EQ(lagFor(f, LagRule::B, 0, 256), c.lagA) << c.bandwidth;
        EXPECT_EQ(lagFor(f, LagRule::C, 0, 256), c.lagC) << c.bandwidth;
        EXPECT_EQ(f.FParts[0].Bandwidth, c.bandwidthAfterC) << c.bandwidth;
    }
    // A narrow part: rule A keeps its bandwidth, B and C measure the band anew.
    JobFixture job(std::vector<float>(256), std::vector<float>(256));
    AnalysisFields& f = job.fields();
    f.FNormSpec.fill(0);
    for (int32_t k = 48; k <= 52; ++k) {
        f.FNormSpec[static_cast<size_t>(k)] = 1;
    }
    f.FParts[0].Bandwidth = 1300;
    EXPECT_EQ(lagFor(f, LagRule::A, 0, 256), 6);
    // Edges at bins 48 and 52: four bins wide.
    EXPECT_EQ(lagFor(f, LagRule::B, 0, 256), 64);
    EXPECT_FLOAT_EQ(f.FParts[0].Bandwidth, 4 * kRate / 256);
}

TEST(RevisionBand, SymmetricEdgesAndTheCentreOfANarrowBand) {
    JobFixture job(std::vector<float>(256), std::vector<float>(256));
    AnalysisFields& f = job.fields();
    f.FNormSpec.fill(0);
    for (int32_t k = 45; k <= 51; ++k) {
        f.FNormSpec[static_cast<size_t>(k)] = 1;
    }
    // Left edge at 45, right at 52: the wider side (to 45, five bins) is taken both ways.
    EXPECT_FLOAT_EQ(RevisionBand(f, 50, 0.2f, 4000), 10 * kRate / 256);
    EXPECT_NEAR(f.FFreqShift, -2 * kRate / 256, 1e-3); // the centre of mass, bin 48
    // A wide band takes the middle of its edges.
    f.FNormSpec.fill(1);
    const float wide = RevisionBand(f, 60, 0.2f, 4000);
    EXPECT_GE(wide, 700);
    EXPECT_NEAR(f.FFreqShift, 10 * kRate / 256, 1e-3);
    // Near the top of the spectrum the scan reads nothing beyond it.
    EXPECT_GT(RevisionBand(f, 97, 0.2f, 4000), 0);
}

// Features that pass more than one test, each row passing the two tests named; the order
// of each path decides which one the part reports.
TEST(ModulationTestOrder, EachPathReportsTheFirstOfTwoTestsThatHold) {
    struct Row {
        const char* what;
        AcfFeatures x;
        int32_t firstPeakCell;          // coarse cell (8, 1): p1 of the phase tests, in products
        int32_t centreCells;            // coarse cell (7, 7): the centre that the wide test counts
        std::array<int32_t, 3> plain;   // ClassVM, Positions, PhaseStep
        std::array<int32_t, 3> twoTone; // likewise
    };
    AcfFeatures fourPhase{};
    fourPhase.AcfMeanRe = 5;
    fourPhase.AcfVarIm = 50;
    fourPhase.AcfVarRe = 50;
    fourPhase.AcfLeft = 10;
    fourPhase.AcfPeak3 = 40;
    fourPhase.AcfCentre = 2;
    fourPhase.AcfPeakCol = 6;
    fourPhase.AcfPeak1 = 30;
    fourPhase.AcfPeak2 = 30;
    AcfFeatures twoPhase = fourPhase;
    twoPhase.AcfVarIm = 70; // halved to 35 for the two-phase test at a third peak of 63
    twoPhase.AcfVarRe = 10;
    twoPhase.AcfPeak3 = 70;
    AcfFeatures frequency = fourPhase;
    frequency.AcfMeanRe = 0;
    frequency.AcfPeak3 = 10;
    AcfFeatures wide = fourPhase;
    wide.AcfMeanRe = 2;
    wide.AcfVarIm = 30;
    wide.AcfVarRe = 30;
    wide.AcfPeak3 = 25;
    wide.AcfCentre = 10;
    wide.AcfLeft = 20;
    const Row rows[] = {
        {"four-phase and many-position frequency keying", fourPhase, 30, 0, {2, 4, 90}, {3, 0, 0}},
        {"two-phase and many-position frequency keying", twoPhase, 0, 0, {2, 2, 180}, {3, 0, 0}},
        {"frequency keying of both kinds", frequency, 0, 0, {3, 2, 0}, {3, 2, 0}},
        {"four-phase and wide centred", wide, 30, 300, {2, 4, 90}, {2, 4, 90}},
    };
    for (const Row& row : rows) {
        for (const bool afterTwoTones : {false, true}) {
            JobFixture job(std::vector<float>(256), std::vector<float>(256));
            job.task().Options = -1;
            AnalysisFields& f = job.fields();
            f.FPart = 0;
            f.FParts[0].AnalysedLength = 1000;
            f.FParts[0].Bandwidth = 1500;
            f.FAcfWork.features = row.x;
            f.FAcfWork.coarse[8][1] = row.firstPeakCell;
            f.FAcfWork.coarse[7][7] = row.centreCells;
            if (afterTwoTones) {
                RunModTests(f, builtInClasses(), kTwoToneTestOrder);
            } else {
                RunModTests(f, builtInClasses(), kPlainTestOrder);
            }
            const std::array<int32_t, 3>& expected = afterTwoTones ? row.twoTone : row.plain;
            const TPartResult& part = f.FParts[0];
            EXPECT_EQ((std::array<int32_t, 3>{part.ClassVM, part.Positions, part.PhaseStep}),
                      expected)
                << row.what << (afterTwoTones ? ", after two tones" : ", plain");
        }
    }
}

// Each order names every kind once, and each kind finds the record of its own kind,
// wherever the table puts it.
TEST(ModulationTestOrder, EveryKindOnceAndEachTakesItsOwnRecord) {
    for (const ModTestOrder& order : {kPlainTestOrder, kTwoToneTestOrder}) {
        ModTestOrder sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
        for (const ModTestKind::Kind kind : order) {
            EXPECT_EQ(ModTestOf(kind).kind, kind);
        }
    }
    EXPECT_EQ(ModTestOf(ModTestKind::AmplitudeKeying).kind, ModTestKind::AmplitudeKeying);
}

// The modulation path on a band signal, as the thread runs it on a part of the whole job.
TPartResult modulationOf(const BandSignal& s, int32_t classMask, int32_t options) {
    JobFixture job(s.i, s.q);
    job.task().ClassMask = classMask;
    job.task().Options = options;
    AnalysisFields& f = job.fields();
    DetectFading(f);
    f.FPart = 0;
    f.FParts[0] = TPartResult{};
    int32_t length = f.FTotalSamples;
    PartExecVM(f, builtInClasses(), 0, length);
    return f.FParts[0];
}

TEST(PartExecVM, NoLineInTheBandIsUnusable) {
    const TPartResult silent =
        modulationOf({std::vector<float>(kJobSamples), std::vector<float>(kJobSamples)}, 0, 0);
    EXPECT_EQ(silent.ClassVM, ModulationCode::Unusable);
    EXPECT_EQ(silent.Bandwidth, 4000.0f);
}

TEST(PartExecVM, BandSignalsAndTheirModulationCodes) {
    band::Station fsk = station(band::StationKind::Fsk);
    fsk.speed = 50;
    fsk.shiftHz = 170;
    fsk.text = "RYRY THE QUICK BROWN FOX 0123456789";
    const TPartResult teletype = modulationOf(bandSignal(fsk, 0, kJobSamples), 0, 8 | 64);
    EXPECT_EQ(teletype.ClassVM, ModulationCode::FrequencyKeying);
    EXPECT_NEAR(teletype.Speed, 50, 4);
    EXPECT_NEAR(teletype.Shift, 170, 17);

    const TPartResult carrier =
        modulationOf(bandSignal(station(band::StationKind::Carrier), 0, kJobSamples, -20),
                     static_cast<int32_t>(builtInClasses().NonBit), 0);
    EXPECT_EQ(carrier.ClassVM, ModulationCode::Carrier);
    EXPECT_EQ(carrier.ClassVP, builtInClasses().ClassNON);
}

TEST(PartExecVM, TheKeyedPathDecidesOnTheMeasuredSpeed) {
    struct Case {
        int32_t speed;
        bool settled;
        int32_t classVP;
        int32_t classVM;
        int32_t positions;
        int32_t speedAfter;
    };
    const int32_t non = builtInClasses().ClassNON;
    const Case cases[] = {
        {301, true, non, 0, 0, 0},  {300, true, 253, 1, 2, 300}, {41, true, 253, 1, 2, 41},
        {40, false, 253, 1, 2, 40}, {0, false, 253, 1, 2, 0},
    };
    for (const Case& c : cases) {
        TPartResult part;
        part.ClassVP = 253;
        part.ClassVM = ModulationCode::AmplitudeKeying; // as the on-off keying test left it
        part.Positions = 2;
        part.Speed = c.speed;
        EXPECT_EQ(settleKeyedSpeed(part, builtInClasses()), c.settled) << c.speed;
        EXPECT_EQ(part.ClassVP, c.classVP) << c.speed;
        EXPECT_EQ(part.ClassVM, c.classVM) << c.speed;
        EXPECT_EQ(part.Positions, c.positions) << c.speed;
        EXPECT_EQ(part.Speed, c.speedAfter) << c.speed;
    }
}

// The keyed line is the strongest bin within three of the tuned frequency's, the lowest of
// equals; a stronger bin further off is not sought.
TEST(PartExecVM, TheKeyedLineIsSoughtWithinThreeBinsOfTheCentre) {
    struct Case {
        std::vector<std::pair<int32_t, float>> bins; // the others 0.1
        int32_t centre;
    };
    const Case cases[] = {
        {{{50, 1}}, 50},          {{{47, 1}}, 47},          {{{53, 1}}, 53},
        {{{53, 1}, {54, 2}}, 53}, {{{47, 1}, {46, 2}}, 47}, {{{48, 1}, {52, 1}}, 48},
        {{{46, 1}, {54, 1}}, 47}, // nothing inside stands out: the first bin
    };
    for (const Case& c : cases) {
        JobFixture job(std::vector<float>(256), std::vector<float>(256));
        AnalysisFields& f = job.fields();
        f.FNormSpec.fill(0.1f);
        for (const auto& [k, v] : c.bins) {
            f.FNormSpec[static_cast<size_t>(k)] = v;
        }
        EXPECT_EQ(KeyedLineCentre(f), c.centre) << c.bins[0].first;
    }
}

// A carrier switched on and off at a steady slow rate from the first sample to the last:
// keyed, slow and narrow, but without the pauses of Morse between its characters, it is a
// switched carrier.
TEST(PartExecVM, ASlowKeyingWithoutAPauseIsACarrier) {
    BandSignal s = bandSignal(station(band::StationKind::Carrier), 0, kJobSamples, -20);
    const int32_t half = 660; // 60 ms on, 60 ms off: under 3 rows of 256 samples each
    for (size_t k = 0; k < s.i.size(); ++k) {
        if (k / half % 2 == 1) {
            s.i[k] = 0;
            s.q[k] = 0;
        }
    }
    const TPartResult part = modulationOf(s, 0, 16);
    EXPECT_EQ(part.ClassVP, builtInClasses().ClassNON);
    EXPECT_EQ(part.ClassVM, ModulationCode::Carrier);
    EXPECT_EQ(part.Positions, 0);
    EXPECT_EQ(part.Speed, 0);
}

TEST(PartExecVM, TheKeyedPathNeedsItsOptionAndMoreThan14PercentWeakSamples) {
    struct Case {
        int32_t options;
        int32_t weak;
        int32_t length;
        bool keyed;
    };
    for (const Case c :
         {Case{16, 15, 100, true}, Case{16, 14, 100, false}, Case{16, 141, 1000, true},
          Case{-1 & ~16, 90, 100, false}, Case{16, 0, 0, false}}) {
        EXPECT_EQ(takesKeyedPath(c.options, c.weak, c.length), c.keyed)
            << c.options << " " << c.weak << "/" << c.length;
    }
}

TEST(PartExecVM, OnlyTheKeyedOptionTakesMorseToTheKeyedPath) {
    band::Station morse = station(band::StationKind::Morse);
    morse.speed = 20;
    morse.text = "PARIS";
    const BandSignal s = bandSignal(morse, 0, kJobSamples, -20);
    const TPartResult keyed = modulationOf(s, 0, 16);
    EXPECT_EQ(keyed.ClassVP, builtInClasses().ClassCW);
    EXPECT_EQ(keyed.ClassVM, ModulationCode::AmplitudeKeying);
    EXPECT_EQ(keyed.Positions, 2);
    EXPECT_EQ(keyed.Speed, 0);
    const TPartResult plain = modulationOf(s, 0, 8 | 32 | 64 | 128 | 512);
    EXPECT_NE(plain.ClassVP, builtInClasses().ClassCW);
}

} // namespace
} // namespace recognition

namespace recognition {
namespace {

BandSignal sum(const BandSignal& a, const BandSignal& b) {
    BandSignal s = a;
    for (size_t k = 0; k < s.i.size(); ++k) {
        s.i[k] += b.i[k];
        s.q[k] += b.q[k];
    }
    return s;
}

band::Station teletypeWithShift(int32_t shiftHz) {
    band::Station s = station(band::StationKind::Fsk);
    s.speed = 50;
    s.shiftHz = shiftHz;
    s.text = "RYRY THE QUICK BROWN FOX 0123456789";
    return s;
}

BandSignal carrier(int32_t offsetHz, uint64_t seed) {
    return bandSignal(station(band::StationKind::Carrier), offsetHz, kJobSamples, -20, seed);
}

TPartResult modulationWithCarrierClass(const BandSignal& s) {
    return modulationOf(s, static_cast<int32_t>(builtInClasses().NonBit), 8 | 64);
}

// Two lines that key against each other are one signal, and its band spans both; two
// steady lines are two carriers, and the one nearer the tuning speaks for the part.
TEST(PartExecVM, TheLinesOfThePartGiveItsBandAndFrequency) {
    struct Row {
        const char* what;
        BandSignal signal;
        int32_t classVM;
        int32_t offsetHz;
        float minBandwidth;
        float maxBandwidth;
    };
    const BandSignal wideTeletype = bandSignal(teletypeWithShift(850), 0, kJobSamples, -20);
    const Row rows[] = {
        {"teletype of 850 Hz shift", wideTeletype, 3, 0, 850, 1300},
        {"the teletype and a carrier below it", sum(wideTeletype, carrier(-1200, 5)), 3, 0, 850,
         1300},
        {"the teletype and a carrier above it", sum(wideTeletype, carrier(1200, 5)), 3, 0, 850,
         1300},
        {"carriers at -600 and +300 Hz", sum(carrier(-600, 3), carrier(300, 5)), 0, 300, 0, 300},
        {"carriers at -300 and +600 Hz", sum(carrier(-300, 3), carrier(600, 5)), 0, -300, 0, 300},
        // Nearer by the ends of the lines: two bins below the centre against three above.
        {"carriers at -250 and +300 Hz", sum(carrier(-250, 3), carrier(300, 5)), 0, -250, 0, 300},
        // Three lines, none keyed against its neighbour: the middle one is the carrier.
        {"carriers at -300, +300 and +1200 Hz",
         sum(sum(carrier(-300, 3), carrier(300, 5)), carrier(1200, 9)), 253, 300, 0, 1300},
    };
    for (const Row& row : rows) {
        const TPartResult part = modulationWithCarrierClass(row.signal);
        EXPECT_EQ(part.ClassVM, row.classVM) << row.what;
        EXPECT_NEAR(part.Frequency, 7000000 + row.offsetHz, 20) << row.what;
        EXPECT_GT(part.Bandwidth, row.minBandwidth) << row.what;
        EXPECT_LT(part.Bandwidth, row.maxBandwidth) << row.what;
    }
}

// A two-tone pair whose tests are all left out of the job: undecided, with no score.
TEST(PartExecVM, ATwoTonePairThatNoTestAcceptsIsUndecided) {
    const TPartResult part =
        modulationOf(bandSignal(teletypeWithShift(850), 0, kJobSamples, -20), 0, 0);
    EXPECT_EQ(part.ClassVM, ModulationCode::Undecided);
    EXPECT_EQ(part.Score, -1);
    EXPECT_EQ(part.Positions, 0);
    EXPECT_GT(part.Bandwidth, 850);
}

// The line search on a prepared 50-bin spectrum: a line starts where two of three bins
// exceed 0.2 and ends where two of three lie below it, within the band.
TEST(SpectralLines, StartsEndsBandLimitsAndFaintLines) {
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, float>> bins; // bin, value; the others 0
        int32_t bandLo;
        int32_t bandHi;
        std::vector<std::pair<int32_t, int32_t>> lines;
    };
    const auto run = [](int32_t from, int32_t to, float v) {
        std::vector<std::pair<int32_t, float>> bins;
        for (int32_t k = from; k <= to; ++k) {
            bins.emplace_back(k, v);
        }
        return bins;
    };
    const auto join = [](std::vector<std::pair<int32_t, float>> a,
                         const std::vector<std::pair<int32_t, float>>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"one line", run(10, 14, 1), 0, 99, {{10, 14}}},
        {"one bin above bins of exactly 0.2", join(run(10, 14, 0.2f), {{12, 1.0f}}), 0, 99, {}},
        {"two lines", join(run(10, 14, 1), run(30, 34, 1)), 0, 99, {{10, 14}, {30, 34}}},
        {"below the band", join(run(10, 14, 1), run(30, 34, 1)), 30, 99, {{30, 34}}},
        {"above the band", join(run(10, 14, 1), run(30, 34, 1)), 0, 60, {{10, 14}}},
        {"cut at the band's top",
         join(run(10, 14, 1), run(30, 34, 1)),
         0,
         62,
         {{10, 14}, {30, 30}}},
        {"a faint line dropped", join(run(10, 24, 1), run(30, 31, 0.25f)), 0, 99, {{10, 24}}},
        {"a weak line kept", join(run(10, 24, 1), run(30, 32, 0.3f)), 0, 99, {{10, 24}, {30, 32}}},
    };
    for (const Case& c : cases) {
        JobFixture job(std::vector<float>(256), std::vector<float>(256));
        AnalysisFields& f = job.fields();
        f.FNormSpec.fill(0);
        for (const auto& [k, v] : c.bins) {
            f.FNormSpec[static_cast<size_t>(k)] = v;
        }
        f.FBandLo = c.bandLo;
        f.FBandHi = c.bandHi;
        std::vector<std::pair<int32_t, int32_t>> found;
        for (const SpectralLine& line : findLines(f)) {
            found.emplace_back(line.start, line.end);
        }
        EXPECT_EQ(found, c.lines) << c.what;
    }
}

// The part's spectra are its own: nothing an earlier stage left in the work areas shows.
TEST(PartExecVM, LeavesNothingOfAnEarlierStageInItsSpectra) {
    const BandSignal s = carrier(0, 7);
    JobFixture job(s.i, s.q);
    job.task().ClassMask = static_cast<int32_t>(builtInClasses().NonBit);
    AnalysisFields& f = job.fields();
    DetectFading(f);
    f.FNormSpec.fill(1e9f);
    f.FAvgSpec.fill(1e9f);
    f.FPart = 0;
    f.FParts[0] = TPartResult{};
    int32_t length = f.FTotalSamples;
    PartExecVM(f, builtInClasses(), 0, length);
    EXPECT_EQ(f.FParts[0].ClassVM, ModulationCode::Carrier);
    EXPECT_LE(*std::max_element(f.FNormSpec.begin(), f.FNormSpec.end()), 1.0f);
    EXPECT_EQ(std::max_element(f.FNormSpec.begin(), f.FNormSpec.end()) - f.FNormSpec.begin(), 50);
}

// A steady carrier has no weak samples: the keyed option changes nothing about it.
TEST(PartExecVM, ASteadyCarrierTakesThePlainPathWithOrWithoutTheKeyedOption) {
    const int32_t nonBit = static_cast<int32_t>(builtInClasses().NonBit);
    const int32_t allTests = 8 | 32 | 64 | 128 | 512;
    for (const int32_t offsetHz : {300, -700}) {
        const BandSignal s = carrier(offsetHz, 3);
        const TPartResult plain = modulationOf(s, nonBit, allTests);
        const TPartResult keyedAllowed = modulationOf(s, nonBit, allTests | 16);
        EXPECT_EQ(plain.ClassVM, ModulationCode::Carrier) << offsetHz;
        EXPECT_EQ(keyedAllowed.ClassVM, ModulationCode::Carrier) << offsetHz;
        EXPECT_EQ(keyedAllowed.Frequency, plain.Frequency) << offsetHz;
        EXPECT_EQ(keyedAllowed.Bandwidth, plain.Bandwidth) << offsetHz;
    }
}

} // namespace
} // namespace recognition
