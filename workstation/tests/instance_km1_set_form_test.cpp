// The channel's settings panel: placed where the analyzer asks, and showing what the
// channel accepted of each of its commands.
#include "workstation/tests/instance_km1_fixture.h"

#include "platform/ui/screen.h"
#include "workstation/shared/on_command_2_parent.h"
#include "workstation/windows/ompk_set_analyzer.h"

#include <functional>

namespace workstation::test {
namespace {

class ChannelSetFormTest : public ChannelTest {
protected:
    ChannelSetFormTest() { ui::setScreenMetrics(ui::ScreenMetrics{1024, 768, 32}); }
    ~ChannelSetFormTest() override { ui::setScreenMetrics(std::nullopt); }

    void showAt(int32_t x, int32_t y) {
        const TCommandPoint point{x, y};
        channel->CommandFromInterface(ChannelCommand::ShowSetForm,
                                      reinterpret_cast<intptr_t>(&point));
    }
};

TEST_F(ChannelSetFormTest, PanelShowsAtThePointAndStaysOnTheScreen) {
    build();
    const TSetForm& panel = channel->SetForm();
    showAt(100, 200);
    EXPECT_TRUE(panel.Visible());
    EXPECT_EQ(panel.Left(), 100);
    EXPECT_EQ(panel.Top(), 200);
    showAt(300, 700);
    EXPECT_EQ(panel.Left(), 300);
    EXPECT_EQ(panel.Top(), 768 - panel.Height());
}

// Each command of the panel reaches the channel, and the panel shows the value the
// channel kept, limited where the channel limits it. By number, as the panel raises them.
TEST_F(ChannelSetFormTest, PanelCommandsComeBackAsTheChannelKeptThem) {
    buildStarted();
    const TSetForm& panel = channel->SetForm();
    const struct {
        int32_t code;
        intptr_t argument;
        std::function<bool()> shown;
    } rows[] = {
        {16, 2, [&] { return panel.TimeAGC() == 2; }},
        {17, 5, [&] { return panel.BandLF() == 2; }},
        {18, 4, [&] { return panel.Input() == 4; }},
        {22, 0, [&] { return panel.Squelch() == channel->Squelch(); }},
        {23, 5, [&] { return panel.SquelchThr() == 5; }},
        {24, 7, [&] { return panel.SquelchTime() == 7; }},
        {27, 25, [&] { return panel.ThrAGC() == 20; }},
        {57, 0, [&] { return panel.AutoRecord() && channel->AutoRecord(); }},
        {60, 0, [&] { return panel.IsFixStep() && channel->IsFixStep(); }},
        {61, 6000, [&] { return panel.FixStepValue() == 5000; }},
        // Scan stop on a find cannot be turned off: the panel shows it on after the toggle.
        {38, 0, [&] { return panel.ScanningStopFind(); }},
        {62, 0, [&] { return panel.ScanByTimer() && channel->ScanByTimer(); }},
        {63, 9000, [&] { return panel.ScanByTimerPeriod() == 5000; }},
        {63, 1500, [&] { return panel.ScanByTimerPeriod() == 1500; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        panel.OnCommand2Parent(row.code, row.argument);
        EXPECT_TRUE(row.shown());
    }
}

} // namespace
} // namespace workstation::test
