// A channel's spectrum on sample blocks alone, against a scripted FFT library: the window
// by sub-band, what the transform is handed and what is made of its bins, the level with
// its correction, the marker levels and their averaging, the autocorrelation, and a
// library that lacks a procedure.
#include "workstation/channel/channel_spectrum.h"
#include "workstation/tests/sample_blocks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace workstation::test {
namespace {

// ProcessFFT answers the bins, maximum and position set here; every procedure keeps what
// it was handed. Plain functions, as the library's are, so the state is static.
struct ScriptedFFT {
    static inline TBufSpectrI bins{};
    static inline int32_t max = 0;
    static inline int32_t pos = 0;
    static inline int initCalls = 0;
    static inline int32_t initSize = 0;
    static inline int fftCalls = 0;
    static inline std::array<int32_t, 2> fftSizes{};
    static inline const TIQ* fftSamples = nullptr;
    static inline int acfCalls = 0;
    static inline std::array<int32_t, 3> acfArguments{};
    static inline const TIQ* acfSamples = nullptr;
    static inline const void* acfOut = nullptr;

    static void InitFFT(int32_t ASizeFFT) {
        ++initCalls;
        initSize = ASizeFFT;
    }
    static void ProcessFFT(int32_t ASizeFFT, int32_t ASizeSpectr, const TIQ* pIQ, int32_t* pS,
                           int32_t* AMax, int32_t* APos) {
        ++fftCalls;
        fftSizes = {ASizeFFT, ASizeSpectr};
        fftSamples = pIQ;
        std::copy(bins.begin(), bins.end(), pS);
        *AMax = max;
        *APos = pos;
    }
    static void ProcessACF(int32_t ASizeACF, int32_t ANumber, int32_t ATau, const TIQ* pIQ,
                           void* pOut) {
        ++acfCalls;
        acfArguments = {ASizeACF, ANumber, ATau};
        acfSamples = pIQ;
        acfOut = pOut;
    }
    static constexpr TFFTProcedures kAll{&InitFFT, &ProcessFFT, &ProcessACF};
};

class ChannelSpectrumTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptedFFT::bins = {};
        ScriptedFFT::max = 0;
        ScriptedFFT::pos = 0;
        ScriptedFFT::initCalls = 0;
        ScriptedFFT::fftCalls = 0;
        ScriptedFFT::acfCalls = 0;
        spectrum.BindFFT(ScriptedFFT::kAll);
    }
    // A transform of one block at sub-band 0, where every block fills the window.
    void transform(int32_t attHF = 0, int32_t attIF = 0) {
        ASSERT_TRUE(spectrum.CollectIQChunk(silentBlock()));
        ASSERT_TRUE(spectrum.ProcessSpectrum(attHF, attIF));
    }

    ChannelSpectrum spectrum;
};

float dB(double magnitude, int32_t normLevelRpu = 66) {
    return float(20.0 * std::log10(magnitude) - normLevelRpu);
}

// The window is ready with the block that fills it, and from then on with every block.
TEST_F(ChannelSpectrumTest, TheWindowIsReadyOnceItsChunksFillIt) {
    for (const auto& [subBand, blocks] :
         std::array<std::pair<int32_t, int>, 5>{{{0, 1}, {1, 2}, {2, 4}, {3, 8}, {4, 16}}}) {
        SCOPED_TRACE(subBand);
        spectrum.SetChunkStep(subBand);
        for (int block = 1; block < blocks; ++block) {
            ASSERT_FALSE(spectrum.CollectIQChunk(silentBlock())) << "block " << block;
        }
        EXPECT_TRUE(spectrum.CollectIQChunk(silentBlock()));
        EXPECT_EQ(spectrum.ChunkDispatcher().SizeIQ, 1024 / blocks);
        EXPECT_TRUE(spectrum.CollectIQChunk(silentBlock())) << "a full window slides";
    }
}

TEST_F(ChannelSpectrumTest, TheWindowKeepsEveryStepthSampleOfTheNewestBlocksInItsOwnPart) {
    spectrum.SetChunkStep(2); // every 4th sample, 4 chunks of 256
    spectrum.CollectIQChunk(patternBlock(0, 7));
    const TPlrM1Data& window = spectrum.DataChunk();
    EXPECT_EQ(window.AttIF, 7);
    for (uint32_t i = 256; i < 1024; ++i) {
        ASSERT_TRUE(window.Data[i].Re == 0 && window.Data[i].Im == 0) << i;
    }
    for (uint32_t block = 1; block < 6; ++block) {
        spectrum.CollectIQChunk(patternBlock(block, int32_t(block)));
    }
    EXPECT_EQ(window.AttIF, 5);
    expectSubBand2WindowFromBlock2(window);
    ASSERT_TRUE(spectrum.ProcessSpectrum(0, 0));
    EXPECT_EQ(ScriptedFFT::fftSamples, window.Data) << "the transform takes the window";
    EXPECT_EQ(ScriptedFFT::fftSizes, (std::array<int32_t, 2>{1024, 801}));
}

// The bins on the logarithmic scale at a reduction of 24 dB (4 bits) on the normal
// display, the strongest bin's place, and the level before and after the correction for
// the operator's attenuations.
TEST_F(ChannelSpectrumTest, HeightsPositionAndLevelOfATransform) {
    spectrum.SetCoeffSpectr(24);
    ASSERT_EQ(spectrum.ShiftSpectr(), 4);
    ScriptedFFT::bins[10] = 16;
    ScriptedFFT::bins[20] = 16000;
    ScriptedFFT::pos = 20;
    transform();
    EXPECT_EQ(spectrum.ArrSpectr()[10], 0);
    EXPECT_EQ(spectrum.ArrSpectr()[20], 120);
    EXPECT_EQ(spectrum.BufSpectr()[20], 1000) << "shifted in place";
    EXPECT_EQ(spectrum.MaxPosition(), 20);
    ScriptedFFT::pos = 801;
    transform();
    EXPECT_EQ(spectrum.MaxPosition(), 20) << "a place outside the bins is found among them";

    struct Case {
        int32_t max, attHF, attIF;
        float levelF;
        int32_t level;
    };
    for (const Case& c : {Case{0, 0, 0, -66.0f, 5}, Case{0, 10, 60, -66.0f, -45},
                          Case{0, 10, 80, -66.0f, -56}, Case{15999, 0, 71, -6.0f, -6}}) {
        SCOPED_TRACE(::testing::Message() << c.max << " " << c.attHF << " " << c.attIF);
        ScriptedFFT::max = c.max;
        transform(c.attHF, c.attIF);
        EXPECT_FLOAT_EQ(spectrum.CurrentLevelF(), c.levelF);
        EXPECT_EQ(spectrum.CurrentLevel(), c.level);
    }
}

// On the extended display each transform reads both markers on the bins as shifted (one
// bit more than the reduction): as they are, or into the rings whose means are shown
// during a reception run only.
TEST_F(ChannelSpectrumTest, MarkerLevelsAndTheirAveraging) {
    ScriptedFFT::bins[450] = 32000; // 1000 after 5 bits
    transform();
    EXPECT_EQ(spectrum.Averages().Ampl1, kNoMarkerLevel) << "no markers on the normal display";

    spectrum.SetUpExtended();
    spectrum.SetCoeffSpectr(24);
    spectrum.SetCursorsPos(100 << 16 | 450);
    transform();
    EXPECT_FLOAT_EQ(spectrum.Averages().Ampl1, dB(1001.0));
    EXPECT_FLOAT_EQ(spectrum.Averages().Ampl2, dB(2.0)) << "a silent bin raised to 1";

    spectrum.SetSpectrAverage(8);
    spectrum.SetIsSpectrAverage(true);
    for (int32_t block = 1; block <= 5; ++block) {
        ScriptedFFT::bins[450] = (10 * block - 1) << 5;
        transform();
    }
    spectrum.TakeMarkerMeans(false);
    EXPECT_EQ(spectrum.Averages().Ampl1, kNoMarkerLevel) << "no run: the reset's level";
    spectrum.TakeMarkerMeans(true);
    const float mean = (dB(10) + dB(20) + dB(30) + dB(40) + dB(50)) / 5;
    EXPECT_FLOAT_EQ(spectrum.Averages().Ampl1, mean);
    EXPECT_EQ(spectrum.Averages().Count, 5);

    spectrum.SetCursorsPos(100 << 16 | 450);
    EXPECT_EQ(spectrum.Averages().Count, 0) << "a new marker starts the averaging anew";
    EXPECT_EQ(spectrum.Averages().Ampl1, kNoMarkerLevel);
}

TEST_F(ChannelSpectrumTest, TheAutocorrelationTakesTheNewestChunkWhileShown) {
    spectrum.SetChunkStep(2); // chunks of 256
    spectrum.SetACFTau(100);
    for (uint32_t block = 0; block < 4; ++block) {
        spectrum.CollectIQChunk(patternBlock(block));
    }
    ASSERT_TRUE(spectrum.ProcessSpectrum(0, 0));
    EXPECT_EQ(ScriptedFFT::acfCalls, 0) << "the view is off";

    spectrum.SetIsHisto(true);
    ASSERT_TRUE(spectrum.ProcessSpectrum(0, 0));
    EXPECT_EQ(ScriptedFFT::acfCalls, 1);
    EXPECT_EQ(ScriptedFFT::acfArguments, (std::array<int32_t, 3>{64, 256, 4}));
    EXPECT_EQ(ScriptedFFT::acfSamples, spectrum.DataChunk().Data + 768);
    EXPECT_EQ(ScriptedFFT::acfOut, spectrum.ArrACF().data());
}

// A library that lacks any procedure is never called: no set-up, no transform.
TEST_F(ChannelSpectrumTest, ALibraryWithoutAllItsProceduresIsNeverCalled) {
    spectrum.InitTransform();
    EXPECT_EQ(ScriptedFFT::initCalls, 1);
    EXPECT_EQ(ScriptedFFT::initSize, 1024);
    std::array<TFFTProcedures, 3> lacking{ScriptedFFT::kAll, ScriptedFFT::kAll, ScriptedFFT::kAll};
    lacking[0].InitFFT = nullptr;
    lacking[1].ProcessFFT = nullptr;
    lacking[2].ProcessACF = nullptr;
    for (const TFFTProcedures& procedures : lacking) {
        ChannelSpectrum unbound;
        unbound.BindFFT(procedures);
        EXPECT_FALSE(unbound.FFTBound());
        unbound.SetUpExtended();
        unbound.SetIsHisto(true);
        unbound.InitTransform();
        ASSERT_TRUE(unbound.CollectIQChunk(silentBlock()));
        EXPECT_FALSE(unbound.ProcessSpectrum(0, 0));
    }
    EXPECT_EQ(ScriptedFFT::initCalls, 1);
    EXPECT_EQ(ScriptedFFT::fftCalls, 0);
    EXPECT_EQ(ScriptedFFT::acfCalls, 0);
}

} // namespace
} // namespace workstation::test
