#include "recognition/job_analysis.h"

#include "recognition/signal_conditioning.h"
#include "recognition/spectra.h"
#include "recognition/whole_job_stage.h"

#include "recognition/tests/analysis_fixture.h"
#include "recognition/tests/recognition_test_support.h"
#include "recognition/tests/trained_classes.h"

#include "platform/core/cp1251.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

namespace recognition {
namespace {

using testing::bandSignal;
using testing::BandSignal;
using testing::builtInClasses;
using testing::feed;
using testing::JobFixture;
using testing::kJobSamples;
using testing::kRate;
using testing::RecordingHost;
using testing::setupBlock;
using testing::sidebandClasses;
using testing::station;
using testing::trainedClass;

TEST(VoteOfParts, ClassesBeatUndecidedAndUnusablePartsAndTheLowerClassWinsTies) {
    struct Case {
        std::vector<int32_t> codes;
        int32_t winner;
    };
    const Case cases[] = {
        {{5}, 5},          {{253, 253, 7}, 7},     {{255, 255}, kNoWinner},
        {{3, 7, 7, 3}, 3}, {{253, 255, 31}, 31},   {{252, 253}, kNoWinner},
        {{}, kNoWinner},   {{32, 253}, kNoWinner},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VoteOfParts(c.codes), c.winner) << c.codes.size();
    }
}

TEST(ModulationVotePart, TheFirstKeyedPartElseTheLastPartOfTheWinningCode) {
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> parts; // modulation code, positions
        int32_t w;
        int32_t part;
    };
    const Case cases[] = {
        {{{0, 0}, {0, 0}, {0, 0}}, 0, 2},         {{{0, 0}, {0, 0}, {3, 2}}, 0, 1},
        {{{3, 0}, {3, 2}, {3, 4}, {3, 0}}, 3, 1}, {{{3, 2}, {3, 0}}, 3, 0},
        {{{253, 0}, {1, 0}, {255, 2}}, 1, 1},     {{{2, 0}}, 1, kNoWinner},
    };
    for (const Case& c : cases) {
        std::vector<TPartResult> parts(c.parts.size());
        for (size_t p = 0; p < parts.size(); ++p) {
            parts[p].ClassVM = c.parts[p].first;
            parts[p].Positions = c.parts[p].second;
        }
        EXPECT_EQ(ModulationVotePart(parts, c.w), c.part) << c.parts.size() << " parts, " << c.w;
    }
}

// A job through MainCtrl with an alphabet of the built-in classes only, as a host runs it:
// 1999 ms at 11025 samples a second, a 3000 Hz band, 1024 samples a call.
struct Job {
    int32_t classMask = -1;
    int32_t options = 0;
    int32_t minLevel = 10;
    int32_t levelCorrection = 2;
};

TRecognResult analyseOnce(const BandSignal& signal, const Job& setting,
                          PartFigures* figures = nullptr) {
    platform::testing::ScratchFolder folder;
    const ReferenceAlphabet classes = builtInClasses();
    std::ofstream(folder.path() / "Эталоны передач.ini", std::ios::binary)
        << *platform::utf8ToCp1251(
               "[Алфавит передач]\r\nВсего=0\r\nCW(Morse code)=" + std::to_string(classes.ClassCW) +
               "\r\nNON=" + std::to_string(classes.ClassNON) +
               "\r\nAM=" + std::to_string(classes.ClassAM) +
               "\r\nSSB=" + std::to_string(classes.ClassSSB) + "\r\n");
    RecordingHost host;
    RecognitionLibrary library(LibraryOptions{folder.path(), {}, 5000});
    auto block = setupBlock(host.window(), kRate, {0});
    EXPECT_EQ(library.MainCtrl(CM_INIT, block.data()), CR_OK);
    TRecognTask job = testing::task(0, 4, 1999, kRate);
    job.ClassMask = setting.classMask;
    job.Options = setting.options;
    job.MinLevel = setting.minLevel;
    job.LevelCorr1 = setting.levelCorrection;
    EXPECT_EQ(library.MainCtrl(CM_RECOGNITION, &job), CR_OK);
    const std::vector<TIQ> samples = testing::samplesOf(signal);
    for (size_t at = 0; at < samples.size(); at += 1024) {
        const auto end = std::min(samples.size(), at + 1024);
        feed(library, 0,
             std::vector<TIQ>(samples.begin() + static_cast<ptrdiff_t>(at),
                              samples.begin() + static_cast<ptrdiff_t>(end)));
    }
    EXPECT_TRUE(host.waitForResults(1));
    if (figures != nullptr) {
        *figures = library.partFigures(0);
    }
    library.MainCtrl(CM_UNINIT, nullptr);
    return host.results.empty() ? TRecognResult{} : host.results[0];
}

// The whole-job tests leave no lag-product picture behind.
bool acfClear(const TRecognResult& r) {
    return std::all_of(std::begin(r.Acf), std::end(r.Acf), [](const auto& row) {
        return std::all_of(std::begin(row), std::end(row), [](int32_t v) { return v == 0; });
    });
}

int32_t spectrumPeak(const TRecognResult& r) {
    return static_cast<int32_t>(std::max_element(std::begin(r.Spectrum), std::end(r.Spectrum)) -
                                std::begin(r.Spectrum));
}

band::Station morse(double wpm) {
    band::Station s = station(band::StationKind::Morse, 80);
    s.speed = wpm;
    s.text = "PARIS PARIS";
    return s;
}

band::Station teletype() {
    band::Station s = station(band::StationKind::Fsk, 80);
    s.speed = 50;
    s.shiftHz = 170;
    s.text = "RYRY THE QUICK BROWN FOX 0123456789";
    return s;
}

// Seeds of each row: one under the sanitizers, which run many times slower.
std::vector<uint64_t> seeds() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return {7};
#else
    return {7, 11, 19};
#endif
}

struct Row {
    const char* signal;
    std::function<BandSignal(uint64_t seed)> make;
    Job job;
    int32_t classVP;
    int32_t classVM;
    std::function<void(const TRecognResult&)> more;
};

TEST(JobAnalysis, BandSignalsThroughTheLibrary) {
    const ReferenceAlphabet c = builtInClasses();
    const Row rows[] = {
        {"nothing at all",
         [](uint64_t) {
             return BandSignal{std::vector<float>(kJobSamples), std::vector<float>(kJobSamples)};
         },
         {},
         kNoClass,
         255,
         [](const TRecognResult& r) {
             EXPECT_EQ(r.Bandwidth, 4000.0f);
             EXPECT_EQ(r.Score, 99);
             EXPECT_TRUE(acfClear(r));
             EXPECT_EQ((std::array{r.Speed, r.Shift, r.PhaseStep, r.Positions}),
                       (std::array{0, 0, 0, 0}));
         }},
        {"band noise",
         [](uint64_t seed) {
             return bandSignal(station(band::StationKind::Carrier, -100), 0, kJobSamples, 50, seed);
         },
         {},
         kNoClass,
         255,
         [](const TRecognResult& r) { EXPECT_EQ(r.Bandwidth, 4000.0f); }},
        {"a carrier below the least level",
         [](uint64_t seed) {
             return bandSignal(station(band::StationKind::Carrier, 40), 0, kJobSamples, -20, seed);
         },
         {-1, 0, 100},
         kNoClass,
         255,
         [](const TRecognResult& r) {
             EXPECT_LT(r.Level, 100);
             EXPECT_EQ(r.Score, 99);
         }},
        {"a carrier 431 Hz up",
         [](uint64_t seed) {
             return bandSignal(station(band::StationKind::Carrier, 80), 431, kJobSamples, -20,
                               seed);
         },
         {},
         c.ClassNON,
         0,
         [](const TRecognResult& r) {
             EXPECT_EQ(r.Bandwidth, 170.0f);
             EXPECT_NEAR(r.Frequency, 5000004 + 431, 22);
             EXPECT_EQ(spectrumPeak(r), 50);
             EXPECT_EQ(r.PartCount, 1.0f);
             EXPECT_TRUE(acfClear(r));
         }},
        {"Morse at 20 words a minute",
         [](uint64_t seed) { return bandSignal(morse(20), 0, kJobSamples, -20, seed); },
         {},
         c.ClassCW,
         1,
         [](const TRecognResult& r) {
             EXPECT_EQ(r.Positions, 2);
             EXPECT_EQ(r.Speed, 0);
             EXPECT_EQ(r.Bandwidth, 170.0f);
         }},
        {"AM speech",
         [](uint64_t seed) {
             return bandSignal(station(band::StationKind::Am, 80), 0, kJobSamples, -20, seed);
         },
         {},
         c.ClassAM,
         1,
         [](const TRecognResult& r) {
             EXPECT_EQ(r.Bandwidth, 4000.0f);
             EXPECT_TRUE(acfClear(r));
         }},
        {"teletype, no classes, the two-tone tests allowed",
         [](uint64_t seed) { return bandSignal(teletype(), 0, kJobSamples, -20, seed); },
         {0, 8 | 64},
         kNoClass,
         3,
         [](const TRecognResult& r) {
             EXPECT_NEAR(r.Speed, 50, 4);
             EXPECT_NEAR(r.Shift, 170, 17);
         }},
    };
    for (const Row& row : rows) {
        for (const uint64_t seed : seeds()) {
            SCOPED_TRACE(std::string(row.signal) + ", seed " + std::to_string(seed));
            const TRecognResult r = analyseOnce(row.make(seed), row.job);
            EXPECT_EQ(r.Tag, 4);
            EXPECT_EQ(r.ClassVP, row.classVP);
            EXPECT_EQ(r.ClassVM, row.classVM);
            row.more(r);
        }
    }
}

// The library keeps the figures of the part that gave a job its result for its own
// tools: here the spacing the modulation path measured, which it also posts.
TEST(JobAnalysis, TheLibraryKeepsTheSpacingOfTheResultsPart) {
    PartFigures figures;
    const TRecognResult r =
        analyseOnce(bandSignal(teletype(), 0, kJobSamples, -20, 7), {0, 8 | 64}, &figures);
    ASSERT_EQ(r.ClassVM, ModulationCode::FrequencyKeying);
    EXPECT_NEAR(figures.MeasuredSpacing, 170, 17);
    EXPECT_EQ(r.Shift, figures.MeasuredSpacing);
}

// Two bursts of `first` and `second`, 9000 samples each, apart by a pause that splits them.
BandSignal twoBursts(const BandSignal& first, const BandSignal& second) {
    BandSignal job = first;
    job.i.resize(9000 + 4039, 0.0f);
    job.q.resize(9000 + 4039, 0.0f);
    job.i.insert(job.i.end(), second.i.begin(), second.i.begin() + 9000);
    job.q.insert(job.q.end(), second.q.begin(), second.q.begin() + 9000);
    return job;
}

TEST(JobAnalysis, TwoCarrierBurstsTakeTheLastBurstsFigures) {
    // Neither burst is keyed, so the later one speaks for the job: 300 Hz below the tuning.
    const BandSignal up = bandSignal(station(band::StationKind::Carrier, 80), 300, 9000, -20, 3);
    const BandSignal down = bandSignal(station(band::StationKind::Carrier, 80), -300, 9000, -20, 5);
    const TRecognResult r = analyseOnce(twoBursts(up, down), {});
    EXPECT_EQ(r.PartCount, 2.0f);
    EXPECT_EQ(r.ClassVM, ModulationCode::Carrier);
    EXPECT_NEAR(r.Frequency, 5000004 - 300, 5);
}

TEST(JobAnalysis, AStrongWideBandPartThatNoTestRecognisesIsCode252) {
    // Teletype, a pause long enough to split the job, then strong wide-band noise as the
    // last part: no test is allowed, and the last part's spectrum is wide and full.
    const BandSignal fsk = bandSignal(teletype(), 0, 9000, -20, 3);
    const BandSignal noise = bandSignal(station(band::StationKind::Carrier, -100), 0, 9000, 70, 5);
    BandSignal job;
    job.i = fsk.i;
    job.q = fsk.q;
    job.i.resize(job.i.size() + 4039, 0.0f);
    job.q.resize(job.q.size() + 4039, 0.0f);
    job.i.insert(job.i.end(), noise.i.begin(), noise.i.end());
    job.q.insert(job.q.end(), noise.q.begin(), noise.q.end());
    const TRecognResult r = analyseOnce(job, {0, 0, 10, 40});
    EXPECT_EQ(r.PartCount, 2.0f);
    EXPECT_GT(r.Level, 70);
    EXPECT_EQ(r.ClassVP, kNoClass);
    EXPECT_EQ(r.ClassVM, ModulationCode::StrongWideBand);
    EXPECT_EQ(r.Score, 99);
}

} // namespace
} // namespace recognition

namespace recognition {
namespace {

// The stages in their order on a job of the tests' own alphabet.
TRecognResult analyseWith(const BandSignal& signal, const ReferenceAlphabet& alphabet,
                          int32_t classMask, int32_t options = 0) {
    JobFixture job(signal.i, signal.q);
    job.task().ClassMask = classMask;
    job.task().Options = options;
    job.task().MinLevel = 10;
    job.task().LevelCorr1 = 2;
    TRecognResult result{};
    AnalyseJob(job.samples(), result, job.engines(), alphabet);
    return result;
}

// Jobs that the class path and a later stage would both recognise, with a class trained on
// each job's own signal: the class path decides, and the sideband test or the modulation
// path speaks only when the class is left out of the job.
TEST(JobAnalysis, TheFirstStageThatRecognisesAJobDecides) {
    band::Station fsk = station(band::StationKind::Fsk, 80);
    fsk.speed = 50;
    fsk.shiftHz = 170;
    fsk.text = "RYRY THE QUICK BROWN FOX 0123456789";
    const int32_t all = -1;
    const auto allBut0 = static_cast<int32_t>(~classBit(0));
    const ReferenceAlphabet sidebands = sidebandClasses();
    struct Row {
        const char* what;
        BandSignal signal;
        int32_t classMask;
        int32_t options;
        int32_t classVP;
        int32_t classVM;
    };
    const Row rows[] = {
        {"sideband speech of the class",
         bandSignal(station(band::StationKind::UsbVoice), 0, kJobSamples, -20, 11), all, 0, 0,
         kClassUndecided},
        {"sideband speech, its class left out",
         bandSignal(station(band::StationKind::UsbVoice), 0, kJobSamples, -20, 11), allBut0, 0,
         sidebands.ClassSSB, 6},
        {"teletype of the class", bandSignal(fsk, 0, kJobSamples, -20), all, 8 | 64, 0,
         kClassUndecided},
        {"teletype, its class left out", bandSignal(fsk, 0, kJobSamples, -20), allBut0, 8 | 64,
         kClassUndecided, 3},
    };
    for (const Row& row : rows) {
        ReferenceAlphabet a = sidebands;
        a.Classes[0] = trainedClass(row.signal, 0);
        a.ClassCount = 1;
        a.LoadedMask = classBit(0);
        const TRecognResult r = analyseWith(row.signal, a, row.classMask, row.options);
        EXPECT_EQ(r.ClassVP, row.classVP) << row.what;
        EXPECT_EQ(r.ClassVM, row.classVM) << row.what;
    }
}

} // namespace
} // namespace recognition

namespace recognition {
namespace {

BandSignal joined(std::initializer_list<BandSignal> pieces) {
    BandSignal job;
    for (const BandSignal& piece : pieces) {
        job.i.insert(job.i.end(), piece.i.begin(), piece.i.end());
        job.q.insert(job.q.end(), piece.q.begin(), piece.q.end());
    }
    return job;
}

BandSignal pause(int32_t count) {
    return {std::vector<float>(static_cast<size_t>(count)),
            std::vector<float>(static_cast<size_t>(count))};
}

ReferenceAlphabet teletypeClass() {
    ReferenceAlphabet a = sidebandClasses();
    a.Classes[0] = trainedClass(bandSignal(teletype(), 0, kJobSamples, -20), 0);
    a.ClassCount = 1;
    a.LoadedMask = classBit(0);
    return a;
}

// The class path's winner speaks for the job: its part's figures, and no lag-product
// picture is left behind.
TEST(JobAnalysis, TheWinningClassGivesTheJobItsPartsFigures) {
    const TRecognResult r =
        analyseWith(bandSignal(teletype(), 0, kJobSamples, -20), teletypeClass(), -1, 8 | 64);
    ASSERT_EQ(r.ClassVP, 0);
    EXPECT_EQ(r.Bandwidth, 3000.0f); // the class's own band
    EXPECT_EQ(r.Score, 100);         // a class trained on this very signal
    EXPECT_NEAR(r.Frequency, 7000000, 200);
    EXPECT_TRUE(acfClear(r));
    // The spectrum is of the samples the class turned to its frequency: the two tones sit
    // around the centre moved by that turn.
    double weighted = 0;
    double sum = 0;
    for (int32_t k = 40; k <= 60; ++k) {
        weighted += k * static_cast<double>(r.Spectrum[k]);
        sum += r.Spectrum[k];
    }
    EXPECT_NEAR(weighted / sum, 50 + (7000000 - r.Frequency) / (kRate / 256), 0.5);
}

// Noise, the class's teletype, then noise again or silence: the teletype part wins, and
// its spectrum is of its own samples, whatever follows it.
TEST(JobAnalysis, TheWinningPartsSpectrumIsOfItsOwnSamples) {
    const BandSignal noise = bandSignal(station(band::StationKind::Carrier, -100), 0, 5000, 78, 5);
    const BandSignal fsk = bandSignal(teletype(), 0, 5000, -20, 3);
    const BandSignal after = bandSignal(station(band::StationKind::Carrier, -100), 0, 3961, 78, 9);
    const ReferenceAlphabet a = teletypeClass();
    const TRecognResult r =
        analyseWith(joined({noise, pause(4039), fsk, pause(4039), after}), a, -1);
    const TRecognResult alone = analyseWith(joined({noise, pause(4039), fsk, pause(8000)}), a, -1);
    ASSERT_EQ(r.PartCount, 3.0f);
    ASSERT_EQ(alone.PartCount, 2.0f);
    EXPECT_EQ(r.ClassVP, 0);
    EXPECT_EQ(alone.ClassVP, 0);
    EXPECT_TRUE(
        std::equal(std::begin(r.Spectrum), std::end(r.Spectrum), std::begin(alone.Spectrum)));
}

// Morse and a strong steady carrier outside the job's band: the modulation path filters
// the raw samples to the band first, so the keying shows in their power and the keyed
// path finds the Morse.
TEST(JobAnalysis, TheModulationPathHearsOnlyTheJobsBand) {
    band::Station cw = morse(20);
    BandSignal job = bandSignal(cw, 0, kJobSamples, -20, 3);
    const BandSignal outside =
        bandSignal(station(band::StationKind::Carrier, 100), 1900, kJobSamples, -20, 9);
    for (size_t k = 0; k < job.i.size(); ++k) {
        job.i[k] += outside.i[k];
        job.q[k] += outside.q[k];
    }
    const TRecognResult r = analyseWith(job, builtInClasses(), 0, 16);
    EXPECT_EQ(r.ClassVP, builtInClasses().ClassCW);
    EXPECT_EQ(r.ClassVM, ModulationCode::AmplitudeKeying);
    EXPECT_EQ(r.Positions, 2);
}

BandSignal louder(BandSignal s, double db) {
    const auto gain = static_cast<float>(std::pow(10.0, db / 20));
    for (size_t k = 0; k < s.i.size(); ++k) {
        s.i[k] *= gain;
        s.q[k] *= gain;
    }
    return s;
}

// No part wins the modulation vote (no test is allowed): the last long part gives the
// frequency, bandwidth and spectrum of its raw samples, and strong wide-band energy above a
// level of 70 is code 252.
TEST(JobAnalysis, WithoutAWinnerTheLastLongPartSpeaks) {
    const BandSignal fsk = bandSignal(teletype(), 0, 9000, -20, 3);
    const BandSignal noise = bandSignal(station(band::StationKind::Carrier, -100), 0, 9000, 70, 5);
    const BandSignal noiseLast = joined({fsk, pause(4039), noise});
    const auto wide = [](const TRecognResult& r) {
        EXPECT_GT(r.Bandwidth, 2000);
        EXPECT_TRUE(std::all_of(std::begin(r.Spectrum) + 20, std::begin(r.Spectrum) + 80,
                                [](int32_t v) { return v > 0; }));
    };
    // The two tones of the teletype, not the power of its samples.
    const auto teletypeOnly = [](const TRecognResult& r) {
        EXPECT_LT(r.Bandwidth, 1000);
        EXPECT_NEAR(r.Frequency, 7000000, 50);
        EXPECT_LT(r.Spectrum[50], r.Spectrum[48]);
        EXPECT_LT(r.Spectrum[50], r.Spectrum[52]);
        EXPECT_EQ(r.Spectrum[20], 0);
    };
    struct Row {
        const char* what;
        BandSignal job;
        int32_t level; // 0: not checked
        int32_t classVM;
        std::function<void(const TRecognResult&)> more;
    };
    const Row rows[] = {
        {"noise last", noiseLast, 0, 252, wide},
        {"noise last at a level of 71", louder(noiseLast, -8), 71, 252, wide},
        {"noise last at a level of 70", louder(noiseLast, -9), 70, 253, wide},
        {"the teletype last", joined({noise, pause(4039), fsk}), 0, 253, teletypeOnly},
        {"the teletype the only long part",
         joined({fsk, pause(4039), bandSignal(teletype(), 0, 1500, -20, 5), pause(7500)}), 0, 253,
         teletypeOnly},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const TRecognResult r = analyseWith(row.job, builtInClasses(), 0, 0);
        ASSERT_EQ(r.PartCount, 2.0f);
        if (row.level != 0) {
            EXPECT_EQ(r.Level, row.level);
        }
        EXPECT_EQ(r.ClassVM, row.classVM);
        EXPECT_EQ(r.Score, 99);
        row.more(r);
    }
}

TEST(JobAnalysis, AStrongWideBandSignalHasAnEnergyAbove35AndALevelAbove70) {
    struct Case {
        float energy;
        int32_t level;
        bool strong;
    };
    for (const Case c : {Case{35.01f, 71, true}, Case{35.0f, 71, false}, Case{35.01f, 70, false},
                         Case{1000, 120, true}, Case{34, 100, false}}) {
        EXPECT_EQ(IsStrongWideBand(c.energy, c.level), c.strong) << c.energy << " " << c.level;
    }
}

// A keyed class accepted by its keying test posts its classifier number as the shift; the
// spacing it measured is the library's own figure of the part.
TEST(JobAnalysis, AKeyedClassPostsItsNumberAsTheShiftAndKeepsTheSpacingItMeasured) {
    const BandSignal s = testing::teletype50Bd();
    ReferenceAlphabet a = sidebandClasses();
    TTransmissionClass& c = a.Classes[2];
    c = trainedClass(s, 2, 0);
    c.Modulation = ModulationCode::FrequencyKeying;
    c.Positions = 2;
    c.Speed = 50;
    c.Spacing = 170;
    c.Band = 2000;
    c.CorrTau = 2000.0f / (2 * 170); // the two tones half a turn apart over the lag
    a.ClassCount = 3;
    a.LoadedMask = classBit(2);
    JobFixture job(s.i, s.q);
    job.task().ClassMask = -1;
    job.task().MinLevel = 10;
    job.task().LevelCorr1 = 2;
    TRecognResult r{};
    const PartFigures figures = AnalyseJob(job.samples(), r, job.engines(), a);
    ASSERT_EQ(r.ClassVP, 2) << r.ClassVM << " " << r.Speed << " " << r.Shift;
    EXPECT_EQ(r.ClassVM, ModulationCode::FrequencyKeying);
    EXPECT_EQ(r.Speed, 50);
    EXPECT_EQ(r.Shift, 2);
    EXPECT_NEAR(figures.MeasuredSpacing, 170, 17);
}

// Sideband speech whose class is left out of the job: the sideband test decides, and the
// spectrum is of its speech band, turned and filtered, not of the raw samples.
TEST(JobAnalysis, TheSidebandSpectrumIsOfItsFilteredSpeechBand) {
    const BandSignal s = bandSignal(station(band::StationKind::UsbVoice), 0, kJobSamples, -20, 11);
    ReferenceAlphabet a = sidebandClasses();
    a.Classes[0] = trainedClass(s, 0);
    a.ClassCount = 1;
    a.LoadedMask = classBit(0);
    const TRecognResult r = analyseWith(s, a, static_cast<int32_t>(~classBit(0)));
    ASSERT_EQ(r.ClassVP, a.ClassSSB);
    EXPECT_EQ(r.Bandwidth, 2200.0f);
    EXPECT_GT(*std::max_element(std::begin(r.Spectrum), std::end(r.Spectrum)), 0);
    // The raw speech reaches the top of the spectrum; the 2200 Hz filter ends below it.
    EXPECT_TRUE(std::all_of(std::begin(r.Spectrum) + 86, std::end(r.Spectrum),
                            [](int32_t v) { return v == 0; }));
}

// A class of four-position phase keying accepted by its keying test: the job takes the
// part's modulation code and positions, and the picture that test drew is cleared.
TEST(JobAnalysis, AKeyedClassGivesItsModulationAndNoStageLeavesItsPicture) {
    const BandSignal s = bandSignal(station(band::StationKind::UsbVoice), 0, kJobSamples, -20, 11);
    ReferenceAlphabet a = sidebandClasses();
    a.Classes[0] = trainedClass(s, 0);
    a.Classes[0].Modulation = ModulationCode::PhaseKeying;
    a.Classes[0].Positions = 4;
    a.ClassCount = 1;
    a.LoadedMask = classBit(0);
    const TRecognResult r = analyseWith(s, a, -1);
    ASSERT_EQ(r.ClassVP, 0);
    EXPECT_EQ(r.ClassVM, ModulationCode::PhaseKeying);
    EXPECT_EQ(r.Positions, 4);
    EXPECT_TRUE(acfClear(r));

    // The same class at a keying speed the part does not have is rejected after drawing
    // its picture; the sideband test then decides, and leaves no picture either.
    a.Classes[0].Speed = 100;
    const TRecognResult rejected = analyseWith(s, a, -1);
    ASSERT_EQ(rejected.ClassVP, a.ClassSSB);
    EXPECT_TRUE(acfClear(rejected));
}

// AM speech that the whole-job tests recognise: its spectrum is the averaged spectrum of
// the whole job's turned and filtered samples, from the job's first sample.
TEST(JobAnalysis, TheSpectrumOfAWholeJobRecognitionIsOfTheWholeFilteredJob) {
    const BandSignal s = bandSignal(station(band::StationKind::Am, 80), 0, kJobSamples, -20, 7);
    const TRecognResult r = analyseWith(s, builtInClasses(), -1);
    ASSERT_EQ(r.ClassVP, builtInClasses().ClassAM);

    JobFixture job(s.i, s.q);
    job.task().ClassMask = -1;
    job.task().MinLevel = 10;
    job.task().LevelCorr1 = 2;
    AnalysisFields& f = job.fields();
    DetectFading(f);
    ASSERT_TRUE(Right_SNR(f));
    ASSERT_TRUE(NON_MorseKey_AM(f, builtInClasses()));
    AverageSp(f, f.FFiltI.data(), f.FFiltQ.data(), f.FTotalSamples);
    EXPECT_TRUE(std::equal(std::begin(r.Spectrum), std::end(r.Spectrum),
                           std::begin(job.result().Spectrum)));
}

} // namespace
} // namespace recognition
