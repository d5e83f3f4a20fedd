/*
 * Checks TValCod on fake timers, with direct calls. A turn steps at once, again 250 ms later, and
 * then every Period. Each step moves the position round 64 places by Step, or by BigStep while the
 * accelerator key, seen through the keyboard hook, is held. The fixture logs each step with the
 * clock's time, direction and accelerator flag, and can make the handler, or through FailingKnob
 * the paint, throw. Tests cover limits, period changes during a turn, refused timers, failing
 * steps, the drawn dimple, the picture chosen by Tag, and missing pictures.
 */
#include "display/val_cod.h"

#include "display/testing/synthetic_pictures.h"
#include "platform/ui/exceptions.h"
#include "platform/ui/keyboard_hook.h"
#include "platform/ui/resource_bitmaps.h"
#include "platform/ui/virtual_keys.h"

#include "platform/ui/testing/ui_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace display {
namespace {

using synthetic::SyntheticPictures;

// Key data for a first press carries only the repeat count; the release data adds the was-down and
// released flags.
constexpr uint32_t kPress = ui::kKeyDataRepeatCount;
constexpr uint32_t kRelease = ui::kKeyDataRepeatCount | ui::kKeyDataWasDown | ui::kKeyDataReleased;

struct StepSeen {
    uint64_t at;
    bool dir;
    bool accel;
    // The defaulted comparison lets whole step logs be compared with EXPECT_EQ, and PrintTo prints
    // mismatches as {time cw/ccw accel}.
    bool operator==(const StepSeen&) const = default;
};

void PrintTo(const StepSeen& step, std::ostream* out) {
    *out << "{" << step.at << (step.dir ? " cw" : " ccw") << (step.accel ? " accel}" : "}");
}

// A knob whose paint fails on request.
class FailingKnob : public TValCod {
public:
    FailingKnob() : TValCod(nullptr) {}
    // Throws before drawing when asked, so a step fails inside its paint.
    void Paint() override {
        if (failPaint) {
            throw std::runtime_error("paint failed");
        }
        TValCod::Paint();
    }
    bool failPaint = false;
};

// The analyzer's knob on fake timers, its steps written down with the clock's time.
class TValCodTest : public ::testing::Test {
protected:
    TValCodTest() {
        knob.SetPeriod(50);
        knob.SetStep(1);
        knob.SetBigStep(3);
        knob.SetRAccel(ui::VK_SHIFT);
        // The step is recorded before the handler throws, so a failing step still shows in the
        // log.
        knob.SetOnTimer([this](ui::Control* sender, bool dir, bool accel) {
            EXPECT_EQ(sender, &knob);
            steps.push_back({clock.now(), dir, accel});
            if (failHandler) {
                throw std::runtime_error("handler failed");
            }
        });
        knob.HandleNeeded();
    }

    // The tests treat timer 1 on the knob as its repeat timer, set while turning and cleared by a
    // stop.
    bool repeatArmed() const { return clock.isSet(knob, 1); }

    SyntheticPictures pictures;
    ui::FakeTimersScope timers;
    ui::FakeTimerService& clock = timers.timers;
    FailingKnob knob;
    std::vector<StepSeen> steps;
    bool failHandler = false;
};

TEST_F(TValCodTest, ATurnStepsAtOnceAfter250MsThenEveryPeriod) {
    // Steps come at 0, at 250 and every 50 ms up to 950: 1 + 15 = 16 steps. Sixteen
    // counter-clockwise steps of 1 from 0 wrap round to 64 - 16 = 48.
    knob.Start(false, false);
    clock.advance(990);
    knob.Stop(false);
    std::vector<StepSeen> expected = {{0, false, false}};
    for (uint64_t at = 250; at <= 950; at += 50) {
        expected.push_back({at, false, false});
    }
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(steps.size(), 16u);
    EXPECT_EQ(knob.Counter(), 64 - 16);
    EXPECT_FALSE(repeatArmed());
    // Stop removed the repeat timer, so another second brings no step.
    clock.advance(1000);
    EXPECT_EQ(steps.size(), 16u);
}

TEST_F(TValCodTest, TheAcceleratorKeySeenThroughTheHookMakesBigSteps) {
    knob.Start(true, false);
    // The step at 0 came before the press and is plain. The steps at 250 and 300 are big steps of
    // 3, and after the release at 300 the step at 350 is plain again: 1 + 3 + 3 + 1 = 8.
    ui::callKeyboardHook(ui::VK_SHIFT, kPress);
    EXPECT_TRUE(knob.AccStep());
    clock.advance(250);
    ui::callKeyboardHook('A', kRelease); // another key changes nothing
    clock.advance(50);
    ui::callKeyboardHook(ui::VK_SHIFT, kRelease);
    clock.advance(50);
    EXPECT_EQ(steps,
              (std::vector<StepSeen>{
                  {0, true, false}, {250, true, true}, {300, true, true}, {350, true, false}}));
    EXPECT_EQ(knob.Counter(), 1 + 3 + 3 + 1);
}

// Each row: the step written, its direction, and the knob's position after one step
// from the row before's.
struct StepCase {
    int written;
    bool clockwise;
    int position;
};

TEST_F(TValCodTest, PositionsGoRoundTheKnobInBothDirections) {
    // Steps above 32 are stored as 32: from 0, a step written as 62 reaches 32, and from 63, one
    // written as 40 reaches (63 + 32) mod 64 = 31. A step of 0 stays put, -2 clockwise moves back
    // to 32, and 3 clockwise from 62 wraps to 1.
    const StepCase cases[] = {{1, false, 63}, {1, true, 0},   {62, true, 32}, {31, true, 63},
                              {40, true, 31}, {3, true, 34},  {0, true, 34},  {-2, true, 32},
                              {32, false, 0}, {3, false, 61}, {1, true, 62},  {3, true, 1}};
    for (const StepCase& c : cases) {
        knob.SetStep(c.written);
        knob.OneStep(c.clockwise);
        EXPECT_EQ(knob.Counter(), c.position) << "step " << c.written;
        EXPECT_EQ(knob.ClockDir(), c.clockwise);
    }
    // Every OneStep calls the handler, including the step of 0.
    EXPECT_EQ(steps.size(), std::size(cases)) << "a step that does not move still reports";
}

TEST_F(TValCodTest, StepsAndPeriodAreLimited) {
    // Steps are limited only from above, at 32, so 0 and negative values are kept; the period has
    // a floor of 20 ms.
    const std::pair<int, int> stepLimits[] = {{40, 32}, {32, 32}, {0, 0}, {-5, -5}};
    for (const auto& [written, stored] : stepLimits) {
        knob.SetStep(written);
        knob.SetBigStep(written);
        EXPECT_EQ(knob.Step(), stored) << written;
        EXPECT_EQ(knob.BigStep(), stored) << written;
    }
    const std::pair<uint32_t, uint32_t> periodLimits[] = {{5, 20}, {0, 20}, {21, 21}};
    for (const auto& [written, stored] : periodLimits) {
        knob.SetPeriod(written);
        EXPECT_EQ(knob.Period(), stored) << written;
    }
}

TEST_F(TValCodTest, APeriodWrittenNegativeRepeatsAtTheLongestIntervalTheTimersHave) {
    // The period is written as 2^32 - 1. The first repeat still comes at 250, and the next comes
    // exactly INT_MAX ms later.
    knob.SetPeriod(static_cast<uint32_t>(-1));
    knob.Start(false, false);
    clock.advance(250);
    clock.advance(uint64_t(INT_MAX) - 1);
    EXPECT_EQ(steps.size(), 2u);
    clock.advance(1);
    EXPECT_EQ(steps.size(), 3u);
}

TEST_F(TValCodTest, StartWhileTurningAndStopWhileStandingChangeNothing) {
    knob.Start(false, false);
    // The knob is already turning counter-clockwise, so this Start keeps the direction, takes no
    // capture and makes no step.
    knob.Start(true, true);
    EXPECT_FALSE(knob.ClockDir());
    EXPECT_EQ(ui::GetCaptureControl(), nullptr);
    EXPECT_EQ(steps.size(), 1u);
    // The second Stop finds the knob standing, so asking for the capture back changes nothing.
    knob.Stop(false);
    knob.Stop(true);
    EXPECT_FALSE(knob.Running());
    EXPECT_EQ(steps.size(), 1u);
}

TEST_F(TValCodTest, APeriodWrittenWhileTurningRestartsTheIntervalInForce) {
    knob.Start(false, false);
    clock.advance(100);
    // Written at 100, before the first repeat, the new period restarts the 250 ms wait, so repeats
    // come at 350 and then every 100 ms, at 450 and 550. At 560 the first repeat has passed, so 30
    // waits: steps at 660 and 760.
    knob.SetPeriod(100); // the first repeat's 250 ms start again, then 100 ms
    clock.advance(460);
    knob.SetPeriod(30); // past the first repeat: 100 ms stay until the next turn
    clock.advance(200);
    EXPECT_EQ(steps, (std::vector<StepSeen>{{0, false, false},
                                            {350, false, false},
                                            {450, false, false},
                                            {550, false, false},
                                            {660, false, false},
                                            {760, false, false}}));
    knob.Stop(false);
    // The new turn steps at 760, repeats at 1010, and only now uses the 30 ms period, stepping at
    // 1040.
    knob.Start(false, false);
    clock.advance(280);
    EXPECT_EQ(steps.back(), (StepSeen{1040, false, false}));
}

TEST_F(TValCodTest, ARefusedTimerFailsTheStart) {
    // The fake timer service refuses every timer, so Start must throw OutOfResources with exactly
    // this message.
    clock.setRefusing(true);
    try {
        knob.Start(false, false);
        FAIL() << "no error";
    } catch (const ui::OutOfResources& error) {
        EXPECT_STREQ(error.what(), "Not enough timers available");
    }
}

TEST_F(TValCodTest, AFailingStepStopsTheKnobAndReachesTheCaller) {
    for (const bool paintFails : {false, true}) {
        SCOPED_TRACE(paintFails ? "paint" : "handler");
        // Each pass starts a clockwise turn while nothing fails, then makes the next step fail.
        // The exception must reach the caller, the knob must stop, its timer must go, and the
        // position must stay within 0 to 63.
        knob.Start(true, false);
        knob.failPaint = paintFails;
        failHandler = !paintFails;
        EXPECT_THROW(knob.OneStep(true), std::runtime_error);
        EXPECT_FALSE(knob.Running());
        EXPECT_FALSE(repeatArmed());
        EXPECT_GE(knob.Counter(), 0);
        EXPECT_LT(knob.Counter(), 64);
        knob.failPaint = false;
        failHandler = false;
    }
}

TEST_F(TValCodTest, AStepFailingOnTheTimerStopsTheKnobAndGoesToTheApplication) {
    ui::ApplicationScope application;
    std::vector<std::string> reported;
    // Rethrows the reported error to read its message.
    application->OnException = [&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            reported.push_back(e.what());
        }
    };
    knob.Start(false, false);
    failHandler = true;
    // The step at 250 is logged and then fails. The error goes to OnException instead of the
    // caller, and the stopped knob takes no further step, leaving 2.
    clock.advance(250);
    EXPECT_EQ(reported, (std::vector<std::string>{"handler failed"}));
    EXPECT_FALSE(knob.Running());
    EXPECT_FALSE(repeatArmed());
    clock.advance(1000);
    EXPECT_EQ(steps.size(), 2u);
}

TEST(TValCodAlone, WithoutAHandlerATurnIsOnePaintedStep) {
    const SyntheticPictures pictures;
    ui::FakeTimersScope timers;
    TValCod knob(nullptr);
    knob.HandleNeeded();
    // Without a handler, Start steps once and draws, but sets no repeat timer, although Running
    // reads true.
    knob.Start(true, false);
    EXPECT_TRUE(knob.Running());
    EXPECT_EQ(knob.Counter(), 1);
    EXPECT_FALSE(timers.timers.isSet(knob, 1));
    // Position 1: the dimple one step clockwise of the top, at (25, 7).
    EXPECT_EQ(knob.Surface().pixel(25, 7), SyntheticPictures::dimple);
    EXPECT_EQ(knob.Surface().pixel(24, 7), SyntheticPictures::knob);
    // A handler given while turning starts the repeats.
    int steps = 0;
    // Giving a handler during the turn starts the repeats: one step arrives 250 ms later.
    knob.SetOnTimer([&](ui::Control*, bool, bool) { ++steps; });
    timers.timers.advance(250);
    EXPECT_EQ(steps, 1);
}

TEST(TValCodAlone, KeepsItsSizeWhateverItIsGiven) {
    TValCod knob(nullptr);
    // The knob is 64 by 65 from the start; SetBounds moves it but does not resize it.
    EXPECT_EQ(QRect(knob.Left(), knob.Top(), knob.Width(), knob.Height()), QRect(0, 0, 64, 65));
    knob.SetBounds(5, 6, 100, 20);
    EXPECT_EQ(QRect(knob.Left(), knob.Top(), knob.Width(), knob.Height()), QRect(5, 6, 64, 65));
    EXPECT_EQ(knob.ControlStyle(), ui::csReplicatable);
}

// The top left of the dimple (the first white pixel row by row), and that all of it
// shows.
QPoint dimpleAt(const QImage& surface) {
    // Counts every dimple-coloured pixel and keeps the first in row order; a count of 13 by 13
    // means the whole dimple was drawn.
    int white = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            if (surface.pixel(x, y) == SyntheticPictures::dimple) {
                if (white++ == 0) {
                    first = QPoint(x, y);
                }
            }
        }
    }
    EXPECT_EQ(white, 13 * 13);
    return first;
}

TEST_F(TValCodTest, TheDimpleGoesRoundClockwiseFromTheTop) {
    const std::pair<int, QPoint> cases[] = {{0, {23, 7}},   {8, {34, 12}}, {16, {39, 23}},
                                            {32, {23, 39}}, {48, {7, 23}}, {56, {12, 12}}};
    for (const auto& [position, dimple] : cases) {
        // From where the row before left it, the shortest way round.
        const int ahead = (position - knob.Counter() + 64) % 64;
        knob.SetStep(ahead <= 32 ? ahead : 64 - ahead);
        knob.OneStep(ahead <= 32);
        ASSERT_EQ(knob.Counter(), position);
        EXPECT_EQ(dimpleAt(knob.Surface()), dimple) << "position " << position;
    }
}

TEST(TValCodAlone, ATagOtherThanZeroTakesTheSecondKnob) {
    const SyntheticPictures pictures;
    // Fills the second knob's picture with pure blue, so pixel (0, 0) shows which picture was
    // drawn.
    const ui::ResourceBitmapOverride second("VL256_2BACK", [] {
        QImage image(65, 65, QImage::Format_RGB32);
        image.fill(qRgb(0, 0, 0xFF));
        return image;
    }());
    for (const int tag : {0, 1}) {
        TValCod knob(nullptr);
        knob.SetTag(tag);
        knob.HandleNeeded();
        // One step makes the knob paint; with tag 0 it must show the first knob's colour.
        knob.OneStep(true);
        EXPECT_EQ(knob.Surface().pixel(0, 0),
                  tag == 0 ? SyntheticPictures::knob : qRgb(0, 0, 0xFF));
    }
}

TEST(TValCodAlone, AMissingPictureFailsTheWindowsCreation) {
    const SyntheticPictures pictures;
    // Missing either picture on its own must make HandleNeeded throw ResourceNotFound.
    for (const char* name : {"VL256_1BACK", "VL256PP"}) {
        const ui::ResourceBitmapOverride missing(name, QImage());
        TValCod knob(nullptr);
        EXPECT_THROW(knob.HandleNeeded(), ui::ResourceNotFound) << name;
    }
}

} // namespace
} // namespace display
