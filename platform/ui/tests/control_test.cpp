/*
 * Tests how controls paint into an off-screen canvas that is copied to a surface, how windowed
 * controls get native windows and posted messages, and how a windowed parent draws its graphic
 * children. It also covers geometry, visibility and enabled flags, mouse order, capture, the
 * wheel, inherited looks, hints and ownership. Probe wraps either a graphic or a windowed base, so
 * one set of hooks counts paints and logs mouse events into a shared vector. Fixtures show a form,
 * parent the controls to it and wait one event turn, so the first paint has happened before a test
 * starts.
 */
#include "platform/core/message_loop.h"
#include "platform/ui/border.h"
#include "platform/ui/exceptions.h"
#include "platform/ui/win_control.h"

#include "platform/ui/testing/ui_test_support.h"

#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ui {
namespace {

// Paints itself in one colour and counts its paints; writes its mouse events down.
template <typename Base>
class Probe : public Base {
public:
    // The hooks are set in the constructor, so a probe logs from its first event; the mouse-down
    // hook also records who holds the capture at that moment, for the capture tests.
    explicit Probe(Component* owner, std::vector<std::string>* log = nullptr)
        : Base(owner), log_(log) {
        this->OnMouseDown = [this](Control*, MouseButton button, ShiftState shift, int, int) {
            // Buttons log as numbers: the tests show 0 for the left button and 1 for the right,
            // and the double flag marks the second press of a double click.
            write("down " + std::to_string(button) + ((shift & ssDouble) != 0 ? " double" : ""));
            capturedAtDown = GetCaptureControl();
        };
        this->OnMouseUp = [this](Control*, MouseButton button, ShiftState, int, int) {
            write("up " + std::to_string(button));
        };
        this->OnClick = [this](Control*) { write("click"); };
        this->OnDblClick = [this](Control*) { write("dblclick"); };
    }

    // Throwing before drawing leaves the canvas as it was, for the tests of a failure inside and
    // outside a paint event.
    void Paint() override {
        ++paints;
        if (failPaint) {
            throw Exception("paint failed");
        }
        this->Canvas().Brush.Color = fill;
        this->Canvas().FillRect({0, 0, this->Width(), this->Height()});
    }

    TColor fill = clRed;
    bool failPaint = false;
    int paints = 0;
    Control* capturedAtDown = nullptr;

private:
    // Each entry is prefixed with the control's name, so one log shared by panel and label keeps
    // the order between them.
    void write(const std::string& entry) {
        if (log_ != nullptr) {
            log_->push_back(this->Name().toStdString() + " " + entry);
        }
    }
    std::vector<std::string>* log_;
};

class GraphicBase : public GraphicControl {
public:
    explicit GraphicBase(Component* owner) : GraphicControl(owner) {}
};

using GraphicProbe = Probe<GraphicBase>;
using WindowedProbe = Probe<WinControl>;

// A null surface, as after a size change or before any paint, reads as 0 instead of being read.
QRgb surfacePixel(const Control& control, int x = 0, int y = 0) {
    return control.Surface().isNull() ? 0 : control.Surface().pixel(x, y);
}

class PaintCycle : public ::testing::Test {
protected:
    // form_ is declared before probe_, so probe_ is destroyed first and leaves its owner's list
    // while the form still exists.
    PaintCycle() : form_(shownForm()), probe_(form_.get()) {
        probe_.SetParent(form_.get());
        probe_.SetBounds(5, 5, 20, 10);
        // One event turn lets the form's first paint event run.
        QTest::qWait(0);
        probe_.paints = 0; // the first showing painted through the paint event
    }

    std::unique_ptr<Form> form_;
    GraphicProbe probe_;
};

TEST_F(PaintCycle, NestedBracketsReachTheSurfaceOnceAtTheOuterEnd) {
    // Loaded makes Repaint and EndPaint draw at once instead of only invalidating, as the next
    // test shows.
    probe_.Loaded();
    probe_.fill = clBlue;
    probe_.BeginPaint();
    probe_.BeginPaint();
    probe_.Canvas().Brush.Color = clLime;
    probe_.Canvas().FillRect({0, 0, 20, 10});
    // Only the outermost EndPaint copies the canvas to the surface; the inner one leaves the
    // surface as it was.
    probe_.EndPaint();
    EXPECT_NE(surfacePixel(probe_), toQRgb(clLime));
    probe_.EndPaint();
    EXPECT_EQ(surfacePixel(probe_), toQRgb(clLime));
    // The paint event that follows only copies the surface: Paint does not run again.
    QTest::qWait(0);
    EXPECT_EQ(probe_.paints, 0);
    EXPECT_EQ(probe_.grab().toImage().pixel(3, 3), toQRgb(clLime));
}

TEST_F(PaintCycle, BeforeLoadedPaintingOnlyInvalidatesAndThePaintEventDraws) {
    probe_.fill = clYellow;
    // Before Loaded, Repaint runs no Paint and the queued paint event runs it once (count 1);
    // after Loaded, a Repaint paints at once (count 2).
    probe_.Repaint();
    EXPECT_EQ(probe_.paints, 0);
    EXPECT_NE(surfacePixel(probe_), toQRgb(clYellow));
    EXPECT_TRUE(QTest::qWaitFor([&] { return probe_.paints == 1; }));
    EXPECT_EQ(surfacePixel(probe_), toQRgb(clYellow));

    probe_.Loaded();
    probe_.fill = clAqua;
    probe_.Repaint();
    EXPECT_EQ(probe_.paints, 2);
    EXPECT_EQ(surfacePixel(probe_), toQRgb(clAqua));
}

TEST_F(PaintCycle, AMoveKeepsThePictureAndASizeChangeReplacesCanvasAndSurface) {
    probe_.Loaded();
    probe_.Repaint();
    ui::Canvas* before = &probe_.Canvas();
    probe_.Canvas().Brush.Color = clGreen;
    // A new place with the same size keeps the canvas object and its brush; one pixel wider drops
    // the surface and rebuilds the canvas, and both come back at 21 by 10 at the next Repaint.
    probe_.SetBounds(30, 40, 20, 10);
    EXPECT_EQ(&probe_.Canvas(), before);
    EXPECT_EQ(probe_.Canvas().Brush.Color, clGreen);

    probe_.SetBounds(30, 40, 21, 10);
    EXPECT_TRUE(probe_.Surface().isNull());
    EXPECT_EQ(probe_.Canvas().Brush, Brush{}); // a new canvas with the defaults
    probe_.Repaint();
    EXPECT_EQ(probe_.Surface().size(), QSize(21, 10));
    EXPECT_EQ(probe_.Canvas().Handle()->size(), QSize(21, 10));
}

TEST_F(PaintCycle, RepaintsDrawAndCopyInTheSameMemory) {
    probe_.Loaded();
    probe_.Repaint();
    // The pixel memory addresses are kept to show that the second Repaint draws and copies into
    // the same buffers instead of new ones.
    const uchar* surfaceBits = probe_.Surface().constBits();
    const uchar* pictureBits = probe_.Canvas().Handle()->constBits();
    probe_.fill = clBlue;
    probe_.Repaint();
    EXPECT_EQ(surfacePixel(probe_), toQRgb(clBlue));
    EXPECT_EQ(probe_.Surface().constBits(), surfaceBits);
    EXPECT_EQ(probe_.Canvas().Handle()->constBits(), pictureBits);
}

TEST_F(PaintCycle, APaintMessageWithoutDeviceContextPaintsOnlyAWindowedControl) {
    // A graphic control ignores a paint message with no device context; a windowed one paints
    // itself, in the default red fill.
    probe_.WMPaint(nullptr);
    EXPECT_EQ(probe_.paints, 0);
    WindowedProbe windowed(form_.get());
    windowed.SetParent(form_.get());
    windowed.SetBounds(0, 0, 4, 4);
    windowed.WMPaint(nullptr);
    EXPECT_EQ(windowed.paints, 1);
    EXPECT_EQ(surfacePixel(windowed), toQRgb(clRed));
}

TEST_F(PaintCycle, AFailingPaintStillClosesTheBracket) {
    probe_.Loaded();
    probe_.failPaint = true;
    // Repaint closes its paint bracket even when Paint throws, so the following EndPaint has
    // nothing to close and throws itself.
    EXPECT_THROW(probe_.Repaint(), Exception);
    EXPECT_THROW(probe_.EndPaint(), Exception); // nothing left open
    probe_.failPaint = false;
    probe_.Repaint();
    EXPECT_EQ(surfacePixel(probe_), toQRgb(clRed));
}

TEST_F(PaintCycle, AControlWithoutAreaDrawsNothing) {
    probe_.Loaded();
    // A zero width leaves no device context, so neither Repaint nor a paint message runs Paint.
    probe_.SetBounds(5, 5, 0, 10);
    probe_.Repaint();
    probe_.WMPaint(probe_.GetDeviceContext());
    EXPECT_EQ(probe_.paints, 0);
    EXPECT_EQ(probe_.GetDeviceContext(), nullptr);
}

TEST_F(PaintCycle, AFailingPaintEventIsReportedAfterThePaint) {
    // The scope collects message boxes instead of showing them; the exception's text reaches the
    // box with a full stop added.
    ApplicationScope application;
    probe_.failPaint = true;
    probe_.Invalidate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !application.boxes.empty(); }));
    EXPECT_EQ(application.boxes.front().text, "paint failed.");
    EXPECT_EQ(probe_.paints, 1); // not again at every paint event
}

// Counts the making of its window and writes down what is posted to it.
class WindowProbe : public WinControl {
public:
    explicit WindowProbe(Component* owner) : WinControl(owner) {}

    // Counting after the base call counts only windows actually made.
    void CreateWnd() override {
        WinControl::CreateWnd();
        ++windowsMade;
    }
    // Every message is recorded and answered with 0, without going to the base window procedure.
    intptr_t WndProc(uint32_t message, uintptr_t wParam, intptr_t) override {
        received.push_back({message, wParam});
        return 0;
    }

    int windowsMade = 0;
    std::vector<std::pair<uint32_t, uintptr_t>> received;
};

TEST(WindowedControl, ItsWindowIsMadeOnceBeforeItShowsAndTakesPostedMessages) {
    auto form = shownForm();
    WindowProbe probe(form.get());
    EXPECT_FALSE(probe.HandleAllocated());
    probe.SetParent(form.get());
    probe.SetBounds(0, 0, 10, 10);
    // The window is made when the control first shows, not when it is built or parented.
    QTest::qWait(0);
    EXPECT_TRUE(probe.HandleAllocated());
    const uint32_t handle = probe.Handle();
    // HandleNeeded with a window already made keeps the same handle and makes no second window.
    probe.HandleNeeded();
    EXPECT_EQ(probe.Handle(), handle);
    EXPECT_EQ(probe.windowsMade, 1);

    ApplicationScope application;
    ASSERT_TRUE(platform::postMessage(handle, platform::WM_USER + 1, 42, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // A posted message reaches the window procedure only while the message loop is pumped, so
        // each wait step pumps it.
        application->ProcessMessages();
        return !probe.received.empty();
    }));
    EXPECT_EQ(probe.received.front(), (std::pair<uint32_t, uintptr_t>{platform::WM_USER + 1, 42}));
}

// Keeps the size of a knob whatever it is given: the bounds pass through SetBounds.
class FixedSize : public GraphicBase {
public:
    using GraphicBase::GraphicBase;
    // The width and height passed in are ignored, so only the place changes.
    void SetBounds(int left, int top, int, int) override {
        GraphicBase::SetBounds(left, top, 64, 65);
    }
};

// Graphic controls on a windowed control that draws itself are drawn in its paint: the
// screen must still follow their pictures, places, visibility, masks and stacking.
class DrawnByParent : public ::testing::Test {
protected:
    DrawnByParent() : form_(shownForm()), panel_(form_.get()), label_(form_.get()) {
        panel_.SetParent(form_.get());
        panel_.SetBounds(0, 0, 200, 100);
        panel_.fill = clBlue;
        label_.SetParent(&panel_);
        label_.SetBounds(10, 10, 40, 20);
        QTest::qWait(0);
    }

    // What the form's backing store, the screen here, holds at a point of the panel.
    QRgb shownAt(int x, int y) {
        // Waiting one turn first lets pending invalidations paint before the screen is grabbed.
        QTest::qWait(0);
        return form_->windowHandle()->screen()->grabWindow(form_->winId()).toImage().pixel(x, y);
    }

    std::unique_ptr<Form> form_;
    WindowedProbe panel_;
    GraphicProbe label_;
};

TEST_F(DrawnByParent, TheScreenFollowsTheChildsPictureBoundsVisibilityAndMask) {
    // The label, 40 by 20 at 10,10, covers 15,15 with its default red; once it moves away, that
    // point shows the panel's blue.
    EXPECT_EQ(shownAt(15, 15), toQRgb(clRed));
    label_.fill = clLime;
    label_.Invalidate();
    EXPECT_EQ(shownAt(15, 15), toQRgb(clLime));

    label_.SetBounds(100, 50, 40, 20);
    EXPECT_EQ(shownAt(15, 15), toQRgb(clBlue));
    EXPECT_EQ(shownAt(105, 55), toQRgb(clLime));
    label_.Hide();
    EXPECT_EQ(shownAt(105, 55), toQRgb(clBlue));
    label_.Show();
    EXPECT_EQ(shownAt(105, 55), toQRgb(clLime));

    // A border shows only its frame: the panel shows through inside it.
    Border border(form_.get());
    border.SetParent(&panel_);
    // With width 2 at 10,10, the point 10,10 lies on the border's lime frame and 25,25 in its
    // masked-out middle, where the panel shows because the label has moved.
    border.SetBounds(10, 10, 30, 30);
    border.SetBorderWidth(2);
    EXPECT_EQ(shownAt(10, 10), toQRgb(clLime));
    EXPECT_EQ(shownAt(25, 25), toQRgb(clBlue));
}

TEST_F(DrawnByParent, AGraphicControlOverAWindowedSiblingStaysOverIt) {
    WindowedProbe windowed(form_.get());
    windowed.fill = clGreen;
    windowed.SetParent(&panel_);
    // At 85,35 the windowed control and the graphic sibling added after it overlap, and yellow
    // wins.
    windowed.SetBounds(60, 10, 40, 40);
    GraphicProbe over(form_.get());
    over.fill = clYellow;
    over.SetParent(&panel_);
    over.SetBounds(80, 30, 40, 20);
    EXPECT_EQ(shownAt(65, 15), toQRgb(clGreen));
    EXPECT_EQ(shownAt(85, 35), toQRgb(clYellow));
    // The label, below the windowed control in the stack, moves under it.
    label_.SetBounds(50, 5, 20, 20);
    EXPECT_EQ(shownAt(65, 15), toQRgb(clGreen));
    // At 50,5 and 20 by 20, the label overlaps the windowed control's left edge at 60: green shows
    // inside that edge and the label's red outside it.
    EXPECT_EQ(shownAt(55, 8), toQRgb(clRed));
}

TEST(ControlBounds, EveryChangeOfGeometryGoesThroughSetBounds) {
    Form form(nullptr);
    FixedSize knob(&form);
    knob.SetParent(&form);
    // SetWidth and SetLeft both go through the overridden SetBounds, so the width is held at 64
    // while the left moves to 7 and the top stays 0.
    knob.SetWidth(100);
    knob.SetLeft(7);
    EXPECT_EQ(knob.Width(), 64);
    EXPECT_EQ(knob.Height(), 65);
    EXPECT_EQ(knob.geometry(), QRect(7, 0, 64, 65));
    EXPECT_FALSE(knob.IsLoaded());
    knob.Loaded();
    EXPECT_TRUE(knob.IsLoaded());
}

TEST(ControlFlags, VisibleAndEnabledAreTheControlsOwnWhateverItsParent) {
    auto form = shownForm();
    GraphicProbe orphan(form.get());
    EXPECT_TRUE(orphan.Visible());
    EXPECT_FALSE(orphan.isVisible()); // no parent: never a window of its own

    WindowedProbe panel(form.get());
    GraphicProbe label(form.get());
    panel.SetParent(form.get());
    label.SetParent(&panel);
    EXPECT_TRUE(label.isVisible());
    panel.Hide();
    // Visible is the control's own flag; isVisible is Qt's, and it turns false when an ancestor is
    // hidden.
    EXPECT_TRUE(label.Visible());
    EXPECT_FALSE(label.isVisible());
    panel.Show();
    label.Hide();
    EXPECT_FALSE(label.Visible());
    EXPECT_FALSE(label.isVisible());

    // Disabling the parent leaves Enabled as set, but Qt's isEnabled turns false.
    panel.SetEnabled(false);
    EXPECT_TRUE(label.Enabled());
    EXPECT_FALSE(label.isEnabled());
}

class MouseOrder : public ::testing::Test {
protected:
    // log_ is declared first, so it outlives the probes that write to it while the fixture is torn
    // down.
    MouseOrder() : form_(shownForm()), panel_(form_.get(), &log_), label_(form_.get(), &log_) {
        panel_.SetName("panel");
        panel_.SetParent(form_.get());
        panel_.SetBounds(0, 0, 200, 100);
        label_.SetName("label");
        label_.SetParent(&panel_);
        label_.SetBounds(10, 10, 50, 20);
    }

    // A point five pixels into the label, in form coordinates, because the test events go to the
    // form's window.
    QPoint onLabel() const { return label_.mapTo(form_.get(), QPoint(5, 5)); }
    QWindow* window() { return form_->windowHandle(); }

    std::vector<std::string> log_;
    std::unique_ptr<Form> form_;
    WindowedProbe panel_;
    GraphicProbe label_;
};

TEST_F(MouseOrder, ADoubleClickComesInTheClassLibrarysOrder) {
    // A double click gives down, click and up, then OnDblClick before a second down that carries
    // the double flag; the click is logged before the up.
    QTest::mouseDClick(window(), Qt::LeftButton, {}, onLabel());
    EXPECT_EQ(log_,
              (std::vector<std::string>{"label down 0", "label click", "label up 0",
                                        "label dblclick", "label down 0 double", "label up 0"}));
}

TEST_F(MouseOrder, TheControlUnderThePointerTakesTheClickUnlessDisabled) {
    // A right click logs no click entry; once the label is disabled, the panel under it takes the
    // press.
    QTest::mouseClick(window(), Qt::RightButton, {}, onLabel());
    label_.SetEnabled(false);
    QTest::mouseClick(window(), Qt::RightButton, {}, onLabel());
    EXPECT_EQ(log_, (std::vector<std::string>{"label down 1", "label up 1", "panel down 1",
                                              "panel up 1"}));
}

TEST_F(MouseOrder, APressCapturesTheMouseUntilTheRelease) {
    // The capture is already set when OnMouseDown runs and ends at the release; without
    // csCaptureMouse no capture is taken.
    QTest::mousePress(window(), Qt::LeftButton, {}, onLabel());
    EXPECT_EQ(label_.capturedAtDown, &label_);
    EXPECT_TRUE(label_.MouseCapture());
    QTest::mouseRelease(window(), Qt::LeftButton, {}, onLabel());
    EXPECT_EQ(GetCaptureControl(), nullptr);

    label_.SetControlStyle(label_.ControlStyle() & ~csCaptureMouse);
    QTest::mousePress(window(), Qt::LeftButton, {}, onLabel());
    EXPECT_EQ(label_.capturedAtDown, nullptr);
    QTest::mouseRelease(window(), Qt::LeftButton, {}, onLabel());
}

TEST_F(MouseOrder, ACaptureTakesTheMouseFromAnywhereUntilReleased) {
    SetCaptureControl(&label_);
    EXPECT_EQ(GetCaptureControl(), &label_);
    EXPECT_EQ(QWidget::mouseGrabber(), &label_);
    // Under the capture, a click over the panel goes to the label, which logs only down and up
    // with the pointer off it.
    QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(150, 80)); // over the panel
    // Moving the capture to the panel takes it from the label, and releasing it also ends Qt's
    // mouse grab.
    SetCaptureControl(&panel_);
    EXPECT_FALSE(label_.MouseCapture());
    ReleaseCapture();
    EXPECT_EQ(GetCaptureControl(), nullptr);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(150, 80));
    EXPECT_EQ(log_, (std::vector<std::string>{"label down 0", "label up 0", "panel down 0",
                                              "panel click", "panel up 0"}));
}

TEST_F(MouseOrder, TheWindowedControlUnderAPointPassesOverGraphicControls) {
    WindowedProbe inner(form_.get());
    inner.SetParent(&panel_);
    inner.SetBounds(100, 10, 30, 30);
    // A point on the graphic label yields its windowed parent, a point on the form outside the
    // panel yields the form, and a point outside every window yields null.
    EXPECT_EQ(FindControlWindowAt(form_->mapToGlobal(onLabel())), &panel_);
    EXPECT_EQ(FindControlWindowAt(inner.mapToGlobal(QPoint(2, 2))), &inner);
    EXPECT_EQ(FindControlWindowAt(form_->mapToGlobal(QPoint(250, 150))), form_.get());
    EXPECT_EQ(FindControlWindowAt(form_->mapToGlobal(QPoint(-100, -100))), nullptr);
}

TEST_F(MouseOrder, TheFormHasTheWheelBeforeTheControlUnderThePointer) {
    ApplicationScope application; // its window filter hands the wheel to the form
    std::vector<std::string> wheel;
    bool formHandles = true;
    // When the form sets handled, the event stops there; otherwise it passes to the windowed
    // control under the pointer, which is the panel because the label is graphic.
    form_->OnMouseWheel = [&](Control*, ShiftState, int delta, QPoint at, bool& handled) {
        wheel.push_back("form " + std::to_string(delta));
        Control* under = FindControlWindowAt(at);
        wheel.push_back(under != nullptr ? under->Name().toStdString() : "none");
        handled = formHandles;
    };
    panel_.OnMouseWheel = [&](Control*, ShiftState, int delta, QPoint, bool& handled) {
        wheel.push_back("panel " + std::to_string(delta));
        handled = true;
    };
    // Each turn sends one wheel event straight to the form's window, with the given vertical
    // delta.
    const auto turn = [&](int delta) {
        const QPoint at = onLabel();
        QWheelEvent event(at, form_->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(window(), &event);
    };
    turn(120);
    formHandles = false;
    turn(-120);
    // The form consumes 120, and -120 reaches the panel; both times the form's handler finds the
    // panel under the point.
    EXPECT_EQ(wheel,
              (std::vector<std::string>{"form 120", "panel", "form -120", "panel", "panel -120"}));
}

TEST(ControlLooks, FontAndColourFollowTheParentUntilSetOnTheControl) {
    Form form(nullptr);
    WindowedProbe panel(&form);
    GraphicProbe label(&form);
    label.SetParent(&panel);
    // The colour follows the parent only with ParentColor set, while the font follows without any
    // setting.
    label.SetParentColor(true);
    Font bold = panel.Font();
    bold.Style = fsBold;
    panel.SetFont(bold);
    panel.SetColor(clBlack);
    EXPECT_EQ(label.Font(), bold);
    EXPECT_EQ(label.Color(), clBlack);

    Font own = bold;
    own.Name = "Digital Char 12x6";
    // Setting a font on the control clears ParentFont, so the parent's later reset does not reach
    // it.
    label.SetFont(own);
    EXPECT_FALSE(label.ParentFont());
    panel.SetFont(Font{});
    EXPECT_EQ(label.Font(), own);
}

TEST(ControlHint, ShowsItsShortPartOnlyWhileShowHintIsSet) {
    Form form(nullptr);
    GraphicProbe probe(&form);
    // The part of the hint before the bar becomes the tooltip, with its CR LF turned into LF, and
    // only once ShowHint is set.
    probe.SetHint("Tuning 10 Hz\r\nwith Shift 1 kHz|the tuning knob");
    EXPECT_EQ(probe.toolTip(), "");
    probe.SetShowHint(true);
    EXPECT_EQ(probe.toolTip(), "Tuning 10 Hz\nwith Shift 1 kHz");
}

TEST(Components, AnOwnerFreesWhatItOwnsWhereverItSits) {
    auto owner = std::make_unique<Form>(nullptr);
    Form elsewhere(nullptr);
    QPointer<GraphicProbe> owned = new GraphicProbe(owner.get());
    // Parented to another form, the probe is still freed with its owner, and the QPointer sees the
    // deletion.
    owned->SetParent(&elsewhere);
    auto* early = new GraphicProbe(owner.get());
    EXPECT_EQ(owner->ComponentCount(), 2);
    // Deleting an owned component early takes it off its owner's list, so the owner later frees
    // only what is left.
    delete early;
    EXPECT_EQ(owner->ComponentCount(), 1);
    EXPECT_EQ(owner->Components(0), owned.data());
    owner.reset();
    EXPECT_TRUE(owned.isNull());
}

} // namespace
} // namespace ui
