/*
 * Tests the two display bases and the memory canvas behind them. A typed suite runs one probe
 * control, which fills red and counts its paints, over both bases: UpToDate waits for Loaded,
 * nested BeginPaint/EndPaint brackets copy to the surface only at the outer end, an unmatched
 * EndPaint throws without unbalancing the count, a throwing Paint still closes its bracket,
 * zero-area controls skip painting, and only a size change replaces the canvas. Further tests
 * drive a SteppedControl whose paint is a given step, to check how the canvas's picture and the
 * shown surface share pixels, and then what differs between the bases.
 */
#include "display/sm_custom_control.h"
#include "display/sm_graphic_control.h"
#include "display/tests/pixels.h"

#include "platform/ui/blit.h"
#include "platform/ui/exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace display {
namespace {

// The red of Probe's clRed fill as read back from the shown surface.
constexpr QRgb kPainted = qRgb(0xFF, 0x00, 0x00);
using test::kBlack;

// A display control that fills its picture, counts its paints and fails on request.
template <typename Base>
class Probe : public Base {
public:
    // No owner, so each probe stands alone in its test.
    Probe() : Base(nullptr) {}
    void Paint() override {
        ++paints;
        TMemCanvas& canvas = this->Canvas();
        canvas.Brush.Color = ui::clRed;
        canvas.Brush.Style = ui::bsSolid;
        canvas.FillRect({0, 0, this->Width(), this->Height()});
        // The throw comes after the fill, so a test can see that what was drawn before a failure
        // still reaches the screen.
        if (fails) {
            throw std::runtime_error("paint failed");
        }
    }
    // Before anything is shown the surface is null, and black is reported, the same colour the
    // tests expect of an unpainted pixel.
    QRgb shown(int x = 0, int y = 0) const {
        return this->Surface().isNull() ? kBlack : this->Surface().pixel(x, y);
    }

    int paints = 0;
    bool fails = false;
};

template <typename Base>
class DisplayBaseTest : public ::testing::Test {
protected:
    // At 8 by 6 the bottom-right pixel is (7, 5), which the tests read to see a whole fill.
    DisplayBaseTest() { control.SetBounds(0, 0, 8, 6); }
    Probe<Base> control;
};

using Bases = ::testing::Types<TSmGraphicControl, TSmCustomControl>;
// Each TYPED_TEST below runs once with each base.
TYPED_TEST_SUITE(DisplayBaseTest, Bases);

// Before Loaded, UpToDate must not call Paint; afterwards it paints exactly once, the fill reaches
// the far corner and the bracket is closed again.
TYPED_TEST(DisplayBaseTest, UpToDateOnlyInvalidatesUntilLoadedThenPaintsAtOnce) {
    this->control.UpToDate();
    EXPECT_EQ(this->control.paints, 0);
    EXPECT_EQ(this->control.shown(), kBlack);

    this->control.Loaded();
    this->control.UpToDate();
    EXPECT_EQ(this->control.paints, 1);
    EXPECT_EQ(this->control.shown(7, 5), kPainted);
    EXPECT_FALSE(this->control.Canvas().Drawing());
}

// The pixel drawn inside the inner bracket must stay off the screen until the outer EndPaint,
// after which the count is back to zero.
TYPED_TEST(DisplayBaseTest, NestedBracketsCopyThePictureOnceAtTheOuterEnd) {
    TMemCanvas& canvas = this->control.Canvas();
    this->control.BeginPaint();
    this->control.BeginPaint();
    canvas.SetPixel(1, 1, ui::clLime);
    this->control.EndPaint();
    EXPECT_EQ(this->control.shown(1, 1), kBlack) << "the inner bracket copied";
    EXPECT_TRUE(canvas.Drawing());

    this->control.EndPaint();
    EXPECT_EQ(this->control.shown(1, 1), qRgb(0, 0xFF, 0));
    EXPECT_FALSE(canvas.Drawing());
    EXPECT_EQ(canvas.DrawCount(), 0);
}

// The message must name TMemCanvas and quote EndDraw exactly as written.
TYPED_TEST(DisplayBaseTest, EndPaintWithoutBeginPaintNamesTheCanvasClass) {
    try {
        this->control.EndPaint();
        FAIL() << "no exception";
    } catch (const ui::Exception& error) {
        EXPECT_STREQ(error.what(), "TMemCanvas: \"EndDraw\" without BeginDraw");
    }
    EXPECT_EQ(this->control.Canvas().DrawCount(), 0);
    // The count did not go below zero: one bracket opens and closes as usual.
    this->control.BeginPaint();
    EXPECT_NO_THROW(this->control.EndPaint());
}

// The exception passes out of UpToDate, yet the bracket count is back to zero and the red fill
// drawn before the throw is shown.
TYPED_TEST(DisplayBaseTest, AFailingPaintStillClosesTheBracketAndShowsWhatWasDrawn) {
    this->control.Loaded();
    this->control.fails = true;
    EXPECT_THROW(this->control.UpToDate(), std::runtime_error);
    EXPECT_EQ(this->control.Canvas().DrawCount(), 0);
    EXPECT_EQ(this->control.shown(), kPainted);

    // The black pixel is drawn outside any bracket; the failing repaint fills red over it, so the
    // red read afterwards shows the failed WMPaint's drawing reached the screen.
    this->control.Canvas().SetPixel(0, 0, ui::clBlack);
    EXPECT_THROW(this->control.WMPaint(this->control.GetDeviceContext()), std::runtime_error);
    EXPECT_FALSE(this->control.Canvas().Drawing());
    EXPECT_EQ(this->control.shown(), kPainted);
}

// Each of a zero width and a zero height is tried with both entry points, and Paint must not be
// called at all.
TYPED_TEST(DisplayBaseTest, AControlWithoutAreaDrawsNothingAndRaisesNothing) {
    this->control.Loaded();
    for (const QSize size : {QSize(0, 6), QSize(8, 0)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        this->control.SetBounds(0, 0, size.width(), size.height());
        EXPECT_NO_THROW(this->control.UpToDate());
        EXPECT_NO_THROW(this->control.WMPaint(this->control.GetDeviceContext()));
        EXPECT_EQ(this->control.paints, 0);
    }
}

// Each case: the bounds set after 8 by 6 at (0, 0), and whether the canvas is replaced.
struct BoundsCase {
    // Bounds applied after resetting to 8 by 6 at the origin, and whether the canvas object must
    // then differ.
    int left, top, width, height;
    bool replaced;
};

// Moving to (5, 7) or (3, 3) keeps the canvas; a width of 9 or a height of 5 replaces it.
TYPED_TEST(DisplayBaseTest, OnlyASizeChangeReplacesTheCanvasWithADefaultOne) {
    const BoundsCase cases[] = {
        {5, 7, 8, 6, false}, {0, 0, 9, 6, true}, {0, 0, 8, 5, true}, {3, 3, 8, 6, false}};
    for (const BoundsCase& bounds : cases) {
        this->control.SetBounds(0, 0, 8, 6);
        TMemCanvas* before = &this->control.Canvas();
        before->Pen.Color = ui::clRed;
        before->Brush.Color = ui::clBlue;
        // Pen, brush, font and an allocated handle are set so a replacement can be shown to start
        // from defaults without a handle.
        before->Font.Height = -30;
        (void)before->Handle();

        this->control.SetBounds(bounds.left, bounds.top, bounds.width, bounds.height);
        TMemCanvas& after = this->control.Canvas();
        SCOPED_TRACE(testing::Message() << bounds.width << "x" << bounds.height);
        EXPECT_EQ(&after == before, !bounds.replaced);
        if (bounds.replaced) {
            EXPECT_EQ(after.Pen, ui::Pen{});
            EXPECT_EQ(after.Brush, ui::Brush{});
            EXPECT_EQ(after.Font, ui::Font{});
            EXPECT_EQ(after.Control(), &this->control);
            EXPECT_FALSE(after.HandleAllocated());
            // The new canvas makes its handle only when asked, and at the control's new size.
            EXPECT_EQ(after.Handle()->size(), QSize(bounds.width, bounds.height));
        }
    }
}

// For a zero-width control the handle request throws this exact message and leaves nothing
// allocated.
TEST(TMemCanvasTest, AControlWithoutAreaGivesNoDeviceContext) {
    Probe<TSmGraphicControl> control;
    control.SetBounds(0, 0, 0, 4);
    TMemCanvas& canvas = control.Canvas();
    try {
        (void)canvas.Handle();
        FAIL() << "no exception";
    } catch (const ui::Exception& error) {
        EXPECT_STREQ(error.what(), "Don`t get device context TMemCanvas");
    }
    EXPECT_FALSE(canvas.HandleAllocated());
}

TEST(TMemCanvasTest, ANewControlLetsGoOfThePictureMadeForTheOldOne) {
    Probe<TSmGraphicControl> first;
    Probe<TSmGraphicControl> second;
    second.SetBounds(0, 0, 3, 2);
    TMemCanvas canvas(&first);
    // 105 by 105 is the size TSmGraphicControl's constructor gives every new control.
    EXPECT_EQ(canvas.Handle()->size(), QSize(105, 105));
    // Rebinding drops the old picture, so the next handle is made at the second control's 3 by 2.
    canvas.SetControl(&second);
    EXPECT_FALSE(canvas.HandleAllocated());
    EXPECT_TRUE(canvas.Bitmap().isNull());
    EXPECT_EQ(canvas.Handle()->size(), QSize(3, 2));
}

// A display control whose paint is the step a test gives it.
class SteppedControl : public TSmGraphicControl {
public:
    // Bounds and Loaded are set here so that every paint call draws at once through UpToDate.
    SteppedControl() : TSmGraphicControl(nullptr) {
        SetBounds(0, 0, 8, 6);
        Loaded();
    }
    // The step is kept until the next call and runs inside the immediate repaint.
    void paint(const std::function<void(TMemCanvas&)>& step) {
        step_ = step;
        UpToDate();
    }
    void Paint() override { step_(Canvas()); }

private:
    std::function<void(TMemCanvas&)> step_;
};

// Covers exactly the 8 by 6 area SteppedControl is given.
void fillWhole(TMemCanvas& canvas, ui::TColor color) {
    canvas.Brush.Color = color;
    canvas.Brush.Style = ui::bsSolid;
    canvas.FillRect({0, 0, 8, 6});
}

// A picture drawn over whole goes to the screen without a copy; the drawing after it, if
// it does not cover the picture whole, still builds on that picture, and nothing drawn
// straight on the device context in between gets into the picture.
TEST(TMemCanvasTest, APictureShownWithoutACopyStaysTheBaseOfTheNextDrawing) {
    const QRgb blue = qRgb(0, 0, 0xFF);
    const QRgb red = qRgb(0xFF, 0, 0);
    const QRgb green = qRgb(0, 0xFF, 0);
    // The second run also draws straight on the device context between paints, which must not leak
    // into the picture.
    for (const bool drawnOnDeviceContext : {false, true}) {
        SCOPED_TRACE(drawnOnDeviceContext);
        SteppedControl control;
        // The first picture is made black and drawn on; the ones after it are drawn afresh.
        control.paint([](TMemCanvas& canvas) { fillWhole(canvas, ui::clNavy); });
        // This drawing covers every pixel, so the picture is shown without a copy.
        control.paint([](TMemCanvas& canvas) {
            fillWhole(canvas, ui::clBlue);
            canvas.SetPixel(1, 1, ui::clRed);
        });
        EXPECT_EQ(control.Surface().pixel(1, 1), red);
        if (drawnOnDeviceContext) {
            // Yellow goes only to the device context, which is released before the next paint.
            control.GetDeviceContext()->SetPixel(3, 3, ui::clYellow);
            control.ReleaseDeviceContext();
        }
        // This drawing touches one pixel, so it must build on the blue and red picture; (3, 3)
        // staying blue shows the yellow never entered it.
        control.paint([](TMemCanvas& canvas) { canvas.SetPixel(2, 2, ui::clLime); });
        // The shown surface and the canvas's own bitmap must agree pixel for pixel.
        for (const QImage& image : {control.Surface(), control.Canvas().Bitmap()}) {
            EXPECT_EQ(image.pixel(0, 0), blue);
            EXPECT_EQ(image.pixel(1, 1), red);
            EXPECT_EQ(image.pixel(2, 2), green);
            EXPECT_EQ(image.pixel(3, 3), blue);
        }
        // A whole fill starts afresh again, dropping the red and green pixels.
        control.paint([](TMemCanvas& canvas) { fillWhole(canvas, ui::clBlue); });
        EXPECT_EQ(control.Surface().pixel(1, 1), blue);
        EXPECT_EQ(control.Canvas().Bitmap().pixel(2, 2), blue);
    }
}

// A canvas let go while the surface holds its picture leaves that picture shown: the
// surface forgets it rather than taking back pixels from a picture that is gone.
TEST(TMemCanvasTest, ACanvasLetGoWhileItsPictureIsShownLeavesThatPictureShown) {
    const QRgb blue = qRgb(0, 0, 0xFF);
    // The canvas is either destroyed or rebound to another control while its picture is shown.
    for (const bool destroyed : {true, false}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "given another control");
        SteppedControl control;
        SteppedControl other;
        {
            // A separate canvas on the control, apart from the one the control owns.
            TMemCanvas canvas(&control);
            for (const ui::TColor color : {ui::clNavy, ui::clBlue}) {
                fillWhole(canvas, color);
                // Two whole fills, each flashed, leave the second picture shown straight from this
                // canvas.
                canvas.Flash();
            }
            if (!destroyed) {
                canvas.SetControl(&other);
            }
        }
        // After the canvas has gone, the control still gives a device context and the surface
        // still holds the blue picture.
        ASSERT_NE(control.GetDeviceContext(), nullptr);
        control.ReleaseDeviceContext();
        EXPECT_EQ(control.Surface().pixel(4, 3), blue);
    }
}

// Only a drawing that writes every pixel lets the picture forget what it held: one that
// leaves a pixel out, by its rectangle, its clip or its source's bounds, builds on the
// picture shown.
TEST(TMemCanvasTest, OnlyADrawingOverEveryPixelStartsThePictureAfresh) {
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(qRgb(0xFF, 0, 0));
    // Seven columns wide, so a copy eight wide leaves the last column unwritten.
    const QImage narrower = red.copy(0, 0, 7, 6);
    struct Case {
        const char* name;
        std::function<void(TMemCanvas&)> draw;
        // A pixel the drawing misses, which must keep the earlier blue.
        QPoint leftOut;
    };
    const Case cases[] = {
        {"a fill short of the bottom row",
         [](TMemCanvas& canvas) {
             canvas.FillRect({0, 0, 8, 5});
         },
         {7, 5}},
        {"a whole fill under a clip",
         [](TMemCanvas& canvas) {
             // The clip leaves column 0 out, so even a whole-area fill misses it.
             canvas.SetClipRect({1, 0, 8, 6});
             canvas.FillRect({0, 0, 8, 6});
             canvas.ResetClipRect();
         },
         {0, 3}},
        {"a picture one column narrower than the copy",
         [&](TMemCanvas& canvas) { ui::BitBlt(canvas, 0, 0, 8, 6, narrower, 0, 0); },
         {7, 0}},
        {"a picture taken from one column left of it",
         [&](TMemCanvas& canvas) { ui::BitBlt(canvas, 0, 0, 8, 6, red, -1, 0); },
         {0, 5}},
    };
    for (const Case& drawing : cases) {
        SCOPED_TRACE(drawing.name);
        SteppedControl control;
        // Two whole fills make the blue picture the one shown without a copy before the partial
        // drawing.
        control.paint([](TMemCanvas& canvas) { fillWhole(canvas, ui::clNavy); });
        control.paint([](TMemCanvas& canvas) { fillWhole(canvas, ui::clBlue); });
        control.paint([&](TMemCanvas& canvas) {
            canvas.Brush.Color = ui::clRed;
            drawing.draw(canvas);
        });
        // Blue at the missed pixel shows the drawing built on the shown picture instead of
        // starting afresh.
        EXPECT_EQ(control.Surface().pixel(drawing.leftOut), qRgb(0, 0, 0xFF));
    }
}

// A null device context must skip Paint entirely; a real one paints once and shows the fill.
TEST(TSmGraphicControlTest, APaintMessageWithoutDeviceContextPaintsNothing) {
    Probe<TSmGraphicControl> control;
    control.Loaded();
    control.WMPaint(nullptr);
    EXPECT_EQ(control.paints, 0);
    EXPECT_EQ(control.shown(), kBlack);
    control.WMPaint(control.GetDeviceContext());
    EXPECT_EQ(control.paints, 1);
    EXPECT_EQ(control.shown(), kPainted);
}

// Setting the default clBlack again does not repaint; a new colour repaints once and reaches the
// canvas pen.
TEST(TSmGraphicControlTest, PenColorRepaintsOnlyWhenItChanges) {
    Probe<TSmGraphicControl> control;
    control.Loaded();
    control.SetPenColor(ui::clBlack);
    EXPECT_EQ(control.paints, 0);
    control.SetPenColor(ui::clNavy);
    EXPECT_EQ(control.paints, 1);
    EXPECT_EQ(control.Canvas().Pen.Color, ui::clNavy);
}

// Colour and font set before Loaded must be handed to the canvas by Loaded.
TEST(TSmGraphicControlTest, LoadedHandsTheControlsLooksToTheCanvas) {
    Probe<TSmGraphicControl> control;
    control.SetColor(ui::clTeal);
    ui::Font font;
    font.Height = -20;
    control.SetFont(font);
    control.Loaded();
    EXPECT_EQ(control.Canvas().Brush.Color, ui::clTeal);
    EXPECT_EQ(control.Canvas().Font, font);
}

// Opacity comes from the constructor, and a null device context still paints, unlike the graphic
// base.
TEST(TSmCustomControlTest, PaintsAlsoForAMessageWithoutDeviceContextAndIsOpaque) {
    Probe<TSmCustomControl> control;
    control.SetBounds(0, 0, 4, 4);
    EXPECT_NE(control.ControlStyle() & ui::csOpaque, 0u);
    control.WMPaint(nullptr);
    EXPECT_EQ(control.paints, 1);
    EXPECT_EQ(control.shown(3, 3), kPainted);
}

} // namespace
} // namespace display
