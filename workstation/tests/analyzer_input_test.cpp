/*
 * Drives the analyzer window through the paths the application uses and checks the channel
 * commands the fixture's owner records, along with the window's own state. Key messages go into
 * its MessageHandler hook, mouse events go straight to a control, and wheel events go to
 * wheelFromWindow. The test class wraps those paths. type and shifted press and then release a
 * key. pressAt, moveTo and releaseAt build mouse events in a control's own coordinates. wheelOver
 * aims a notch at a control's centre. Setup and earlier steps also record commands, so tests clear
 * owner.commands before the step they check.
 */
#include "workstation/tests/analyzer_fixture.h"

#include "display/bi_text.h"
#include "display/enter_freq.h"
#include "display/j_spectrum.h"
#include "display/sm_image.h"
#include "display/val_cod.h"
#include "platform/ui/label.h"
#include "platform/ui/track_bar.h"

#include <QTest>
#include <QWheelEvent>

namespace workstation::test {
namespace {

class AnalyzerInputTest : public AnalyzerTest {
protected:
    // A key as the application's hook hands it over; answers whether it was handled.
    bool key(uint32_t message, uint32_t code) {
        // Only the message kind and the key code are filled in; the other two fields stay zero.
        platform::Message sent{0, message, code, 0};
        // Starts false, so the result reports only what MessageHandler writes back through the
        // reference.
        bool handled = false;
        form->MessageHandler(sent, handled);
        return handled;
    }
    bool down(uint32_t code) { return key(ui::WM_KEYDOWN, code); }
    bool up(uint32_t code) { return key(ui::WM_KEYUP, code); }
    // A full press and release; the answer is the press's, and the release's answer is dropped.
    bool type(uint32_t code) {
        const bool handled = down(code);
        up(code);
        return handled;
    }
    bool shifted(uint32_t code) {
        // Shift is held for the press only and cleared before the release, so the window sees an
        // unshifted release, which ShiftedDigitReleasedEntersNothing relies on.
        keyState.keys.setModifiers(Qt::ShiftModifier);
        const bool handled = down(code);
        keyState.keys.setModifiers({});
        up(code);
        return handled;
    }
    void mouse(QEvent::Type type, ui::Control& target, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers, QPoint at) {
        const QPointF local(at);
        // On a press the button is also in the held set, and on a release none is held, matching
        // what Qt reports after the change; the global point comes from the target's own mapping,
        // so it agrees with the local one.
        QMouseEvent event(type, local, target.mapToGlobal(local), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton
                                                             : Qt::MouseButtons(button),
                          modifiers);
        QApplication::sendEvent(&target, &event);
    }
    void pressAt(ui::Control& target, Qt::MouseButton button, QPoint at,
                 Qt::KeyboardModifiers modifiers = {}) {
        mouse(QEvent::MouseButtonPress, target, button, modifiers, at);
    }
    void releaseAt(ui::Control& target, Qt::MouseButton button, QPoint at) {
        mouse(QEvent::MouseButtonRelease, target, button, {}, at);
    }
    void moveTo(ui::Control& target, Qt::MouseButton held, QPoint at) {
        const QPointF local(at);
        // A move changes no button, so it carries NoButton and reports the held button only in the
        // buttons set; moveTo with NoButton is a plain hover.
        QMouseEvent event(QEvent::MouseMove, local, target.mapToGlobal(local), Qt::NoButton, held,
                          {});
        QApplication::sendEvent(&target, &event);
    }
    // A wheel notch over a control of the window, as the window filter hands it on.
    bool wheelOver(ui::Control& target, int delta, Qt::KeyboardModifiers modifiers = {}) {
        // Only the global position is given (the local one stays at the origin), so the control
        // that steps is the one under this central point.
        const QPoint global = target.mapToGlobal(QPoint(target.width() / 2, target.height() / 2));
        // delta is the vertical angle delta: 120 is one notch up and -120 one down in the tests
        // below; the pixel delta stays empty.
        QWheelEvent event(QPointF(), QPointF(global), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        // Returns whether the window consumed the notch; false lets it go on.
        return form->wheelFromWindow(event);
    }
    void show() {
        form->Show();
        form->activateWindow();
        (void)QTest::qWaitForWindowExposed(form.get());
        // Commands sent while showing are dropped, so a test sees only its own.
        owner.commands.clear();
    }
};

TEST_F(AnalyzerInputTest, TypedDigitsEnterOnReleaseAndEnterIsPassedOn) {
    // Each row types one, two, a decimal separator and five, so all three separators must give the
    // same 12.5 entry.
    const std::vector<std::vector<uint32_t>> ways = {
        {'1', '2', 190, '5'}, // main row and full stop
        {97, 98, 110, 101},   // numeric keypad
        {'1', '2', 188, '5'}, // comma
    };
    for (const auto& keys : ways) {
        owner.commands.clear();
        for (uint32_t code : keys) {
            EXPECT_TRUE(down(code));
            // A digit is handled on its press but sends nothing yet.
            EXPECT_TRUE(owner.commands.empty());
            up(code);
        }
        // Enter returns false on press and on release, so the focused control gets it too, while
        // the typed entry goes out as one command.
        EXPECT_FALSE(down(ui::VK_RETURN));
        EXPECT_FALSE(up(ui::VK_RETURN));
        // 12.5 becomes 12500: the typed number is read in thousands of the argument's unit.
        EXPECT_EQ(owner.argumentsOf(ChannelCommand::FrequencyAndStart),
                  (std::vector<intptr_t>{12500}));
    }
    owner.commands.clear();
    // With nothing typed, Enter still sends FrequencyAndStart, here with 5000000 rather than a
    // typed value.
    type(ui::VK_RETURN);
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::FrequencyAndStart),
              (std::vector<intptr_t>{5000000}));
}

TEST_F(AnalyzerInputTest, HeldKeysActAsOnTheDesktop) {
    // A held digit presses its button again without effect: one digit at the release.
    down('5');
    down('5');
    down('5');
    up('5');
    type(ui::VK_RETURN);
    // The single digit 5, scaled as in the test above, is 5000.
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::FrequencyAndStart), (std::vector<intptr_t>{5000}));
    // A held Backspace deletes once per repeat.
    for (uint32_t code : {'1', '2', '3'}) {
        type(code);
    }
    // From 123, two Backspace presses leave 1, which Enter sends as 1000; the release deletes
    // nothing more.
    down(ui::VK_BACK);
    down(ui::VK_BACK);
    up(ui::VK_BACK);
    // Cleared because the 5000 entry from above is still in the list.
    owner.commands.clear();
    type(ui::VK_RETURN);
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::FrequencyAndStart), (std::vector<intptr_t>{1000}));
}

TEST_F(AnalyzerInputTest, ShiftedDigitReleasedEntersNothing) {
    // Shift with a digit is a command key: it is handled and sends SubBand 0, and the unshifted
    // release enters no digit, so Enter sends 5000000 as it does for an empty entry.
    EXPECT_TRUE(shifted('1'));
    type(ui::VK_RETURN);
    ASSERT_EQ(owner.codes(), (std::vector<ChannelCommand>{ChannelCommand::SubBand,
                                                          ChannelCommand::FrequencyAndStart}));
    EXPECT_EQ(owner.commands[0].argument, 0);
    EXPECT_EQ(owner.commands[1].argument, 5000000);
}

// The window's table of keys and their codes, in the numbers the channel answers.
TEST_F(AnalyzerInputTest, ShiftCommandsAndKeysWithoutShift) {
    struct Case {
        uint32_t code;
        bool shift;
        int32_t command;
        intptr_t argument;
    };
    // Commands are compared as raw numbers through commandCode; P and the vertical arrows work
    // without Shift.
    const Case cases[] = {{'7', true, 11, 0},        {'8', true, 11, 1},
                          {'9', true, 11, 2},        {'0', true, 11, 3},
                          {'F', true, 5, 0},         {'L', true, 4, 0},
                          {'A', true, 19, 1},        {'P', false, 21, 0},
                          {ui::VK_UP, false, 36, 1}, {ui::VK_DOWN, false, 36, 0}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.code);
        owner.commands.clear();
        EXPECT_TRUE(each.shift ? shifted(each.code) : type(each.code));
        // Each key must give exactly one command.
        ASSERT_EQ(owner.commands.size(), 1u);
        EXPECT_EQ(commandCode(owner.commands[0].code), each.command);
        EXPECT_EQ(owner.commands[0].argument, each.argument);
    }
    owner.commands.clear();
    // From sub-band 2, Shift with 5 asks for sub-band 4, and the window keeps 2 as the previous
    // one.
    form->SetSubBand(2);
    EXPECT_TRUE(shifted('5'));
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::SubBand), (std::vector<intptr_t>{4}));
    EXPECT_EQ(form->SubBandOld(), 2);
    // An unshifted letter outside the table and shifted codes without an entry are not handled and
    // go on.
    EXPECT_FALSE(type('Q'));
    EXPECT_FALSE(shifted('6'));
    EXPECT_FALSE(shifted(100));
}

TEST_F(AnalyzerInputTest, ShiftAStepsThroughTheAntennasAndWraps) {
    // From 10, each Shift+A goes up one antenna and wraps after 11 to 0, giving 11, 0, 1.
    form->SetClientAK_Antenna(10);
    for (int press = 0; press < 3; ++press)
        EXPECT_TRUE(shifted('A'));
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::Antenna), (std::vector<intptr_t>{11, 0, 1}));
    EXPECT_EQ(form->ClientAK_Antenna(), 1);
}

TEST_F(AnalyzerInputTest, ShiftTogglesOfTheDisplay) {
    auto& screen = form->CRT();
    const display::TCRTScreenKind order[] = {display::skSpectrum, display::skWaterFall,
                                             display::skScroll, display::skWave};
    // The first press gives skSpectrum, and each later press gives the next kind in the array.
    for (display::TCRTScreenKind kind : order) {
        shifted('S');
        EXPECT_EQ(screen.Kind(), kind);
    }
    // Shift+C alternates the pen between two colours.
    shifted('C');
    EXPECT_EQ(screen.PenColor(), ui::clSkyBlue);
    shifted('C');
    EXPECT_EQ(screen.PenColor(), ui::clLime);
    // Shift+M inverts maximum hold from whatever state it was in.
    const bool held = form->IsMaxSpectr();
    shifted('M');
    EXPECT_NE(form->IsMaxSpectr(), held);
    owner.commands.clear();
    // Shift+E switches averaging on and reports it as IsSpectrAverage 1.
    shifted('E');
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::IsSpectrAverage), (std::vector<intptr_t>{1}));
}

TEST_F(AnalyzerInputTest, ArrowsTurnTheKnobUntilReleaseOrDeactivation) {
    show();
    auto& knob = control<display::TValCod>("ValCod1");
    // A second press of the held arrow keeps the knob running but sends no second FreqDelta: only
    // one 10 is recorded.
    down(ui::VK_RIGHT);
    down(ui::VK_RIGHT);
    EXPECT_TRUE(knob.Running());
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::FreqDelta), (std::vector<intptr_t>{10}));
    up(ui::VK_RIGHT);
    EXPECT_FALSE(knob.Running());
    down(ui::VK_LEFT);
    EXPECT_TRUE(knob.Running());
    // Another window takes the keyboard: the release would never come here.
    const auto other = ui::shownForm();
    // The knob stops from the deactivation alone; no release is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(other.get()));
    EXPECT_FALSE(knob.Running());
}

// A release is handled for the keypad's keys and for both arrows, which stop the knob;
// Enter and every other key go on to the control with the focus.
TEST_F(AnalyzerInputTest, ReleasesOfTheArrowsStopTheKnobAndOtherKeysArePassedOn) {
    show();
    auto& knob = control<display::TValCod>("ValCod1");
    for (const uint32_t arrow : {ui::VK_LEFT, ui::VK_RIGHT}) {
        // Each arrow is checked on its own: the press starts the knob, and the release is handled
        // and stops it.
        down(arrow);
        ASSERT_TRUE(knob.Running()) << arrow;
        EXPECT_TRUE(up(arrow)) << arrow;
        EXPECT_FALSE(knob.Running()) << arrow;
    }
    const std::pair<uint32_t, bool> releases[] = {
        {'7', true},          {103, true},        {110, true}, {ui::VK_RETURN, false},
        {ui::VK_BACK, false}, {ui::VK_UP, false}, {'Q', false}};
    for (const auto& [code, handled] : releases) {
        EXPECT_EQ(up(code), handled) << code;
    }
}

TEST_F(AnalyzerInputTest, MarkersNeverCrossAndCtrlGivesTheBand) {
    likeTheChannel();
    auto& screen = form->CRT();
    screen.VCursor1().SetValue(200);
    screen.VCursor2().SetValue(600);
    // With marker 1 at 200 and marker 2 at 600, a left click at 700 moves marker 1 but stops it at
    // marker 2's 600.
    pressAt(screen, Qt::LeftButton, QPoint(700, 50));
    releaseAt(screen, Qt::LeftButton, QPoint(700, 50));
    EXPECT_EQ(screen.VCursor1().Value(), 600);
    screen.VCursor1().SetValue(200);
    // A right press at 100 and a drag to 150 stop marker 2 at marker 1's 200, coming from the left
    // side.
    pressAt(screen, Qt::RightButton, QPoint(100, 50));
    moveTo(screen, Qt::RightButton, QPoint(150, 50));
    releaseAt(screen, Qt::RightButton, QPoint(150, 50));
    EXPECT_EQ(screen.VCursor2().Value(), 200);
    // Every marker report here comes as the same three commands in this order.
    EXPECT_EQ(
        owner.codes(),
        (std::vector<ChannelCommand>{
            ChannelCommand::ACFTau, ChannelCommand::BandByMarkers, ChannelCommand::CursorsPos,
            ChannelCommand::ACFTau, ChannelCommand::BandByMarkers, ChannelCommand::CursorsPos,
            ChannelCommand::ACFTau, ChannelCommand::BandByMarkers, ChannelCommand::CursorsPos}));
    owner.commands.clear();
    screen.VCursor2().SetValue(600);
    // Ctrl with a left press sends the band between the markers at 200 and 600 as
    // BandRpuByMarkers, here 2154.
    pressAt(screen, Qt::LeftButton, QPoint(300, 50), Qt::ControlModifier);
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::BandRpuByMarkers), (std::vector<intptr_t>{2154}));
}

TEST_F(AnalyzerInputTest, EachMarkerFollowsTheDragUntilReleaseOrLeave) {
    likeTheChannel();
    auto& screen = form->CRT();
    screen.VCursor1().SetValue(200);
    screen.VCursor2().SetValue(600);
    // The left press takes marker 1, and each move while the button is held carries it, so it ends
    // at 120.
    pressAt(screen, Qt::LeftButton, QPoint(150, 50));
    moveTo(screen, Qt::LeftButton, QPoint(120, 50));
    EXPECT_EQ(screen.VCursor1().Value(), 120);
    releaseAt(screen, Qt::LeftButton, QPoint(120, 50));
    // After the release, a hover moves nothing.
    moveTo(screen, Qt::NoButton, QPoint(300, 50));
    EXPECT_EQ(screen.VCursor1().Value(), 120);
    pressAt(screen, Qt::RightButton, QPoint(650, 50));
    moveTo(screen, Qt::RightButton, QPoint(700, 50));
    EXPECT_EQ(screen.VCursor2().Value(), 700);
    // Leaving the screen ends the drag, so a later move that still reports the button held leaves
    // marker 2 at 700.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&screen, &leave);
    moveTo(screen, Qt::RightButton, QPoint(500, 50));
    EXPECT_EQ(screen.VCursor2().Value(), 700);
    // The caption agrees with 700 - 400 = 300 pixels right of the centre at 10.771484 Hz a pixel,
    // the wide table's first value for receiver type 0: 5 000 000 + 3 231.
    EXPECT_EQ(control<ui::Label>("vlaMark2").Caption(), QStringLiteral("F2= 5 003.231"));
}

TEST_F(AnalyzerInputTest, ShiftPlacesLevelMarkersAndTheThreshold) {
    likeTheChannel();
    form->SetAmpIF(71);
    auto& screen = form->CRT();
    // 320 pixels above the bottom at 4 per dB is 80 dB; less the normalising 66.
    pressAt(screen, Qt::LeftButton, QPoint(10, 100), Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(form->CRT_LevelMarker_dB(), 14.0f);
    // Shift+Ctrl at the same point sets the base marker to the same 14 dB.
    pressAt(screen, Qt::LeftButton, QPoint(10, 100), Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FLOAT_EQ(form->CRT_LevelMarkerBase_dB(), 14.0f);
    // Shift+Alt+Ctrl sets the threshold to the 320 rows above the bottom, and the screen holds
    // twice that.
    pressAt(screen, Qt::LeftButton, QPoint(10, 100),
            Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(form->CRT_Porog(), 320);
    EXPECT_EQ(screen.Porog(), 640);
}

TEST_F(AnalyzerInputTest, DraggingTheScaleTunesUnlessPressedWhileRecording) {
    likeTheChannel();
    auto& scale = control<display::TSmImage>("imgHorz");
    // Dragging from 100 to 90, 10 pixels left, raises the frequency by 108 to 5000108; moving on
    // to 110, a net 10 pixels right of the start, lowers it to 4999892.
    pressAt(scale, Qt::LeftButton, QPoint(100, 5));
    moveTo(scale, Qt::LeftButton, QPoint(90, 5));
    // A recording that starts during the drag does not stop it.
    form->SetIsRecord(true);
    moveTo(scale, Qt::LeftButton, QPoint(110, 5));
    releaseAt(scale, Qt::LeftButton, QPoint(110, 5));
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::Frequency),
              (std::vector<intptr_t>{5000108, 4999892}));
    owner.commands.clear();
    // A press made while recording starts no drag, so the move sends nothing.
    pressAt(scale, Qt::LeftButton, QPoint(100, 5));
    moveTo(scale, Qt::LeftButton, QPoint(90, 5));
    EXPECT_TRUE(owner.commands.empty());
}

TEST_F(AnalyzerInputTest, WheelStepsTheControlUnderThePointer) {
    likeTheChannel();
    // Wholly on the offscreen platform's small screen, where the pointer can be.
    form->SetLeft(0);
    form->SetTop(0);
    show();
    auto& gain = control<ui::TrackBar>("tbAmpIF");
    // One notch up over the gain bar sends AttIF 101, and one notch down over the spectrum panel
    // sends 100: the panel steps the same gain.
    EXPECT_TRUE(wheelOver(gain, 120));
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::AttIF), (std::vector<intptr_t>{101}));
    EXPECT_TRUE(wheelOver(control<ui::Control>("paSpectr"), -120));
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::AttIF), (std::vector<intptr_t>{101, 100}));
    // Under AGC the notch is still consumed but sends no AttIF.
    form->SetIsAGC(true);
    EXPECT_TRUE(wheelOver(gain, 120));
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::AttIF).size(), 2u);
    // Over the knob, a notch sends one FreqDelta of 10.
    EXPECT_TRUE(wheelOver(control<ui::Control>("ValCod1"), 120));
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::FreqDelta), (std::vector<intptr_t>{10}));
    form->SetRegimDemod(1);
    // In demodulation mode 1 the beat-tone bar takes the notch, and with Shift it sends BeatTone
    // 100.
    EXPECT_TRUE(wheelOver(control<ui::Control>("tbBeatTone"), 120, Qt::ShiftModifier));
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::BeatTone), (std::vector<intptr_t>{100}));
    // The entry box takes no wheel, so the notch goes on.
    EXPECT_FALSE(wheelOver(control<ui::Control>("gbEnterBox"), 120));
}

TEST_F(AnalyzerInputTest, WheelStepsTheOtherBarsByOne) {
    // The autocorrelation's bars show with its view only, and the normal layout keeps
    // them on the offscreen platform's small screen.
    form->SetIsHisto(true);
    form->SetLeft(0);
    form->SetTop(0);
    show();
    const std::pair<const char*, int> bars[] = {
        {"tbAttHF", 5}, {"tbContrast", 30}, {"tbAverageAKF", 30}, {"tbAmpLF", 30}};
    for (const auto& [name, start] : bars) {
        auto& bar = control<ui::TrackBar>(name);
        bar.SetPosition(start);
        // Up, then down, then a zero notch: the bar returns to its start in between, so each check
        // sees a one-step change.
        EXPECT_TRUE(wheelOver(bar, 120)) << name;
        EXPECT_EQ(bar.Position(), start + 1) << name;
        EXPECT_TRUE(wheelOver(bar, -120)) << name;
        EXPECT_EQ(bar.Position(), start) << name;
        // A notch without a vertical part (a tilted wheel) counts as up.
        EXPECT_TRUE(wheelOver(bar, 0)) << name;
        EXPECT_EQ(bar.Position(), start + 1) << name;
    }
}

} // namespace
} // namespace workstation::test
