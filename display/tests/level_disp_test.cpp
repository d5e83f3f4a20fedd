/*
 * Checks TLevelDisp, a meter that keeps a ring of the last Average values, shows their rounded
 * mean with a needle drawn on a face picture, and lights a lamp when the last value passes
 * OverPorog. The fixture creates the window, loads the meter and counts OnChange calls.
 * CountingMeter counts Paint calls, so a test can tell which writes redraw. The needle tests read
 * the drawn surface back and sort every pixel outside the lamp that is not the face colour into
 * the black shaft or the tip. The last two tests check the size taken from the face and the
 * failure when a picture is missing.
 */
#include "display/level_disp.h"
#include "display/tests/pixels.h"

#include "display/testing/synthetic_pictures.h"
#include "platform/ui/resource_bitmaps.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace display {
namespace {

using synthetic::SyntheticPictures;

using test::kBlack;
// The needle's tip: 0x008000 exclusive-or the white face.
constexpr QRgb kTip = qRgb(0xFF, 0x7F, 0xFF);
// The lamp's square, which needleOf skips. The lamp checks read its opposite corners, (110, 10)
// and (123, 23), since QRect's right and bottom are the last pixels inside.
const QRect kLamp(110, 10, 14, 14);

class CountingMeter : public TLevelDisp {
public:
    CountingMeter() : TLevelDisp(nullptr) {}
    // Counts each Paint and then draws as usual, so a test can zero paints, write once and see
    // whether that write redrew.
    void Paint() override {
        ++paints;
        TLevelDisp::Paint();
    }
    int paints = 0;
};

// The meter as a window description leaves it: window made, loaded, then Value 0,
// OverPorog 120 and Average 8 written in that order.
class TLevelDispTest : public ::testing::Test {
protected:
    // The OnChange handler is set only after the window is made and loaded, so only later writes
    // are counted; each call also checks that the meter is the sender.
    TLevelDispTest() {
        meter.HandleNeeded();
        meter.Loaded();
        meter.OnChange = [this](ui::Control* sender) {
            EXPECT_EQ(sender, &meter);
            ++changes;
        };
    }

    void describedAsTheAnalyzers() {
        // The value is written first, so the SetAverage(8) that follows clears the values kept and
        // the ring starts at zeros.
        meter.SetValue(0);
        meter.SetOverPorog(120);
        meter.SetAverage(8);
    }

    QRgb shown(int x, int y) const { return meter.Surface().pixel(x, y); }

    // It is declared before the meter, so it is built before the meter and destroyed after it.
    SyntheticPictures pictures;
    CountingMeter meter;
    int changes = 0;
};

TEST_F(TLevelDispTest, TheMeanOfEightClimbsFromAClearedRingWithTiesToEven) {
    describedAsTheAnalyzers();
    // The three writes in the setup also raised OnChange; only the eight writes below should
    // count.
    changes = 0;
    std::vector<int> means;
    // The mean divides by 8 however many slots hold real writes. 60/8 = 7.5 gives 8, 180/8 = 22.5
    // gives 22 and 420/8 = 52.5 gives 52, so each half goes to the even neighbour.
    for (int i = 0; i < 8; ++i) {
        meter.SetValue(60);
        means.push_back(meter.AverValue());
    }
    EXPECT_EQ(means, (std::vector<int>{8, 15, 22, 30, 38, 45, 52, 60}));
    EXPECT_EQ(changes, 8);
}

TEST_F(TLevelDispTest, ALevelBelowTheScaleCountsAsItsBottom) {
    // -25 is below the scale's bottom, so both the stored value and the mean read -10.
    meter.SetValue(-25);
    EXPECT_EQ(meter.Value(), -10);
    EXPECT_EQ(meter.AverValue(), -10);
    meter.SetAverage(2);
    // SetAverage(2) has just cleared the ring, so INT_MIN, stored as -10, averages with a zero to
    // give -5.
    meter.SetValue(INT_MIN);
    EXPECT_EQ(meter.AverValue(), -5);
}

TEST_F(TLevelDispTest, AverageIsLimitedAndEveryChangeClearsTheValuesKept) {
    // Each pair is the value written and what Average keeps: anything below 1 becomes 1, and
    // anything above 31 becomes 31.
    const std::pair<int, int> limits[] = {{0, 1}, {-5, 1}, {40, 31}, {31, 31}, {2, 2}};
    for (const auto& [written, stored] : limits) {
        meter.SetAverage(written);
        EXPECT_EQ(meter.Average(), stored) << written;
    }
    meter.SetAverage(4);
    for (int i = 0; i < 4; ++i) {
        meter.SetValue(100);
    }
    // Four writes of 100 fill the ring of 4. Lowering it to 2 clears the ring, so the single write
    // of 10 averages with a zero to give 5.
    meter.SetAverage(2);
    meter.SetValue(10);
    EXPECT_EQ(meter.AverValue(), 5) << "the values from before the change still count";
}

TEST_F(TLevelDispTest, AWritePositionBeyondALoweredAverageTakesOneValueOutsideTheMeanThenWraps) {
    meter.SetAverage(31);
    for (int i = 0; i < 30; ++i) {
        meter.SetValue(7);
    }
    meter.SetAverage(3); // the write position stays at slot 30
    std::vector<int> means;
    // After 30 writes, the next write goes to slot 30, and SetAverage(3) clears the values but not
    // that position. The first 90 lands outside the three counted slots, so the mean is 0. Writing
    // then wraps to slot 0, giving 30, 60 and 90, and 30 over the oldest 90 gives (30 + 90 + 90) /
    // 3 = 70.
    for (const int value : {90, 90, 90, 90, 30}) {
        meter.SetValue(value);
        means.push_back(meter.AverValue());
    }
    EXPECT_EQ(means, (std::vector<int>{0, 30, 60, 90, 70}));
}

TEST_F(TLevelDispTest, TheMeanOfTheHighestLevelsDoesNotOverflow) {
    // The sum of 31 values of INT_MAX is beyond what an int holds, yet the mean must come out
    // exactly INT_MAX. Values above the scale are not limited to its top.
    meter.SetAverage(31);
    for (int i = 0; i < 31; ++i) {
        meter.SetValue(INT_MAX);
    }
    EXPECT_EQ(meter.AverValue(), INT_MAX);
}

// OverPorog is compared with the value written, before the limit.
struct ThresholdCase {
    // before is the OverPorog already set, written is the value written next, stored is what
    // OverPorog should read afterwards, and painted says whether that write redrew.
    int before, written, stored;
    bool painted;
};

TEST_F(TLevelDispTest, OverPorogIsLimitedButComparedBeforeLimiting) {
    // The stored range is 0 to 120. Writing 150 over 120, or -5 over 0, still redraws although the
    // stored value stays the same, while writing 120 over 120 draws nothing.
    const ThresholdCase cases[] = {
        {120, 150, 120, true}, {0, -5, 0, true}, {120, 120, 120, false}, {30, 60, 60, true}};
    for (const ThresholdCase& c : cases) {
        meter.SetOverPorog(c.before);
        meter.paints = 0;
        meter.SetOverPorog(c.written);
        EXPECT_EQ(meter.OverPorog(), c.stored) << c.before << " <- " << c.written;
        EXPECT_EQ(meter.paints, c.painted ? 1 : 0) << c.before << " <- " << c.written;
    }
}

TEST_F(TLevelDispTest, TheLampLightsForALastValueAboveTheThresholdWhateverTheMean) {
    describedAsTheAnalyzers();
    // With OverPorog at 120, the lamp lights only for a last value strictly above it: 120 leaves
    // it off and 121 lights it.
    const std::pair<int, QRgb> lamp[] = {{120, SyntheticPictures::lampOff},
                                         {121, SyntheticPictures::lampOn},
                                         {0, SyntheticPictures::lampOff},
                                         {200, SyntheticPictures::lampOn}};
    for (const auto& [value, colour] : lamp) {
        meter.SetValue(value);
        EXPECT_EQ(shown(kLamp.left(), kLamp.top()), colour) << value;
        EXPECT_EQ(shown(kLamp.right(), kLamp.bottom()), colour) << value;
    }
    // The eight slots hold 120, 121, 0, 200 and zeros, a mean of 441 / 8, rounded to 55. So the
    // lamp follows the last value alone.
    EXPECT_LT(meter.AverValue(), 120) << "the mean should have stayed below the threshold";
}

// A write draws the face again only when the needle, the readout or the lamp would show
// something else; OnChange comes with every write.
TEST_F(TLevelDispTest, AWriteThatChangesNothingShownDrawsNothing) {
    describedAsTheAnalyzers();
    // SetAverage clears the ring, and the two writes of 120 fill both slots, so the first row
    // starts from a mean of 120 with the lamp off.
    meter.SetAverage(2);
    meter.SetValue(120);
    meter.SetValue(120);
    const struct {
        int value;
        bool painted;
    } writes[] = {{120, false}, // mean 120, lamp off: as shown
                  {121, true},  // mean 120.5 to even 120, but the lamp lights
                  {121, true},  // mean 121
                  {121, false},
                  {119, true}}; // mean 120, lamp off
    for (const auto& write : writes) {
        // Both counters are zeroed for each row, so each row checks one write: exactly one
        // OnChange, and either one paint or none.
        meter.paints = 0;
        changes = 0;
        meter.SetValue(write.value);
        EXPECT_EQ(meter.paints, write.painted ? 1 : 0) << write.value;
        EXPECT_EQ(changes, 1) << write.value;
    }
}

using Pixels = std::set<std::pair<int, int>>;

// The pixels of the needle: what differs from the face outside the lamp, by colour.
struct Needle {
    Pixels black;
    Pixels tip;
};

// Every pixel outside the lamp that is not the face colour must be black (shaft) or kTip's colour
// (tip). Any other colour fails the test, so stray drawing is caught as well as a misplaced
// needle.
Needle needleOf(const QImage& surface) {
    Needle needle;
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            const QRgb pixel = surface.pixel(x, y);
            if (kLamp.contains(x, y) || pixel == SyntheticPictures::meterFace) {
                continue;
            }
            if (pixel == kBlack) {
                needle.black.insert({x, y});
            } else if (pixel == kTip) {
                needle.tip.insert({x, y});
            } else {
                ADD_FAILURE() << "pixel " << x << "," << y << " is 0x" << std::hex << pixel;
            }
        }
    }
    return needle;
}

TEST_F(TLevelDispTest, AtFortyTheNeedleStandsUprightAndStopsAboveTheBottomRows) {
    meter.SetValue(40);
    const Needle needle = needleOf(meter.Surface());
    Pixels black;
    Pixels tip;
    // At 40, both parts stand in column 64: the tip in rows 17 to 28 and the black shaft in rows
    // 29 to 48. The face's bottom rows, 49 to 52, stay untouched.
    for (int y = 29; y <= 48; ++y) {
        black.insert({64, y});
    }
    for (int y = 17; y <= 28; ++y) {
        tip.insert({64, y});
    }
    EXPECT_EQ(needle.black, black);
    EXPECT_EQ(needle.tip, tip);
}

TEST_F(TLevelDispTest, AtTheBottomOfTheScaleOnlyOneBlackPixelShowsBelowTheTip) {
    meter.SetValue(-10);
    const Needle needle = needleOf(meter.Surface());
    Pixels tip;
    // At -10, the tip runs diagonally up and to the left, from (17, 47) to (10, 40), one pixel per
    // row.
    for (int k = 0; k <= 7; ++k) {
        tip.insert({17 - k, 47 - k});
    }
    EXPECT_EQ(needle.black, (Pixels{{18, 48}}));
    EXPECT_EQ(needle.tip, tip);
}

// Where the tip starts (the black part's end) for a mean: the scale is linear to 40 dB,
// half as steep to 120 dB, and the needle rests past its end beyond that.
TEST_F(TLevelDispTest, TheTipStartsWhereTheScaleMapsTheMean) {
    // 40 and 41 share a start while 42 moves one column on. 121 and 5000 share the resting point.
    const std::pair<int, std::pair<int, int>> cases[] = {
        {-10, {17, 47}},  {40, {64, 28}},   {41, {64, 28}},   {42, {65, 28}},
        {120, {103, 41}}, {121, {107, 44}}, {5000, {107, 44}}};
    for (const auto& [mean, start] : cases) {
        meter.SetValue(mean);
        const Needle needle = needleOf(meter.Surface());
        EXPECT_EQ(needle.tip.count(start), 1u) << mean;
        EXPECT_EQ(needle.black.count(start), 0u) << mean;
    }
}

TEST(TLevelDispWindow, TakesTheFacesSizeWhenItsWindowIsMade) {
    const SyntheticPictures pictures;
    TLevelDisp meter(nullptr);
    // Before the window exists the meter is 130 by 130; making the window gives it the face's
    // size, 129 by 53.
    EXPECT_EQ(QSize(meter.Width(), meter.Height()), QSize(130, 130));
    meter.HandleNeeded();
    EXPECT_EQ(QSize(meter.Width(), meter.Height()), QSize(129, 53));
}

TEST(TLevelDispWindow, AMissingPictureFailsTheWindowsCreation) {
    const SyntheticPictures pictures;
    for (const char* name : {"LEVEL", "LED_ON", "LED_OFF"}) {
        // The override empties one picture for this pass only. Creating the window must then throw
        // ResourceNotFound naming that picture; a creation that returns is reported as a failure.
        const ui::ResourceBitmapOverride missing(name, QImage());
        TLevelDisp meter(nullptr);
        try {
            meter.HandleNeeded();
            ADD_FAILURE() << "no error without " << name;
        } catch (const ui::ResourceNotFound& error) {
            EXPECT_EQ(error.name(), name);
        }
    }
}

} // namespace
} // namespace display
