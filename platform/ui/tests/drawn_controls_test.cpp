/*
 * Tests drawn controls on a black form: a shape, a border, gauges, a digit display and an elapsed
 * clock. Each control is placed at 5,5 and marked loaded so that Repaint draws at once. It is then
 * read back as a character grid of its surface or of its mask. The elapsed clock fixture installs
 * a fake clock and moves it and the fake timers forward together.
 */
#include "platform/ui/border.h"
#include "platform/ui/digit_display.h"
#include "platform/ui/elapsed_clock.h"
#include "platform/ui/gauge.h"
#include "platform/ui/shape.h"

#include "platform/core/clock.h"
#include "platform/ui/testing/pixel_grid.h"
#include "platform/ui/testing/ui_test_support.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

// Controls placed on a black form and painted at once.
class DrawnControls : public ::testing::Test {
protected:
    DrawnControls() : form_(shownForm(200, 100)) { form_->SetColor(clBlack); }

    template <typename ControlType>
    ControlType& place(int width, int height) {
        // The form owns the control through the owner argument, so the control is freed with the
        // form.
        auto* control = new ControlType(form_.get());
        control->SetParent(form_.get());
        control->SetBounds(5, 5, width, height);
        // Loaded makes the Repaint in painted draw at once.
        control->Loaded();
        return *control;
    }

    static std::string painted(Control& control) {
        control.Repaint();
        return test::pixelGrid(control.Surface());
    }

    // The pixels the parent shows through, as '-'; the rest as '+'.
    static std::string maskOf(const Control& control) {
        std::string text;
        for (int y = 0; y < control.Height(); ++y) {
            for (int x = 0; x < control.Width(); ++x) {
                text += control.mask().contains(QPoint(x, y)) ? '+' : '-';
            }
            text += '\n';
        }
        return text;
    }

    std::unique_ptr<Form> form_;
};

TEST_F(DrawnControls, ARectangleShapeHasItsPenAroundItsBrush) {
    auto& shape = place<Shape>(4, 3);
    shape.SetPenColor(clRed);
    shape.SetBrushColor(clLime);
    // A one-pixel pen rings the 4 by 3 rectangle, leaving one row of two brush pixels.
    EXPECT_EQ(painted(shape), "RRRR\nRGGR\nRRRR\n");
    EXPECT_EQ(maskOf(shape), "++++\n++++\n++++\n");
    // A clear brush takes the inside out of the mask, so the parent shows through the middle.
    shape.SetBrush(Brush{clLime, bsClear});
    EXPECT_EQ(maskOf(shape), "++++\n+--+\n++++\n");
}

TEST_F(DrawnControls, ACircleShapeIsCentredInTheLargestSquareAndLeavesTheCornersToTheParent) {
    // At 21 by 11 the largest square is 11 wide, centred with 5 columns on each side; column 3
    // lies outside it and holds black.
    auto& shape = place<Shape>(21, 11);
    shape.SetType(stCircle);
    shape.SetPenColor(clYellow);
    shape.SetBrushColor(clRed);
    shape.SetHint("Автозапись");
    const std::string grid = painted(shape);
    const QImage& surface = shape.Surface();
    EXPECT_EQ(surface.pixel(10, 5), toQRgb(clRed)) << grid;
    // The circle spans columns 5 to 15 and all the rows.
    EXPECT_EQ(surface.pixel(5, 5), toQRgb(clYellow)) << grid;
    EXPECT_EQ(surface.pixel(15, 5), toQRgb(clYellow)) << grid;
    EXPECT_EQ(surface.pixel(10, 0), toQRgb(clYellow)) << grid;
    EXPECT_EQ(surface.pixel(10, 10), toQRgb(clYellow)) << grid;
    EXPECT_EQ(surface.pixel(3, 5), toQRgb(clBlack)) << grid;
    EXPECT_FALSE(shape.mask().contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.mask().contains(QPoint(20, 10)));
    EXPECT_TRUE(shape.mask().contains(QPoint(10, 5)));
    EXPECT_EQ(shape.Hint(), QStringLiteral("Автозапись"));
}

TEST_F(DrawnControls, ABorderShowsOnlyItsFrameInItsColour) {
    auto& border = place<Border>(5, 4);
    EXPECT_EQ(border.Color(), clLime);
    // The whole surface is filled lime, but at width 1 only the outer ring is in the mask.
    EXPECT_EQ(painted(border), "GGGGG\nGGGGG\nGGGGG\nGGGGG\n");
    EXPECT_EQ(maskOf(border), "+++++\n+---+\n+---+\n+++++\n");
    border.SetBorderWidth(2);
    // Width 2 on 4 rows leaves no inner row, so the whole control is frame; a control one column
    // wide is all frame as well.
    EXPECT_EQ(maskOf(border), "+++++\n+++++\n+++++\n+++++\n");
    border.SetBorderWidth(1);
    border.SetBounds(5, 5, 1, 4);
    EXPECT_EQ(maskOf(border), "+\n+\n+\n+\n");
}

TEST_F(DrawnControls, AGaugeFillsInProportionWithinItsRange) {
    auto& gauge = place<Gauge>(12, 4);
    gauge.SetForeColor(clBlue);
    gauge.SetBackColor(clYellow);
    gauge.SetProgress(50);
    const std::string half = painted(gauge);
    // The grid has 12 characters and a newline per row, so characters 13 to 24 are the second row;
    // 50 percent fills 5 of its 10 inner columns.
    EXPECT_EQ(half.substr(13, 12), "?BBBBBYYYYY#") << half;
    gauge.SetProgress(150);
    // Progress is clamped to the range, which tops out at 100 here, and SetRange takes its bounds
    // in either order.
    EXPECT_EQ(gauge.Progress(), 100);
    EXPECT_EQ(painted(gauge).substr(13, 12), "?BBBBBBBBBB#");
    gauge.SetRange(119, 0);
    EXPECT_EQ(gauge.MinValue(), 0);
    EXPECT_EQ(gauge.MaxValue(), 119);
    gauge.SetRange(10, 20);
    // Narrowing the range to 10..20 pulls progress 100 down to 20; -5 then clamps to the minimum
    // 10, so nothing is filled.
    EXPECT_EQ(gauge.Progress(), 20);
    gauge.SetProgress(-5);
    EXPECT_EQ(gauge.Progress(), 10);
    EXPECT_EQ(painted(gauge).substr(13, 12), "?YYYYYYYYYY#");
}

TEST_F(DrawnControls, AVerticalGaugeFillsFromTheBottom) {
    auto& gauge = place<Gauge>(3, 6);
    gauge.SetKind(gkVerticalBar);
    gauge.SetForeColor(clBlue);
    gauge.SetBackColor(clYellow);
    gauge.SetProgress(25);
    // Six rows leave four inner ones; 25 percent is one row, filled at the bottom.
    EXPECT_EQ(painted(gauge), "??#\n?Y#\n?Y#\n?Y#\n?B#\n###\n");
}

TEST_F(DrawnControls, ADigitDisplayShowsItsValueWithinItsRange) {
    auto& digits = place<DigitDisplay>(60, 16);
    EXPECT_EQ(digits.Font().Name, DigitDisplay::kDefaultFace);
    EXPECT_EQ(digits.Alignment(), taRightJustify);
    digits.SetRange(-9999, 9999);
    digits.SetValue(-1200);
    EXPECT_EQ(digits.Text(), "-1200");
    digits.SetValue(12000);
    EXPECT_EQ(digits.Value(), 9999);
    // Bounds given high first are swapped; the value 9999 falls to the new maximum 3000, and the
    // text follows.
    digits.SetRange(3000, -3000);
    EXPECT_EQ(digits.Value(), 3000);
    EXPECT_EQ(digits.Text(), "3000");
    EXPECT_EQ(digits.MinValue(), -3000);
}

// The clock in force and the timers moved on together.
class ElapsedClockTest : public DrawnControls {
protected:
    ElapsedClockTest() { platform::setClock(&clock_); }
    // The clock is reset on teardown so that nothing reads the destroyed fake afterwards.
    ~ElapsedClockTest() override { platform::setClock(nullptr); }

    void advance(uint64_t ms) {
        // Both move together so that timer callbacks and the time they read agree.
        clock_.advance(ms);
        fakeTimers_.timers.advance(ms);
    }

    platform::FakeClock clock_;
    FakeTimersScope fakeTimers_;
};

TEST_F(ElapsedClockTest, CountsSecondsWhileActiveAndKeepsTheTimeWhenStopped) {
    auto& clock = place<ElapsedClock>(60, 16);
    EXPECT_EQ(clock.Text(), "00:00:00");
    clock.SetActive(true);
    // 999 ms is under a second and shows nothing; a total of 62 000 ms shows 1 min 2 s, and 3 725
    // 000 ms shows 1 h 2 min 5 s.
    advance(999);
    EXPECT_EQ(clock.Text(), "00:00:00");
    advance(61'001);
    EXPECT_EQ(clock.Text(), "00:01:02");
    advance(3'663'000);
    EXPECT_EQ(clock.Text(), "01:02:05");
    clock.SetActive(false);
    // Stopped, the count stays at 3725 seconds; starting again starts from zero.
    advance(5000);
    EXPECT_EQ(clock.Text(), "01:02:05");
    EXPECT_EQ(clock.ElapsedSeconds(), 3725u);
    clock.SetActive(true);
    EXPECT_EQ(clock.Text(), "00:00:00");
}

} // namespace
} // namespace ui
