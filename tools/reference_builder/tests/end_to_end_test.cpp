#include "tools/reference_builder/class_alphabet.h"
#include "tools/reference_builder/library_runner.h"
#include "tools/reference_builder/transmissions.h"

#include "recognition/modulation_codes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// Transmissions of the synthetic band through MainCtrl with the library's own analysis,
// against the set every build installs: each class of the alphabet at its own mask bit,
// sideband voice against the sideband model, and the modulation tests with no class
// allowed. A station 40 dB over the noise in the job's band.
namespace {

using namespace reference_builder;

constexpr double kSnrDb = 40;
constexpr int32_t kNoClass = -1;

// Seeds of each row: one under the sanitizers, which run many times slower.
std::vector<uint64_t> seeds() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return {7};
#else
    return {7, 11, 19};
#endif
}

int32_t bit(int32_t slot) {
    return int32_t{1} << slot;
}

// What the modulation of a class leaves in ClassVM once the class is recognised: the
// keyed classes their keying, the reference-spectrum ones nothing decided.
int32_t modulationCodeOf(const ClassDefinition& c) {
    return c.modulation == 0 || c.modulation == 4 ? recognition::ModulationCode::Undecided
                                                  : c.modulation;
}

class EndToEnd : public testing::Test {
protected:
    static void SetUpTestSuite() { runner_ = new LibraryRunner(INSTALLED_REFERENCE_SET); }
    static void TearDownTestSuite() {
        delete runner_;
        runner_ = nullptr;
    }

    // Every seed's result, the trace naming the row and seed.
    static void forEachSeed(const std::string& row, const band::Station& signal, int32_t mask,
                            int32_t options,
                            const std::function<void(const recognition::TRecognResult&)>& check) {
        for (const uint64_t seed : seeds()) {
            SCOPED_TRACE(row + ", seed " + std::to_string(seed));
            const auto result =
                runner_->run(transmissionSamples({signal, 0, kSnrDb, seed}), mask, options);
            ASSERT_TRUE(result.has_value());
            check(*result);
        }
    }

    static LibraryRunner* runner_;
};

LibraryRunner* EndToEnd::runner_ = nullptr;

TEST_F(EndToEnd, EveryClassOfTheSetAtItsOwnBit) {
    for (const ClassDefinition& c : modelClasses()) {
        forEachSeed(c.name, c.signal, bit(c.slot), 0, [&](const recognition::TRecognResult& r) {
            EXPECT_EQ(r.ClassVP, c.slot);
            EXPECT_EQ(r.ClassVM, modulationCodeOf(c));
            EXPECT_NEAR(r.Frequency, kTunedHz, 22);
            if (modulationCodeOf(c) != recognition::ModulationCode::Undecided) {
                // A keyed class posts the speed it measured and its classifier number as
                // the shift; the spacing it measured is the library's own figure.
                EXPECT_NEAR(r.Speed, c.signal.speed, 0.02 * c.signal.speed);
                EXPECT_EQ(r.Shift, c.slot);
                EXPECT_NEAR(runner_->lastFigures().MeasuredSpacing, c.spacing, 0.1 * c.spacing);
                EXPECT_EQ(r.Positions, c.positions);
            }
        });
    }
}

// With every class allowed, 45.45 and 50 Bd teletype, whose spectra the ranking can hardly
// tell apart (off the tuned frequency it ranks the other rate first), are parted by their
// measured speed.
TEST_F(EndToEnd, TeletypeAt45And50BdAmongEveryClass) {
    int32_t every = bit(kBuiltIns.cw) | bit(kBuiltIns.non) | bit(kBuiltIns.am) | bit(kBuiltIns.ssb);
    for (const ClassDefinition& c : modelClasses()) {
        every |= bit(c.slot);
    }
    for (const ClassDefinition& c : modelClasses()) {
        if (c.modulation != 3 || c.signal.speed > 60) {
            continue;
        }
        for (const double offsetHz : {-200.0, 0.0, 200.0}) {
            for (const uint64_t seed : seeds()) {
                SCOPED_TRACE(c.name + " at " + std::to_string(offsetHz) + " Hz, seed " +
                             std::to_string(seed));
                const auto r =
                    runner_->run(transmissionSamples({c.signal, offsetHz, kSnrDb, seed}), every, 0);
                ASSERT_TRUE(r.has_value());
                EXPECT_EQ(r->ClassVP, c.slot);
            }
        }
    }
}

TEST_F(EndToEnd, SidebandVoiceOfEitherSide) {
    for (const band::StationKind kind :
         {band::StationKind::UsbVoice, band::StationKind::LsbVoice}) {
        band::Station voice;
        voice.kind = kind;
        const bool upper = kind == band::StationKind::UsbVoice;
        forEachSeed(upper ? "upper sideband" : "lower sideband", voice, bit(kBuiltIns.ssb), 0,
                    [&](const recognition::TRecognResult& r) {
                        EXPECT_EQ(r.ClassVP, kBuiltIns.ssb);
                        EXPECT_EQ(r.ClassVM, recognition::ModulationCode::SingleSideband);
                        EXPECT_EQ(r.Bandwidth, 2200.0f);
                        // Trunc(100 cos B): the model is the mean of outside speech
                        // alone, and the band's voice stands some way off it (74 to 76).
                        EXPECT_GE(r.Score, 70);
                        EXPECT_LE(r.Score, 100);
                    });
    }
}

// With no class allowed, each modulation test the options permit names the keying. The
// phase-keyed signals have the widest roll-off: the lag pictures of narrower pulses fall
// outside the tests' ranges (their centre figure stays above 38 for two phases, and one
// peak figure above 21 for four).
TEST_F(EndToEnd, ModulationTestsWithNoClassAllowed) {
    struct Row {
        const char* signal;
        band::Station station;
        int32_t options;
        int32_t classVM;
        int32_t positions;
        int32_t phaseStep;
        int32_t speed;
    };
    band::Station bpsk;
    bpsk.kind = band::StationKind::Psk;
    bpsk.pskOrder = 2;
    bpsk.speed = 250;
    bpsk.rolloff = 1.0;
    band::Station qpsk = bpsk;
    qpsk.pskOrder = 4;
    qpsk.speed = 600;
    band::Station onOff;
    onOff.kind = band::StationKind::OnOff;
    onOff.speed = 100;
    const Row rows[] = {
        {"two-phase keying at 250 Bd", bpsk, 32, 2, 2, 180, 250},
        {"four-phase keying at 600 Bd", qpsk, 128, 2, 4, 90, 600},
        {"on-off keying at 100 Bd, the keyed-signal path", onOff, 16, 1, 2, 0, 100},
    };
    for (const Row& row : rows) {
        forEachSeed(row.signal, row.station, 0, row.options,
                    [&](const recognition::TRecognResult& r) {
                        EXPECT_EQ(r.ClassVP, kNoClass);
                        EXPECT_EQ(r.ClassVM, row.classVM);
                        EXPECT_EQ(r.Positions, row.positions);
                        EXPECT_EQ(r.PhaseStep, row.phaseStep);
                        EXPECT_NEAR(r.Speed, row.speed, row.speed / 10);
                    });
    }
}

} // namespace
