// The road of a sample block through the channel, with the real FFT library and the
// channel's own analyzer: the window by sub-band, the level, the marker levels, the AGC
// attenuation; and the other receiver events.
#include "workstation/tests/instance_km1_fixture.h"
#include "workstation/tests/sample_blocks.h"

#include "display/histo.h"
#include "display/j_spectrum.h"
#include "platform/ui/label.h"
#include "workstation/analyzer/analyzer_form.h"

#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>

namespace workstation::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Sent;

constexpr int32_t kMarkerOutside = 0xFFFF;

int32_t markers(int32_t first, int32_t second) {
    return static_cast<int32_t>(static_cast<uint32_t>(second) << 16 | static_cast<uint32_t>(first));
}

// The level is -NormLevelRpu for a silent block, so a level of its own per sub-band shows
// which block made the first spectrum after the change.
TEST_F(ChannelTest, TheFirstSpectrumAfterASubBandChangeComesWhenItsWindowIsFull) {
    buildStarted();
    const TPlrM1Data silent = silentBlock();
    for (const auto& [subBand, blocks] :
         std::array<std::pair<int32_t, int>, 5>{{{0, 1}, {1, 2}, {2, 4}, {3, 8}, {4, 16}}}) {
        SCOPED_TRACE(subBand);
        channel->SetNormLevelRpu(100 + subBand);
        channel->SetSubBand(subBand);
        const float mark = -float(100 + subBand);
        for (int block = 1; block < blocks; ++block) {
            feed(silent);
            ASSERT_NE(channel->CurrentLevelF(), mark) << "no spectrum yet at block " << block;
        }
        feed(silent);
        EXPECT_EQ(channel->CurrentLevelF(), mark);
        EXPECT_EQ(channel->ChunkDispatcher().SizeIQ, 1024 / blocks);
    }
}

TEST_F(ChannelTest, TheWindowKeepsEveryStepthSampleOfTheNewestBlocks) {
    buildStarted();
    channel->SetSubBand(2); // every 4th sample, 4 chunks of 256
    for (uint32_t block = 0; block < 6; ++block) {
        feed(patternBlock(block, int32_t(block)));
    }
    const TPlrM1Data& window = channel->DataChunk();
    EXPECT_EQ(window.AttIF, 5);
    expectSubBand2WindowFromBlock2(window);
}

// A chunk fills only its own part of the window. The blocks lie side by side, so that a
// read past the first one's last sample would find the second one's attenuation.
TEST_F(ChannelTest, AChunkFillsOnlyItsOwnPartOfTheWindow) {
    buildStarted();
    channel->SetSubBand(2); // every 4th sample, 4 chunks of 256
    const std::array<TPlrM1Data, 2> sideBySide{patternBlock(0, 7), patternBlock(1, 7)};
    feed(sideBySide[0]);
    const TPlrM1Data& window = channel->DataChunk();
    for (uint32_t i = 256; i < 1024; ++i) {
        ASSERT_TRUE(window.Data[i].Re == 0 && window.Data[i].Im == 0) << i;
    }
    for (int block = 0; block < 4; ++block) {
        feed(sideBySide[0]);
    }
    EXPECT_EQ(channel->ChunkDispatcher().Count, 0) << "written past the window's end";
}

// The level before and after the correction for the operator's attenuations. The
// analyzer's bar takes the HF attenuation in steps of 3 dB, so the steps are used here.
TEST_F(ChannelTest, LevelsOfASilentBlock) {
    struct Case {
        int32_t attHF;
        int32_t attIF;
        int32_t level;
    };
    buildStarted();
    channel->SetIsAGC(false);
    for (const Case& c : {Case{0, 0, 5}, Case{9, 60, -46}, Case{9, 80, -57}, Case{45, 70, -20}}) {
        SCOPED_TRACE(c.attIF);
        channel->SetAttHF(c.attHF);
        channel->SetAttIF(c.attIF);
        ASSERT_EQ(channel->AttHF(), c.attHF);
        feed(silentBlock());
        EXPECT_EQ(channel->CurrentLevelF(), -66.0f);
        EXPECT_EQ(channel->CurrentLevel(), c.level);
    }
}

TEST_F(ChannelTest, UnderAGCTheBlocksAttenuationIsShownWithinItsRange) {
    buildStarted();
    for (const auto& [reported, shown] :
         std::array<std::pair<int32_t, int32_t>, 3>{{{37, 37}, {150, 119}, {-5, 0}}}) {
        feed(silentBlock(reported));
        EXPECT_EQ(channel->AttIFAGC(), shown) << reported;
    }
    channel->SetIsAGC(false);
    feed(silentBlock(50));
    EXPECT_EQ(channel->AttIFAGC(), 0) << "only under AGC";
}

// A carrier's level and its spectrum on the linear scale, as the FFT library transforms
// the block: the level from the largest bin after the display's shift, the correction for
// the operator's attenuations after it; the spectrum scaled so that its largest bin stands
// at the extended display's top.
TEST_F(ChannelTest, ACarriersLevelAndLinearSpectrumFollowItsTransform) {
    buildStarted();
    channel->SetIsAGC(false);
    channel->SetAttHF(9);
    channel->SetAttIF(60);
    const TPlrM1Data block = toneBlock(50, 3000.0);
    TBufSpectrI bins{};
    int32_t max = 0;
    int32_t pos = 0;
    fftProcedure<TProcessFFT>("ProcessFFT")(1024, 801, block.Data, bins.data(), &max, &pos);
    ASSERT_EQ(pos, 450);

    feed(block);
    const int32_t shift = channel->ShiftSpectr() + 1; // the extended display
    const float level = 20.0f * std::log10(float((uint32_t(max) >> shift) + 1)) - 66.0f;
    EXPECT_FLOAT_EQ(channel->CurrentLevelF(), level);
    EXPECT_EQ(channel->CurrentLevel(), std::lround(level) + 9 + (71 - 60));

    channel->CommandFromInterface(ChannelCommand::ToggleLogarithm, 0);
    ASSERT_FALSE(channel->IsLogarithm());
    feed(block);
    const display::TMemBuffer& shown = *channel->AnlzrForm().CRT().Buffer();
    const float scale = 410.0f / float(bins[450]);
    ASSERT_LT(scale, 2.0f) << "a carrier strong enough to be scaled";
    EXPECT_EQ(shown[450], 410);
    for (const int bin : {100, 400, 449, 451, 800}) {
        EXPECT_EQ(shown[bin], std::nearbyint(float(bins[bin]) * scale)) << bin;
    }
}

// The autocorrelation is taken of the newest chunk of the window only, at the lag in force.
TEST_F(ChannelTest, TheAutocorrelationTakesTheNewestChunk) {
    buildStarted();
    channel->SetSubBand(2);                                     // chunks of 256
    channel->CommandFromInterface(ChannelCommand::ACFTau, 100); // a lag of 4
    channel->CommandFromInterface(ChannelCommand::ToggleHisto, 0);
    ASSERT_TRUE(channel->IsHisto());
    // A carrier of its own in each block, so that each chunk correlates in its own way.
    for (int32_t block = 0; block < 6; ++block) {
        feed(toneBlock(7 * (block + 1)));
    }
    TInstanceKM1::TACFMatrix want{};
    fftProcedure<TProcessACF>("ProcessACF")(64, 256, channel->ACFTau(),
                                            channel->DataChunk().Data + 1024 - 256, want.data());
    EXPECT_EQ(channel->ArrACF(), want);
    TInstanceKM1::TACFMatrix oldest{};
    fftProcedure<TProcessACF>("ProcessACF")(64, 256, channel->ACFTau(), channel->DataChunk().Data,
                                            oldest.data());
    ASSERT_NE(oldest, want) << "the chunks give matrices of their own";
}

TEST_F(ChannelTest, TheMarkerOnACarrierReadsItAboveTheNoise) {
    buildStarted();
    connect();
    channel->CommandFromInterface(ChannelCommand::CursorsPos, markers(450, 100));
    feed(toneBlock(50));
    const TAveragers& levels = channel->Averages();
    EXPECT_GT(levels.Ampl1, levels.Ampl2 + 40.0f);
    // The analyzer's spectrum panel shows the carrier at its bin.
    const display::TMemBuffer& shown = *channel->AnlzrForm().CRT().Buffer();
    EXPECT_GT(shown[450], shown[100] + 100);
}

// What a transform hands the analyzer besides the spectrum: the place of the maximum and
// the two marker levels with their difference; a new run shows the levels reset.
TEST_F(ChannelTest, ATransformShowsTheMaximumAndTheMarkerLevelsOnTheAnalyzer) {
    buildStarted();
    connect();
    channel->SetCursorsPos(markers(450, 100));
    const auto shown = [this](std::string_view name) {
        return channel->AnlzrForm().Controls().get<ui::Label>(name).Caption();
    };
    const std::array<std::string_view, 4> labels{"vlaFreqOfMax", "laLevelMark1", "laLevelMark2",
                                                 "laLevelDiff"};
    std::array<QString, 4> before;
    for (size_t i = 0; i < labels.size(); ++i) {
        before[i] = shown(labels[i]);
    }
    feed(toneBlock(50));
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_NE(shown(labels[i]), before[i]) << labels[i];
    }
    ASSERT_NE(shown("laLevelDiff"), QStringLiteral("dA=   0.0 dB"));
    channel->SetStart(true);
    EXPECT_EQ(shown("laLevelDiff"), QStringLiteral("dA=   0.0 dB")) << "no level measured";
}

// The cells of the analyzer's autocorrelation view that are greys, and those towards its
// ends (near black, or past white towards yellow), sampled at each cell's middle pixel.
struct AcfLooks {
    int greys = 0;
    int dark = 0;
    int yellowish = 0;
};

AcfLooks looksOf(const display::TACF& view) {
    const QImage& shown = view.Surface();
    const int brick = view.PixInBrick();
    AcfLooks looks;
    for (int row = 0; row < view.Dimension(); ++row) {
        for (int column = 0; column < view.Dimension(); ++column) {
            const QRgb pixel = shown.pixel(column * brick + 1, row * brick + 1);
            looks.greys += qRed(pixel) == qBlue(pixel) ? 1 : 0;
            looks.dark += qRed(pixel) < 64 ? 1 : 0;
            looks.yellowish += qBlue(pixel) < qRed(pixel) ? 1 : 0;
        }
    }
    return looks;
}

// At the view's first contrast and averaging, noise must not fill the square with the
// colour table's yellow end, while a carrier still spans it from black to yellow.
TEST_F(ChannelTest, TheAutocorrelationOfNoiseStaysGreyAndACarrierDrawsStripes) {
    buildStarted();
    connect();
    channel->SetIsHisto(true);
    for (uint32_t block = 0; block < 20; ++block) {
        feed(noiseBlock(block));
    }
    const display::TACF& view = channel->AnlzrForm().ACF();
    // Noise over a short segment still correlates now and then: a few light cells are fair.
    const AcfLooks noise = looksOf(view);
    EXPECT_GT(noise.greys, 64 * 64 * 97 / 100);
    EXPECT_LT(noise.dark, 64 * 64 / 100);
    for (uint32_t block = 0; block < 20; ++block) {
        feed(toneBlock(50));
    }
    const AcfLooks carrier = looksOf(view);
    EXPECT_GT(carrier.dark, 64 * 64 / 8);
    EXPECT_GT(carrier.yellowish, 64 * 64 / 8);
}

// A marker beyond the 801 bins reads nothing there, with or without averaging.
TEST_F(ChannelTest, MarkersOutsideTheBinsShowNoLevel) {
    buildStarted();
    connect();
    for (const bool averaged : {false, true}) {
        SCOPED_TRACE(averaged);
        channel->CommandFromInterface(ChannelCommand::IsSpectrAverage, averaged ? 1 : 0);
        channel->CommandFromInterface(ChannelCommand::CursorsPos, markers(kMarkerOutside, 801));
        EXPECT_EQ(channel->CursorsPos1(), kMarkerOutside);
        EXPECT_EQ(channel->CursorsPos2(), 801);
        for (int block = 0; block < 3; ++block) {
            feed(toneBlock(50));
        }
        EXPECT_EQ(channel->Averages().Ampl1, kNoMarkerLevel);
        EXPECT_EQ(channel->Averages().Ampl2, kNoMarkerLevel);
    }
}

// Averaging asked for before any count was: the ring is two blocks long.
TEST_F(ChannelTest, AveragingBeforeAnyCountAveragesTwoBlocks) {
    provideFFT(JFFT_LIBRARY);
    build();
    // No restore: the analyzer has asked for no count.
    channel->SetExtendedSpectr(true);
    connect();
    channel->SetCursorsPos(markers(450, 100));
    feed(toneBlock(50));
    const float single = channel->Averages().Ampl1;
    ASSERT_GT(single, -100.0f);

    channel->SetIsSpectrAverage(true);
    for (int block = 0; block < 40; ++block) {
        feed(toneBlock(50));
        ASSERT_LT(channel->Averages().Count, 2);
    }
    EXPECT_FLOAT_EQ(channel->Averages().Ampl1, single);
}

TEST_F(ChannelTest, MarkerAndAveragingSetters) {
    buildStarted();
    channel->SetCursorsPos(200 * 65536 + 100);
    EXPECT_EQ(channel->CursorsPos1(), 100);
    EXPECT_EQ(channel->CursorsPos2(), 200);
    for (const auto& [asked, kept] :
         std::array<std::pair<int32_t, int32_t>, 4>{{{1, 2}, {40, 32}, {8, 8}, {INT32_MIN, 2}}}) {
        channel->SetSpectrAverage(asked);
        EXPECT_EQ(channel->SpectrAverage(), kept) << asked;
        EXPECT_EQ(channel->Averages().Max, kept) << asked;
    }
    // A reset shows no level, or 0 while averaging during a run.
    channel->SetIsSpectrAverage(true);
    EXPECT_EQ(channel->Averages().Ampl1, kNoMarkerLevel) << "no run";
    connect();
    channel->SetIsSpectrAverage(true);
    EXPECT_EQ(channel->Averages().Ampl1, 0.0f);
}

// Each marker setting starts the averaging anew: no block before it counts.
TEST_F(ChannelTest, EveryMarkerSettingStartsTheAveragingAnew) {
    buildStarted();
    connect();
    const std::array<std::pair<const char*, std::function<void()>>, 3> settings{{
        {"markers", [this] { channel->SetCursorsPos(markers(450, 100)); }},
        {"count", [this] { channel->SetSpectrAverage(8); }},
        {"averaging", [this] { channel->SetIsSpectrAverage(true); }},
    }};
    for (const auto& [name, setting] : settings) {
        SCOPED_TRACE(name);
        channel->SetSpectrAverage(8);
        channel->SetIsSpectrAverage(true);
        channel->SetCursorsPos(markers(450, 100));
        for (int block = 0; block < 3; ++block) {
            feed(toneBlock(50));
        }
        ASSERT_EQ(channel->Averages().Count, 3);
        setting();
        EXPECT_EQ(channel->Averages().Count, 0);
        EXPECT_EQ(channel->Averages().Ampl1, 0.0f) << "the mean of no block during a run";
    }
}

// The mode setters' limits, and what the receiver is sent of them.
TEST_F(ChannelTest, ModeSettersKeepTheirRanges) {
    buildStarted();
    sentSinceLast();
    channel->SetRefGen(7);
    channel->SetRefGen(-1);
    EXPECT_EQ(channel->RefGen(), 0);
    channel->SetShiftSB(5000);
    EXPECT_EQ(channel->ShiftSB(), 5000);
    EXPECT_EQ(channel->BeatToneUSB(), 5000);
    EXPECT_EQ(channel->BeatToneLSB(), -5000);
    channel->SetExtendedSpectr(false);
    EXPECT_TRUE(channel->ExtendedSpectr());
    EXPECT_EQ(channel->SizeFFT(), 1024);
    EXPECT_EQ(channel->SizeSpectr(), 801);
    EXPECT_THAT(sentSinceLast(), ElementsAre(Sent{0, 15, 3}, Sent{0, 15, 0}, Sent{0, 19, 3500}));
}

TEST_F(ChannelTest, ReceiverEventsTakeTheirOneAction) {
    buildStarted();
    sentSinceLast();
    channel->DataFromRpu(EV_FREQUENCY, 5000000);
    EXPECT_EQ(channel->Frequency(), 5000000);
    EXPECT_EQ(channel->AnlzrForm().Frequency(), 5000000);
    channel->DataFromRpu(EV_FREQUENCY, 40000000);
    EXPECT_EQ(channel->Frequency(), 30000000);
    channel->DataFromRpu(EV_AGC_LEVEL, -20);
    EXPECT_EQ(channel->AGCLevel(), -20);
    channel->DataFromRpu(EV_ERROR, 0x0C0114);
    EXPECT_THAT(sentSinceLast(), IsEmpty()) << "what the receiver reports is not sent back";

    TPlrM1State state{};
    state.BeatTone = 700;
    channel->DataFromRpu(EV_STATE, reinterpret_cast<intptr_t>(&state));
    EXPECT_EQ(channel->BeatTone(), 0) << "outside CW";
    channel->SetRegimDemod(1);
    sentSinceLast();
    channel->DataFromRpu(EV_STATE, reinterpret_cast<intptr_t>(&state));
    EXPECT_EQ(channel->BeatTone(), 700);
    EXPECT_THAT(sentSinceLast(), ::testing::Contains(Sent{0, 4, 700}));

    for (const auto& [value, text] : std::array<std::pair<int32_t, const char*>, 3>{
             {{123, "12.3 %"}, {0, "0.0 %"}, {999, "99.9 %"}}}) {
        channel->DataFromRpu(EV_DISTORTION, value);
        EXPECT_EQ(channel->Distortion(), value);
        EXPECT_EQ(channel->AnlzrForm().DistortionText().toStdString(), text);
    }

    log.clear();
    channel->DataFromRpu(EV_RPU_TYPE, 1);
    EXPECT_EQ(channel->RpuType(), 1);
    EXPECT_THAT(sentSinceLast(), ElementsAre(Sent{0, 15, 0}));
    EXPECT_THAT(log, ElementsAre("RpuType [0] = 1"));
    channel->DataFromRpu(EV_RPU_TYPE, 0);
    EXPECT_THAT(sentSinceLast(), IsEmpty());

    log.clear();
    channel->DataFromRpu(1, 0);
    channel->DataFromRpu(EV_DATA, 0);
    EXPECT_THAT(log, ElementsAre("Channel 0 - Unknow command 1 from rpu"));
    EXPECT_THAT(sentSinceLast(), IsEmpty());
}

TEST_F(ChannelTest, AScanThatStopsOnASignalPausesAndStartsARunThere) {
    buildStarted();
    connect();
    TPlrM1StopScan stop{};
    stop.Reason = 1;
    stop.Freq = 7100000;
    channel->DataFromRpu(EV_STOP_SCAN, reinterpret_cast<intptr_t>(&stop));
    EXPECT_TRUE(channel->Scanning().Pause);
    EXPECT_TRUE(channel->AnlzrForm().ScanningPause());
    EXPECT_TRUE(channel->AnlzrForm().ScanningPauseByFind());
    EXPECT_EQ(channel->Frequency(), 7100000);
    EXPECT_TRUE(channel->Start());
    EXPECT_EQ(channel->Sessions().StartBy, 1);
    EXPECT_EQ(channel->Sessions().Freq, 7100000);
}

// The self-test text fills the rest of a reply frame, in code page 1251, ended or not; its
// box waits for nothing, so no loop runs inside the notification.
TEST_F(ChannelTest, TheSelfTestIsLoggedAndShownWithoutWaiting) {
    buildStarted();
    std::array<char, 64> frame{};
    std::memset(frame.data(), 'x', frame.size());
    const char text[] = "\xD2\xE5\xF1\xF2 OK"; // "Тест OK"
    std::memcpy(frame.data(), text, sizeof(text));
    boxes.clear();
    log.clear();
    channel->DataFromRpu(EV_SELF_TEST, reinterpret_cast<intptr_t>(frame.data()));
    EXPECT_THAT(log, ElementsAre("Результат тестирования РПУ № 0 \"Тест OK\""));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Тест OK"));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Self Test Result :"));
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].flags, ui::MB_OK | ui::MB_SYSTEMMODAL);
    EXPECT_FALSE(boxes[0].waits);

    frame.fill('x');
    channel->DataFromRpu(EV_SELF_TEST, reinterpret_cast<intptr_t>(frame.data()));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, QString(62, u'x')) << "no further than the frame's text";
}

} // namespace
} // namespace workstation::test
