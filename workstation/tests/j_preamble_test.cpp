/*
 * Checks ScreenModeFits across screen sizes and color depths. Each case sets fake screen metrics,
 * calls the check, and reads the message boxes the application scope captured. A screen that fits
 * raises no box; any other raises exactly one, with no owner, the default caption, fixed flags and
 * a text whose second line gives the current size and color count.
 */
#include "workstation/post/j_preamble.h"

#include "platform/ui/screen.h"

#include "platform/ui/testing/ui_test_support.h"

#include <gtest/gtest.h>

namespace workstation {
namespace {

struct ScreenCase {
    ui::ScreenMetrics screen;
    bool fits;
    const char* mode; // the box's second line, for a screen that does not fit
};

class ScreenMode : public ::testing::TestWithParam<ScreenCase> {
protected:
    // Restores the real metrics so one case's fake screen does not leak into other tests.
    ~ScreenMode() override { ui::setScreenMetrics(std::nullopt); }
    ui::ApplicationScope application;
};

TEST_P(ScreenMode, ASmallOrShallowScreenGetsTheBoxWithoutOwnerOrCaption) {
    ui::setScreenMetrics(GetParam().screen);
    EXPECT_EQ(ScreenModeFits(), GetParam().fits);
    if (GetParam().fits) {
        EXPECT_TRUE(application.boxes.empty());
        return;
    }
    ASSERT_EQ(application.boxes.size(), 1u);
    const ui::MessageBoxRequest& box = application.boxes[0];
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.caption, "Error"); // none of its own
    EXPECT_EQ(box.flags, 0x2030u);
    EXPECT_EQ(box.text, QString("Программа должна работать в режиме 1024x768 and 16384 цветов\n") +
                            GetParam().mode);
}

// The cases bracket each limit: one short of 1024 wide, 768 high or 16 bits fails. The color count
// shown is 2 to the depth, for example 8 bits gives 256, 15 gives 32768 and 32 gives 4294967296.
INSTANTIATE_TEST_SUITE_P(
    Modes, ScreenMode,
    ::testing::Values(
        ScreenCase{
            {1280, 1024, 8}, false, "Текущие установки : размер экрана  1280 x 1024, цветов 256"},
        ScreenCase{
            {1024, 767, 16}, false, "Текущие установки : размер экрана  1024 x 767, цветов 65536"},
        ScreenCase{{1023, 768, 32},
                   false,
                   "Текущие установки : размер экрана  1023 x 768, цветов 4294967296"},
        ScreenCase{
            {1024, 768, 15}, false, "Текущие установки : размер экрана  1024 x 768, цветов 32768"},
        ScreenCase{{1024, 768, 16}, true, ""}, ScreenCase{{1920, 1080, 32}, true, ""}));

} // namespace
} // namespace workstation
