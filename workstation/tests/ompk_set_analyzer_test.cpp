/*
 * Drives the receiver settings panel TSetForm through its named controls and checks what it
 * reports to a recording owner. The fixture builds and shows the form, then attaches a
 * RecordingOwner so the commands the panel raises land where calls(owner) reads them. The cases
 * click lamps, choose combo items, move bars and step a spin edit, then compare the recorded codes
 * and arguments in order. They also check that setters only change what is shown, and scan the
 * rendered pixels to confirm that the AGC threshold scale lines up with its ticks.
 */
#include "workstation/windows/ompk_set_analyzer.h"

#include "workstation/tests/channel_windows_fixture.h"

#include "display/sm_image.h"
#include "platform/ui/bitmap_image.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/label.h"
#include "platform/ui/spin_edit.h"
#include "platform/ui/track_bar.h"

#include <gtest/gtest.h>

#include <string>

namespace workstation::test {
namespace {

class SetFormTest : public ::testing::Test {
protected:
    SetFormTest() : form(std::make_unique<TSetForm>(nullptr)) {
        owner.attach(*form);
        form->Show();
        (void)QTest::qWaitForWindowExposed(form.get());
    }

    // Looks a control up by name and type; every name the cases use has to exist on the form.
    template <typename ControlType>
    ControlType& control(std::string_view name) {
        return form->Controls().get<ControlType>(name);
    }
    // The lamps of the list that are lit.
    std::vector<std::string> lit(std::initializer_list<const char*> names) {
        // Keeps the order of the names given, so expected vectors must list lamps in that same
        // order.
        std::vector<std::string> result;
        for (const char* name : names) {
            if (control<ui::BitmapLamp>(name).On()) {
                result.emplace_back(name);
            }
        }
        return result;
    }

    // Declared first, so the application scope is built before the form and destroyed after it.
    ui::ApplicationScope application;
    std::unique_ptr<TSetForm> form;
    RecordingOwner owner;
};

// The panel's table of actions and their codes, in the numbers the channel answers.
TEST_F(SetFormTest, EveryOperatorActionBecomesItsCommand) {
    // Lights AGC2 first, so the first click lands on an already lit lamp; it must still send code
    // 16 with argument 2.
    form->SetTimeAGC(2);
    const struct {
        const char* lamp;
        int32_t code;
        intptr_t argument;
    } clicks[] = {
        {"biAGC2", 16, 2}, // the lit lamp again
        {"biAGC4", 16, 4},       {"biBandLF1", 17, 1}, {"biInputKCFT", 18, 6},
        {"biInputIF455", 18, 4}, {"biSquelch", 22, 0}, {"biScanningStopFind", 38, 0},
        {"biAutoRecord", 57, 0}, {"biFixStep", 60, 0}, {"imgClose", 666, 0},
    };
    std::vector<Call> expected;
    // Each click is expected to record exactly one call, with the table's code and argument, in
    // click order.
    for (const auto& click : clicks) {
        clickOn(control<ui::Control>(click.lamp));
        expected.emplace_back(click.code, click.argument);
    }
    // Combos report a value rather than their index: item 4 of the fix step gives 200 and item 2
    // of the AKC time gives 1000, while the channel combo's item 79 is sent as 79.
    control<ui::ComboBox>("cbFixStep").chooseItem(4);
    control<ui::ComboBox>("cbAKCTime").chooseItem(2);
    control<ui::ComboBox>("cdChannelClientAK").chooseItem(79);
    control<ui::TrackBar>("tbSquelchTime").SetPosition(12);
    control<ui::TrackBar>("tbThrAGC").SetPosition(20);
    auto& period = control<ui::SpinEdit>("seScanByTimerPeriod");
    // Setting the value raises nothing, since only two calls with code 63 are expected.
    period.SetValue(5.0);
    // The period goes out in milliseconds: the top value 5.0 reports 5000, and one step down
    // reports 4500, so a step is half a second.
    period.stepBy(1); // at the top the arrow still reports
    period.stepBy(-1);
    expected.insert(expected.end(),
                    {{61, 200}, {30, 1000}, {20, 79}, {24, 12}, {27, 20}, {63, 5000}, {63, 4500}});
    EXPECT_EQ(calls(owner), expected);
}

TEST_F(SetFormTest, WritesOnlyShowTheValueAndABarMovedRaisesItsCommand) {
    // Receivers are numbered from zero here but from one in the caption, so index 0 shows number
    // 1.
    form->SetnRpu(0);
    EXPECT_EQ(form->Caption(), "Настройки  РПУ № 1");

    form->SetInput(3);
    EXPECT_EQ(lit({"biInputAnt", "biInputKC", "biInputKCFT", "biInputIF128", "biInputIF215",
                   "biInputIF455", "biInputIFuser"}),
              (std::vector<std::string>{"biInputAnt", "biInputIF215"}));
    form->SetBandLF(2);
    EXPECT_EQ(lit({"biBandLF0", "biBandLF1", "biBandLF2"}), std::vector<std::string>{"biBandLF2"});

    auto& fixStep = control<ui::ComboBox>("cbFixStep");
    form->SetFixStepValue(200);
    EXPECT_EQ(fixStep.Text(), "200");
    // Writing a step does not force arbitrary text into the combo; after 300 the earlier 200 is
    // still shown.
    form->SetFixStepValue(300);
    EXPECT_EQ(fixStep.Text(), "200");

    // The period is written in milliseconds and shown in seconds: 1500 becomes 1.5.
    form->SetScanByTimerPeriod(1500);
    EXPECT_DOUBLE_EQ(control<ui::SpinEdit>("seScanByTimerPeriod").Value(), 1.5);
    form->SetThrAGC(12);
    EXPECT_EQ(control<ui::Label>("laThrAGC").Caption(), "Порог АРУ, 12 дБ");
    // Clears the record so that only the squelch threshold writes are compared below.
    owner.commands.clear();

    // Writing the value the bar already holds does not move it and raises nothing; 10 moves it and
    // sends 10.
    form->SetSquelchThr(7); // the bar stands there already
    form->SetSquelchThr(10);
    // 150 lies past the bar's range, so the bar stops at 99 and sends 99, while SquelchThr still
    // answers the 150 that was written.
    form->SetSquelchThr(150);
    EXPECT_EQ(control<ui::TrackBar>("tbSquelchThr").Position(), 99);
    constexpr int32_t kSquelchThr = commandCode(ChannelCommand::SquelchThr);
    EXPECT_EQ(calls(owner), (std::vector<Call>{{kSquelchThr, 10}, {kSquelchThr, 99}}));
    EXPECT_EQ(form->SquelchThr(), 150);
}

TEST_F(SetFormTest, ShowsAtItsHeightAndHidesWhenAnotherWindowTakesOver) {
    // Replaces the fixture's already shown form, so the Show below is this form's first.
    form = std::make_unique<TSetForm>(nullptr); // a panel not shown yet
    // A height set before showing does not last; the form shows at kHeight.
    form->SetHeight(250);
    int deactivations = 0;
    // Keeps the form's own deactivation handler and wraps it, so the count rises and the panel
    // still hides.
    const ui::NotifyEvent hide = form->OnDeactivate;
    form->OnDeactivate = [&](ui::Control* sender) {
        ++deactivations;
        hide(sender);
    };
    form->Show();
    form->BringToFront();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui::activeForm() == form.get(); }));
    EXPECT_EQ(form->Height(), TSetForm::kHeight);
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // Activating another shown form deactivates the panel exactly once, and its own handler hides
    // it.
    auto other = ui::shownForm();
    other->BringToFront();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui::activeForm() == other.get(); }));
    EXPECT_EQ(deactivations, 1);
    EXPECT_FALSE(form->Visible());
}

// The centres of the runs of dark columns of an image, runs closer than `gap` taken as one:
// the ticks under a bar, or the numbers of a scale with the digits of each together.
std::vector<int> darkRunCentres(const QImage& image, int gap) {
    std::vector<int> centres;
    int first = -1;
    int last = -1;
    // A column counts as dark when any pixel in it has a gray level below 96.
    for (int x = 0; x < image.width(); ++x) {
        bool dark = false;
        for (int y = 0; y < image.height() && !dark; ++y) {
            dark = qGray(image.pixel(x, y)) < 96;
        }
        if (!dark) {
            continue;
        }
        // A dark column more than gap after the last one closes the run: with gap 1 a single light
        // column splits runs, with gap 4 up to three light columns are bridged, so a run 10 to 14
        // followed by a dark column at 17 stays one run.
        if (first >= 0 && x - last > gap) {
            // The centre is the integer midpoint of the run's first and last column, so 10 to 14
            // gives 12.
            centres.push_back((first + last) / 2);
            first = -1;
        }
        if (first < 0) {
            first = x;
        }
        last = x;
    }
    // Closes the run still open when the image ends on dark columns.
    if (first >= 0) {
        centres.push_back((first + last) / 2);
    }
    return centres;
}

// Each number of the AGC threshold's scale stands under its own tick, whatever the font's
// blanks are wide.
TEST_F(SetFormTest, TheThresholdScaleHasEachNumberUnderItsTick) {
    auto& bar = control<ui::TrackBar>("tbThrAGC");
    const auto& scale = control<ui::Control>("laThrAGCScale");
    const QImage barImage = bar.grab().toImage();
    // The ticks below the groove and the handle, in the bar's lowest rows.
    const std::vector<int> ticks =
        darkRunCentres(barImage.copy(0, bar.Height() - 4, bar.Width(), 4), 1);
    const QImage formImage = form->grab().toImage();
    const std::vector<int> numbers =
        darkRunCentres(formImage.copy(scale.Left(), scale.Top(), scale.Width(), scale.Height()), 4);
    ASSERT_EQ(ticks.size(), 5u);
    ASSERT_EQ(numbers.size(), ticks.size());
    const char* const texts[] = {"0", "5", "10", "15", "20"};
    for (size_t i = 0; i < ticks.size(); ++i) {
        // Moves the tick from the bar's own x into the scale's x by the difference of their Left
        // positions; a number may sit up to 2 pixels off.
        const int tick = bar.Left() + ticks[i] - scale.Left();
        EXPECT_NEAR(numbers[i], tick, 2) << texts[i];
    }
}

} // namespace
} // namespace workstation::test
