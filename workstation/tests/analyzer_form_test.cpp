/*
 * Drives the analyzer window through Qt mouse events and the fixture's fake timers, then checks
 * what it raised to the recording owner, how it lays out and paints its controls, and how its
 * popup menus and timed behaviour respond. The press, release and click helpers deliver input at a
 * control-local point. AnalyzerFormTest shows the window before each test and drops whatever
 * showing raised, so each test counts only its own commands. MenuChoice replaces the global popup
 * runner so a test can see a menu and pick a row, and shows scans a control's painted surface for
 * a colour.
 */
#include "workstation/tests/analyzer_fixture.h"

#include "display/bi_state.h"
#include "display/bi_text.h"
#include "display/enter_freq.h"
#include "display/j_spectrum.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/label.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/track_bar.h"

#include <QTest>

namespace workstation::test {
namespace {

// Mouse input through Qt, as the operator gives it.
void press(ui::Control& control, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {},
           QPoint at = QPoint(2, 2)) {
    // The point is local to the control; the default (2, 2) lies just inside its corner, so it
    // hits the control itself and not a neighbour.
    QTest::mousePress(&control, button, modifiers, at);
}
void release(ui::Control& control, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {},
             QPoint at = QPoint(2, 2)) {
    QTest::mouseRelease(&control, button, modifiers, at);
}
void click(ui::Control& control, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = {}, QPoint at = QPoint(2, 2)) {
    // Both halves are sent because some controls act on release, the keypad among them, and would
    // do nothing on a press alone.
    press(control, button, modifiers, at);
    release(control, button, modifiers, at);
}

class AnalyzerFormTest : public AnalyzerTest {
protected:
    // Showing and exposing the window first lets painted surfaces, activation and screen positions
    // be checked in every test.
    AnalyzerFormTest() {
        form->Show();
        (void)QTest::qWaitForWindowExposed(form.get());
        // Whatever the window raises while it is shown is dropped here, so the expectations below
        // see only the test's own input.
        owner.commands.clear();
    }
};

TEST_F(AnalyzerFormTest, CreationGivesTheDesignedWindow) {
    EXPECT_EQ(form->Caption(), QStringLiteral("Анализатор   РПУ"));
    // The caption shows the number one above the value set: 2 gives "№ 3".
    form->SetnRpu(2);
    EXPECT_EQ(form->Caption(), QStringLiteral("Анализатор   РПУ  № 3"));
    EXPECT_EQ(form->Left(), 100);
    EXPECT_EQ(form->Top(), 100);
    EXPECT_EQ(form->HalfWidth(), 201);
    EXPECT_EQ(form->Frequency(), 5000000);
    EXPECT_EQ(form->ClearSpectrDelay(), 90);
    EXPECT_TRUE(control<display::TBiState>("bsDecods").Visible());
    EXPECT_FALSE(control<display::TBiState>("bsK1").Visible());
    EXPECT_TRUE(control<display::TBiState>("bsPrint").Visible());
    EXPECT_EQ(control<display::TBiState>("bsPrint").Left(), 800);
    EXPECT_EQ(control<display::TBiState>("btxRetrainUp").Top(), 34 - 32);
    EXPECT_EQ(form->CRT().VCursor1().Value(), 100);
    EXPECT_EQ(form->CRT().VCursor2().Value(), 300);
}

// The window's table of clicks and their codes, in the numbers the channel answers.
TEST_F(AnalyzerFormTest, ClicksRaiseTheirCommands) {
    // Each row names a control, the numeric command code it must raise and the argument it must
    // carry.
    struct Case {
        const char* name;
        int32_t code;
        intptr_t argument;
    };
    const Case cases[] = {
        {"btxLog", 4, 0},
        {"btxAGC", 5, 0},
        {"btxHisto", 6, 0},
        {"bsStart", 7, 0},
        {"btxAM", 11, 0},
        {"btxCW", 11, 1},
        {"btxLSB", 11, 3},
        {"btxBand01", 13, 0},
        {"btxBand06", 13, 4},
        {"bsRecord", 25, 0},
        {"btxRetrainUp", 36, 1},
        {"btxRetrainDown", 36, 0},
        {"btxRetrainPause", 37, 0},
        {"btxAnt1", 19, 1},
        {"btxAKC", 28, 0},
        {"biReturningSize", 48, 0},
        {"bsToAnalysis", 50, 0},
        {"bsQueue", 51, 0},
        {"bsK1", 52, 0},
        {"bsK2", 53, 0},
        {"bsResetKC", 54, 0},
        {"biExtendedSpectr", 65, 0},
    };
    // Each name gets its own trace, so a failure reports which control broke.
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // Some show only in some states of the channel; here they are shown to be clicked.
        auto& target = control<ui::Control>(each.name);
        target.Show();
        // Clearing before each click lets the size check demand exactly one command per click.
        owner.commands.clear();
        click(target);
        // ASSERT stops the test here, so commands[0] below is never read from an empty list.
        ASSERT_EQ(owner.commands.size(), 1u);
        EXPECT_EQ(commandCode(owner.commands[0].code), each.code);
        EXPECT_EQ(owner.commands[0].argument, each.argument);
    }
}

TEST_F(AnalyzerFormTest, DoubleClickOnTheAntennaAndActivation) {
    auto& antenna = control<ui::Control>("btxAnt");
    antenna.Show();
    QTest::mouseDClick(&antenna, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::AntennaDoubleClick).size(), 1u);
    // The double-click brings up another form; it must become active before the analyzer is
    // activated again, otherwise reactivation would raise nothing.
    const auto other = ui::shownForm();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other.get()));
    // Only the command raised by activating the analyzer again is kept.
    owner.commands.clear();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(owner.codes(), (std::vector<ChannelCommand>{ChannelCommand::AnalyzerActivated}));
}

// Points are screen coordinates: form origin plus the control's offset plus the click point. With
// the form at (150, 120), a right-click at (3, 4) on the list gives X = 150 + list.Left() + 3.
TEST_F(AnalyzerFormTest, PointCommandsCarryScreenPoints) {
    form->SetLeft(150);
    form->SetTop(120);
    auto& decoder = control<ui::Control>("bsDecods");
    click(decoder);
    auto& list = control<ui::Control>("laIsScanList");
    click(list, Qt::RightButton, {}, QPoint(3, 4));
    // Shift changes the list's right-click from showing the list to reloading the lists; only the
    // code of that command is checked.
    click(list, Qt::RightButton, Qt::ShiftModifier, QPoint(3, 4));
    auto& panel = control<ui::Control>("paControl");
    click(panel, Qt::RightButton, {}, QPoint(660, 5));
    ASSERT_EQ(owner.codes(), (std::vector<ChannelCommand>{
                                 ChannelCommand::ShowDecodWindow, ChannelCommand::ShowScanList,
                                 ChannelCommand::ReloadScanLists, ChannelCommand::ShowSetForm}));
    // The decoder's point is its corner, not the clicked pixel (2, 2).
    EXPECT_EQ(owner.commands[0].point->X, 150 + decoder.Left());
    EXPECT_EQ(owner.commands[0].point->Y, 120 + decoder.Top());
    EXPECT_EQ(owner.commands[1].point->X, 150 + list.Left() + 3);
    EXPECT_EQ(owner.commands[1].point->Y, 120 + list.Top() + 4);
    // The panel's X is expected as 150 + 660, without a panel.Left() term.
    EXPECT_EQ(owner.commands[3].point->X, 150 + 660);
    EXPECT_EQ(owner.commands[3].point->Y, 120 + panel.Top() + 5);
}

TEST_F(AnalyzerFormTest, KeypadEntersOnReleaseAndCommits) {
    // Each key holds mode 1 while pressed and raises nothing on its own; the digits accumulate
    // until Enter.
    for (const char* name : {"bs1", "bs2", "bsComma", "bs5"}) {
        auto& key = control<display::TBiState>(name);
        press(key, Qt::LeftButton);
        EXPECT_EQ(key.Mode(), 1);
        release(key, Qt::LeftButton);
    }
    EXPECT_TRUE(owner.commands.empty());
    click(control<ui::Control>("bsEnter"));
    // The typed 1, 2, comma, 5 is committed as 12500.
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::FrequencyAndStart), (std::vector<intptr_t>{12500}));
    owner.commands.clear();
    // An Enter with no entry typed sends the current frequency, 5000000 from creation.
    click(control<ui::Control>("bsEnter"));
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::FrequencyAndStart),
              (std::vector<intptr_t>{5000000}));
}

// Whether any pixel of the control's picture has the colour.
bool shows(const ui::Control& control, ui::TColor color) {
    // Scans row by row and returns at the first exact match, so a single stray pixel of that
    // colour is enough.
    const QImage& shown = control.Surface();
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) == ui::toQRgb(color)) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(AnalyzerFormTest, TheAutocorrelationTitleIsYellowOnBlackAsItsFrame) {
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->SetIsHisto(true);
    const auto& title = control<display::TBiText>("btxAKF");
    // SetIsHisto(true) must make the title visible, otherwise its surface would not be checked.
    ASSERT_TRUE(title.Visible());
    EXPECT_TRUE(shows(title, ui::clYellow));
    // The corner pixel stands for the frame, the yellow found anywhere else for the text.
    EXPECT_EQ(title.Surface().pixel(0, 0), ui::toQRgb(ui::clBlack));
}

// The tuned frequency: blue digits on yellow. While an entry is typed its background blinks
// black and aqua, digits still blue; an entry committed or abandoned leaves it yellow again.
TEST_F(AnalyzerFormTest, TheTunedFrequencyIsBlueOnYellowAndAnEntryBlinksItsBackground) {
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->SetFrequency(7000000);
    auto& readout = control<display::TBiText>("btxFreq");
    // Pixel (1, 1) is taken as background, just inside the edge where digits are not drawn.
    const auto background = [&] { return readout.Surface().pixel(1, 1); };
    const auto hasBlueDigits = [&] { return shows(readout, ui::clBlue); };
    EXPECT_EQ(background(), ui::toQRgb(ui::clYellow));
    EXPECT_TRUE(hasBlueDigits());

    click(control<ui::Control>("bs7"));
    std::vector<QRgb> phases;
    for (int beat = 0; beat < 3; ++beat) {
        // Each advance of one blink period flips the background; the first beat after a digit is
        // black, then aqua, then black.
        timers.timers.advance(display::TEnterFreq::kBlinkMs);
        phases.push_back(background());
        EXPECT_TRUE(hasBlueDigits()) << "beat " << beat;
    }
    EXPECT_EQ(phases, (std::vector<QRgb>{ui::toQRgb(ui::clBlack), ui::toQRgb(ui::clAqua),
                                         ui::toQRgb(ui::clBlack)}));
    // Committing with Enter stops the blink and restores yellow.
    click(control<ui::Control>("bsEnter"));
    EXPECT_EQ(background(), ui::toQRgb(ui::clYellow));

    click(control<ui::Control>("bs7"));
    timers.timers.advance(display::TEnterFreq::kBlinkMs);
    EXPECT_NE(background(), ui::toQRgb(ui::clYellow));
    // Left idle for kIdleTicksToAbandon idle ticks, the entry is abandoned and the background
    // returns to yellow.
    timers.timers.advance(display::TEnterFreq::kIdleTickMs *
                          display::TEnterFreq::kIdleTicksToAbandon);
    EXPECT_EQ(background(), ui::toQRgb(ui::clYellow)) << "abandoned";
}

TEST_F(AnalyzerFormTest, TrackBarsRaiseOnlyRealChanges) {
    auto& attenuation = control<ui::TrackBar>("tbAttHF");
    // Moving the bar directly to 3 raises no AttHF, and the repeated SetAttHF(9) adds nothing, so
    // exactly one 9 is recorded.
    attenuation.SetPosition(3);
    form->SetAttHF(9);
    form->SetAttHF(9);
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::AttHF), (std::vector<intptr_t>{9}));
    // -1237 is sent as -1230, a multiple of 10 taken toward zero.
    control<ui::TrackBar>("tbBeatTone").SetPosition(-1237);
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::BeatTone), (std::vector<intptr_t>{-1230}));
    // With AGC on, the IF bar raises no AttIF; after AGC is turned off, a move to 51 does.
    form->SetIsAGC(true);
    control<ui::TrackBar>("tbAmpIF").SetPosition(50);
    EXPECT_TRUE(owner.argumentsOf(ChannelCommand::AttIF).empty());
    form->SetIsAGC(false);
    control<ui::TrackBar>("tbAmpIF").SetPosition(51);
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::AttIF), (std::vector<intptr_t>{51}));
    control<ui::TrackBar>("tbAmpLF").SetPosition(12);
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::AmplLF), (std::vector<intptr_t>{12}));
}

TEST_F(AnalyzerFormTest, AveragingListHidesThreeSecondsAfterUse) {
    auto& list = control<ui::ComboBox>("cbSpectrAverage");
    // A left press shows the list and starts a 3000 ms hide countdown.
    press(control<ui::Control>("btxSpectrAverage"), Qt::LeftButton);
    EXPECT_TRUE(list.Visible());
    timers.timers.advance(2999);
    EXPECT_TRUE(list.Visible());
    // Choosing item 3 sets averaging to 16; the close-up restarts the countdown, so 2999 ms later
    // the list is still shown and one more millisecond hides it.
    list.SetItemIndex(3);
    list.OnCloseUp(&list);
    EXPECT_EQ(form->SpectrCountAverage(), 16);
    timers.timers.advance(2999);
    EXPECT_TRUE(list.Visible());
    timers.timers.advance(1);
    EXPECT_FALSE(list.Visible());
    // A right press on the button turns averaging on.
    press(control<ui::Control>("btxSpectrAverage"), Qt::RightButton);
    EXPECT_TRUE(form->IsSpectrAverage());
}

// Menus chosen as the operator would: the runner sees what pops up and picks a row.
class MenuChoice {
public:
    MenuChoice() {
        // The runner is global, so every menu popped while this object lives reports here.
        ui::setPopupRunner([this](ui::PopupMenu& menu, QPoint at) -> ui::MenuItem* {
            point = at;
            captions.clear();
            for (int i = 0; i < menu.Count(); ++i) {
                captions.push_back(menu.Items(i).Caption());
            }
            // Reads item 0, so every menu reaching this runner needs at least one item.
            sortEnabled = menu.Items(0).Enabled();
            // Row -1 chooses nothing, as if the menu were dismissed.
            return row < 0 ? nullptr : &menu.Items(row);
        });
    }
    // Restoring the empty runner keeps a later test from running into this object after it is
    // destroyed.
    ~MenuChoice() { ui::setPopupRunner({}); }
    MenuChoice(const MenuChoice&) = delete;
    MenuChoice& operator=(const MenuChoice&) = delete;

    int row = -1;
    QPoint point;
    std::vector<QString> captions;
    bool sortEnabled = false;
};

TEST_F(AnalyzerFormTest, LastFrequenciesKeepTenDistinctNewestFirst) {
    MenuChoice choice;
    auto& readout = control<ui::Control>("btxFreq");
    click(readout, Qt::RightButton);
    // With no frequencies stored yet, the sort row is disabled.
    EXPECT_FALSE(choice.sortEnabled);
    form->SetFrequency(7000050);
    // A frequency is stored when a session starts: 7000050 is kept, while 7000099, set during that
    // session, is not stored when the session ends.
    form->SetIsSession(true);
    form->SetFrequency(7000099);
    form->SetIsSession(false);
    EXPECT_EQ(form->LastFreqs(), (std::vector<int>{7000050}));
    // Ten more starts push out 7000050; the list holds ten, newest first, from 7010000 down to
    // 7001000.
    for (int i = 1; i <= 10; ++i) {
        form->SetFrequency(7000000 + i * 1000);
        form->SetIsSession(true);
    }
    ASSERT_EQ(form->LastFreqs().size(), 10u);
    EXPECT_EQ(form->LastFreqs().front(), 7010000);
    EXPECT_EQ(form->LastFreqs().back(), 7001000);
    // Captions are read before the choice takes effect, so captions[2], the first frequency row,
    // still shows 7010000 while the sort reorders the list ascending.
    choice.row = 0; // "Сортировать"
    click(readout, Qt::RightButton, {}, QPoint(5, 6));
    EXPECT_TRUE(choice.sortEnabled);
    EXPECT_EQ(choice.point,
              QPoint(form->Left() + readout.Left() + 5, form->Top() + readout.Top() + 6));
    EXPECT_EQ(choice.captions[2], QStringLiteral("  7 010.0 кГц"));
    EXPECT_EQ(form->LastFreqs().front(), 7001000);
    owner.commands.clear();
    // Choosing row 2 after the sort tunes to its frequency, 7001000, and raises FrequencyAndStart
    // with it.
    choice.row = 2;
    click(readout, Qt::RightButton);
    EXPECT_EQ(choice.captions[2], QStringLiteral("  7 001.0 кГц"));
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::FrequencyAndStart),
              (std::vector<intptr_t>{7001000}));
}

TEST_F(AnalyzerFormTest, ARowWithoutAnEntryOrOutOfTheBandRaisesNothing) {
    MenuChoice choice;
    // Only 500000 is stored; row 2 holds it but it lies outside the band, and row 3 has no entry,
    // so neither choice raises a command.
    form->SetFrequency(500000);
    form->SetIsSession(true);
    choice.row = 2;
    click(control<ui::Control>("btxFreq"), Qt::RightButton);
    choice.row = 3;
    click(control<ui::Control>("btxFreq"), Qt::RightButton);
    EXPECT_TRUE(owner.argumentsOf(ChannelCommand::FrequencyAndStart).empty());
}

TEST_F(AnalyzerFormTest, AntennaMenuRaisesTheChosenAntenna) {
    MenuChoice choice;
    form->SetClientAK_Enabled(true);
    // Setting antenna 4 checks item 4 and unchecks the others.
    form->SetClientAK_Antenna(4);
    EXPECT_TRUE(form->AntennaMenu().Items(4).Checked());
    EXPECT_FALSE(form->AntennaMenu().Items(0).Checked());
    // Row 7 is raised as argument 7 and the button caption becomes "Антенна 5".
    choice.row = 7;
    click(control<ui::Control>("btxAnt"), Qt::RightButton);
    EXPECT_EQ(owner.argumentsOf(ChannelCommand::Antenna), (std::vector<intptr_t>{7}));
    EXPECT_EQ(control<display::TBiText>("btxAnt").Text(), QStringLiteral("Антенна 5"));
}

TEST_F(AnalyzerFormTest, IndicatorsRaiseTheirCommands) {
    click(control<ui::Control>("biIsScanList"));
    click(control<ui::Control>("biIsScanRange"));
    press(control<ui::Control>("biScanByTimer"), Qt::RightButton);
    press(control<ui::Control>("shAutoRecord"), Qt::RightButton);
    press(control<ui::Control>("btxExtendedSpectr"), Qt::RightButton);
    EXPECT_EQ(owner.codes(), (std::vector<ChannelCommand>{ChannelCommand::ToggleScanList,
                                                          ChannelCommand::ToggleScanRange,
                                                          ChannelCommand::ToggleScanByTimer,
                                                          ChannelCommand::ToggleAutoRecord,
                                                          ChannelCommand::ExtendedSpectrClick}));
    // The beat tone's display steps by 10 Hz and stops at the ends.
    for (const auto& [tone, button, sent] :
         {std::tuple{2995, Qt::RightButton, 3000}, std::tuple{-2995, Qt::LeftButton, -3000},
          std::tuple{100, Qt::RightButton, 110}}) {
        // A right press steps the tone up by 10 and a left press down by 10, clamped at ±3000:
        // 2995 goes to 3000, 100 to 110.
        form->SetBeatTone(tone);
        owner.commands.clear();
        press(control<ui::Control>("vnBeatTone"), button);
        EXPECT_EQ(owner.argumentsOf(ChannelCommand::BeatTone), (std::vector<intptr_t>{sent}));
    }
}

TEST_F(AnalyzerFormTest, CloseHidesAndTellsTheChannel) {
    // Closing hides the window and raises only Close, while VisibleEx stays true.
    form->Close();
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(owner.codes(), (std::vector<ChannelCommand>{ChannelCommand::Close}));
    EXPECT_TRUE(form->VisibleEx());
}

TEST_F(AnalyzerFormTest, TimerThreeClearsTheMaxHoldAfterARetune) {
    auto& screen = form->CRT();
    display::TMemBuffer frame{};
    // A constant frame of 150 fills the max-hold buffer with nonzero values.
    frame.fill(150);
    screen.SetBuffer(&frame);
    const auto held = [&screen] {
        const display::TMemBuffer& maxima = *screen.PMaxBuffer();
        // Only the first PointCount values take part; the rest of the buffer is ignored.
        return std::any_of(maxima.begin(), maxima.begin() + screen.PointCount(),
                           [](int16_t value) { return value != 0; });
    };
    ASSERT_TRUE(held());
    // A retune starts the 90 ms clear delay from creation: after 89 ms the maxima are kept, at 90
    // they are zero.
    form->SetFrequency(6000000);
    timers.timers.advance(89);
    EXPECT_TRUE(held());
    timers.timers.advance(1);
    EXPECT_FALSE(held());
    // The timer is one-shot and is not left set after clearing.
    EXPECT_FALSE(timers.timers.isSet(*form, TAnalyzerForm::kClearMaxTimer));
}

} // namespace
} // namespace workstation::test
