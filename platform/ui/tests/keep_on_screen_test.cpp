#include "platform/ui/keep_on_screen.h"

#include "platform/ui/screen.h"

#include <gtest/gtest.h>

#include <climits>

namespace ui {
namespace {

class KeepOnScreen : public ::testing::Test {
protected:
    KeepOnScreen() { setScreenMetrics(ScreenMetrics{1280, 1024, 24}); }
    ~KeepOnScreen() override { setScreenMetrics(std::nullopt); }

    const QPoint fallback{10, 10};
};

// Stored bounds, as a damaged registry or another display may leave them, and the window
// they give: always whole on the screen.
TEST_F(KeepOnScreen, StoredBoundsGiveAWindowWholeOnTheScreen) {
    // Plain numbers: a QRect of such bounds would overflow its own right edge.
    struct Stored {
        int left, top, width, height;
    };
    struct Case {
        Stored stored;
        QRect limited;
    };
    const Case cases[] = {
        // The largest size at a place inside the screen: the window fills the screen.
        {{0, 794, INT_MAX, INT_MAX}, {0, 0, 1280, 1024}},
        {{700, 0, INT_MAX, 300}, {0, 0, 1280, 300}},
        {{0, 1023, 300, INT_MAX}, {0, 0, 300, 1024}},
        // Wholly off the screen: the fallback, limited likewise.
        {{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {0, 0, 1280, 1024}},
        {{INT_MIN, INT_MAX, 300, 200}, {10, 10, 300, 200}},
        // Partly off an edge: moved onto the screen.
        {{1200, 900, 300, 200}, {980, 824, 300, 200}},
        {{-50, -20, 300, 200}, {0, 0, 300, 200}},
        // On the screen: as stored.
        {{100, 100, 300, 200}, {100, 100, 300, 200}},
        {{980, 824, 300, 200}, {980, 824, 300, 200}},
        // A negative size is none.
        {{100, 100, INT_MIN, 200}, {10, 10, 0, 200}},
    };
    for (const Case& test : cases) {
        const Stored& stored = test.stored;
        EXPECT_EQ(limitToScreen(stored.left, stored.top, stored.width, stored.height, fallback),
                  test.limited)
            << stored.left << "," << stored.top << " " << stored.width << "x" << stored.height;
    }
}

TEST_F(KeepOnScreen, APlaceIsGivenUpOnlyWhenNothingOfTheWindowShows) {
    EXPECT_EQ(placeOnScreen(1200, -100, 887, 699, fallback), QPoint(1200, -100));
    EXPECT_EQ(placeOnScreen(1280, 0, 887, 699, fallback), fallback);
    EXPECT_EQ(placeOnScreen(-887, 0, 887, 699, fallback), fallback);
    EXPECT_EQ(placeOnScreen(0, INT_MAX, 887, 699, fallback), fallback);
    // Its bottom edge on the screen's top: not a row of it shows.
    EXPECT_EQ(placeOnScreen(0, -699, 887, 699, fallback), fallback);
    EXPECT_EQ(placeOnScreen(0, -698, 887, 699, fallback), QPoint(0, -698));
}

// A screen without a width or without a height is one the program could not measure.
TEST_F(KeepOnScreen, AnUnknownScreenKeepsWhatWasStored) {
    for (const ScreenMetrics& screen :
         {ScreenMetrics{}, ScreenMetrics{0, 1024, 24}, ScreenMetrics{1280, 0, 24}}) {
        setScreenMetrics(screen);
        EXPECT_EQ(limitToScreen(0, 794, 5000, 4000, fallback), QRect(0, 794, 5000, 4000))
            << screen.width << "x" << screen.height;
        // The largest sizes stay within what a rectangle can hold.
        EXPECT_EQ(limitToScreen(100, 794, INT_MAX, INT_MAX, fallback),
                  QRect(100, 794, INT_MAX - 100, INT_MAX - 794))
            << screen.width << "x" << screen.height;
        EXPECT_EQ(placeOnScreen(5000, 5000, 10, 10, fallback), QPoint(5000, 5000))
            << screen.width << "x" << screen.height;
    }
}

} // namespace
} // namespace ui
