/*
 * Tests a control that shows Picture1 in mode 0 and Picture2 in mode 1. The fixture sizes it to 6
 * by 4, fills the pictures red and blue, calls Loaded, and then counts OnChange calls and Paint
 * calls through a subclass. One test checks how a written mode is limited and when a change is
 * reported and repainted. The other draws text, centred over the picture, with a block test face,
 * and checks that writing the same text again does not repaint.
 */
#include "display/bi_state.h"

#include "platform/ui/testing/block_test_face.h"

#include "platform/ui/testing/pixel_grid.h"

#include <gtest/gtest.h>

namespace display {
namespace {

using ui::testing::BlockTestFace;

class CountingBiState : public TBiState {
public:
    CountingBiState() : TBiState(nullptr) {}
    // Counts each repaint before drawing as the base does, so a test can tell whether a write
    // repainted.
    void Paint() override {
        ++paints;
        TBiState::Paint();
    }
    int paints = 0;
};

QImage filled(int width, int height, ui::TColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(ui::toQRgb(color));
    return image;
}

class TBiStateTest : public ::testing::Test {
protected:
    TBiStateTest() {
        state.SetBounds(0, 0, 6, 4);
        state.Picture1().Assign(filled(6, 4, ui::clRed));
        state.Picture2().Assign(filled(6, 4, ui::clBlue));
        state.Loaded();
        // The handler also checks that the control passes itself as the sender.
        state.OnChange = [this](ui::Control* sender) {
            EXPECT_EQ(sender, &state);
            ++changes;
        };
    }
    CountingBiState state;
    int changes = 0;
};

// The written value is compared with the mode before it is limited to 0..1.
struct ModeCase {
    int before, written, after;
    bool reported;
};

TEST_F(TBiStateTest, ModeIsLimitedButComparedBeforeLimiting) {
    // For example {1, 5, 1, true}: 5 differs from the current mode 1, so the change is reported
    // and repainted, yet the stored mode is still 1. {1, 1, 1, false} is the only kind of write
    // with nothing to report.
    const ModeCase cases[] = {{1, 5, 1, true}, {0, -1, 0, true}, {1, 1, 1, false}, {0, 0, 0, false},
                              {0, 1, 1, true}, {1, 0, 0, true},  {0, 7, 1, true}};
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " <- " << c.written);
        // The starting mode is written first and the counters are reset after it, so only the
        // second write is measured.
        state.SetMode(c.before);
        changes = 0;
        state.paints = 0;
        state.SetMode(c.written);
        EXPECT_EQ(state.Mode(), c.after);
        EXPECT_EQ(changes, c.reported ? 1 : 0);
        EXPECT_EQ(state.paints, c.reported ? 1 : 0);
        // The bottom-right pixel tells which picture is on the surface: red for mode 0, blue for
        // mode 1.
        EXPECT_EQ(state.Surface().pixel(5, 3), ui::toQRgb(c.after == 0 ? ui::clRed : ui::clBlue));
    }
}

TEST_F(TBiStateTest, TextIsCentredOverThePictureWithoutABackground) {
    const BlockTestFace face;
    ui::Font font;
    font.Name = BlockTestFace::family;
    font.Height = BlockTestFace::cellHeight;
    font.Color = ui::clWhite;
    state.SetFont(font);
    // The bounds and picture grow to 14 by 13 so that the centred block has a margin on every
    // side.
    state.SetBounds(0, 0, 14, 13);
    state.Picture1().Assign(filled(14, 13, ui::clRed));
    state.SetText("A");
    // x = (14 - 6 + 1) / 2 = 4, y = (13 - 10 + 1) / 2 = 2: a 5 by 8 block from (4, 2).
    EXPECT_EQ(ui::test::pixelGrid(state.Surface()), "RRRRRRRRRRRRRR\n"
                                                    "RRRRRRRRRRRRRR\n"
                                                    "RRRR#####RRRRR\n"
                                                    "RRRR#####RRRRR\n"
                                                    "RRRR#####RRRRR\n"
                                                    "RRRR#####RRRRR\n"
                                                    "RRRR#####RRRRR\n"
                                                    "RRRR#####RRRRR\n"
                                                    "RRRR#####RRRRR\n"
                                                    "RRRR#####RRRRR\n"
                                                    "RRRRRRRRRRRRRR\n"
                                                    "RRRRRRRRRRRRRR\n"
                                                    "RRRRRRRRRRRRRR\n");
    // Writing the same text again must not repaint.
    state.paints = 0;
    state.SetText("A");
    EXPECT_EQ(state.paints, 0);
}

} // namespace
} // namespace display
