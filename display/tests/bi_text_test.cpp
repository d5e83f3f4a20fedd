/*
 * Tests how a text button draws in each combination of checked, default, framed and enabled. A
 * block test face turns the text into a solid 5 by 8 block, and the surface is compared as a grid
 * of letters. The fixture sets font, colours, bounds and text before Loaded, and expected pictures
 * are built as runs of equal rows. Further tests cover writes made while the button is hidden,
 * which are stored but not drawn until it is shown again, either directly or on a shown form. They
 * also cover text writes, which draw at once and are cut to 255 characters.
 */
#include "display/bi_text.h"

#include "platform/ui/testing/block_test_face.h"

#include "platform/ui/testing/pixel_grid.h"
#include "platform/ui/testing/ui_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace display {
namespace {

using ui::testing::BlockTestFace;

// 'G' the button's Color (lime), 'g' its darker shade, 'B' the PenColor (blue).
const ui::test::Legend buttonLegend{{0x00FF00, 'G'}, {0x007F00, 'g'}, {0xFF0000, 'B'}};

// A picture as runs of equal rows.
std::string rows(std::initializer_list<std::pair<int, const char*>> runs) {
    std::string grid;
    // Each pair gives a repeat count and a row, and every row ends with a newline to match the
    // grid's format; {{2, "GG"}} gives "GG\nGG\n".
    for (const auto& [count, row] : runs) {
        for (int i = 0; i < count; ++i) {
            grid += row;
            grid += '\n';
        }
    }
    return grid;
}

// "A" on a 14 by 12 button: the text cell at (4, 1), its block 5 by 8 in columns 4..8
// and rows 1..8.
class TBiTextTest : public ::testing::Test {
protected:
    TBiTextTest() {
        ui::Font font;
        font.Name = BlockTestFace::family;
        font.Height = BlockTestFace::cellHeight;
        button.SetFont(font);
        button.SetColor(ui::clLime);
        button.SetPenColor(ui::clBlue);
        button.SetBounds(0, 0, 14, 12);
        button.SetText("A");
        button.Loaded();
    }
    // Maps the button's three colours to the legend letters, so the surface compares directly with
    // the expected grids.
    std::string shown() const { return ui::test::pixelGrid(button.Surface(), buttonLegend); }

    // The face is declared before the button, so it is constructed first and destroyed last, and
    // it exists for the whole time the button draws text.
    const BlockTestFace face;
    TBiText button{nullptr};
};

struct Look {
    const char* name;
    bool checked, isDefault, framed, enabled;
    std::string picture;
};

TEST_F(TBiTextTest, DrawsEachLook) {
    const std::string checked =
        rows({{1, "GGGGGGGGGGGGGG"}, {8, "GGGGBBBBBGGGGG"}, {3, "GGGGGGGGGGGGGG"}});
    // Plain is blue with lime text, while checked is the inverse: lime with blue text. Checked is
    // drawn the same whether or not the button is also default.
    const Look looks[] = {
        {"plain", false, false, false, true,
         rows({{1, "BBBBBBBBBBBBBB"}, {8, "BBBBGGGGGBBBBB"}, {3, "BBBBBBBBBBBBBB"}})},
        {"plain, framed", false, false, true, true,
         rows({{1, "GGGGGGGGGGGGGG"},
               {8, "GBBBGGGGGBBBBG"},
               {2, "GBBBBBBBBBBBBG"},
               {1, "GGGGGGGGGGGGGG"}})},
        {"checked", true, false, false, true, checked},
        {"checked wins over default", true, true, false, true, checked},
        // The shadow one pixel right of and below the text.
        {"default, with a shadow", false, true, false, true,
         rows({{1, "gggggggggggggg"},
               {1, "ggggGGGGGggggg"},
               {7, "ggggGGGGGBgggg"},
               {1, "gggggBBBBBgggg"},
               {2, "gggggggggggggg"}})},
        {"disabled", false, false, false, false,
         rows({{1, "BBBBBBBBBBBBBB"}, {8, "BBBBgggggBBBBB"}, {3, "BBBBBBBBBBBBBB"}})},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        // Each look writes all four flags, so none is carried over from the previous look;
        // UpToDate is called before the surface is compared.
        button.SetEnabled(look.enabled);
        button.SetChecked(look.checked);
        button.SetDefault(look.isDefault);
        button.SetFramed(look.framed);
        button.UpToDate();
        EXPECT_EQ(shown(), look.picture);
    }
}

TEST_F(TBiTextTest, AHiddenButtonStoresTextAndCheckedWithoutDrawing) {
    button.UpToDate();
    const std::string before = shown();
    button.Hide();
    button.SetText("");
    button.SetChecked(true);
    // While the button is hidden, the surface keeps the old picture even though the text and the
    // checked state are already stored.
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(button.Text(), "");
    EXPECT_TRUE(button.Checked());

    button.Show();
    button.UpToDate();
    // Shown again, the button draws checked with no text, which is all lime.
    EXPECT_EQ(shown(), rows({{12, "GGGGGGGGGGGGGG"}}));
}

TEST_F(TBiTextTest, ShownAgainItShowsTheTextAndCheckedWrittenWhileHidden) {
    const auto form = ui::shownForm(40, 30);
    button.SetParent(form.get());
    const std::string plain =
        rows({{1, "BBBBBBBBBBBBBB"}, {8, "BBBBGGGGGBBBBB"}, {3, "BBBBBBBBBBBBBB"}});
    // qWaitFor spins the event loop until the condition holds or it times out, since drawing on a
    // shown form arrives through events.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == plain; })) << shown();
    button.Hide();
    button.SetText("");
    button.SetChecked(true);
    button.Show();
    const std::string checkedEmpty = rows({{12, "GGGGGGGGGGGGGG"}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == checkedEmpty; })) << shown();
    button.SetParent(nullptr); // the fixture, not the form, frees the button
}

TEST_F(TBiTextTest, TextWritesDrawAtOnceWhileVisibleAndKeepAtMost255Characters) {
    button.SetText("");
    // An empty text on an unchecked button is drawn at once, all blue.
    EXPECT_EQ(shown(), rows({{12, "BBBBBBBBBBBBBB"}}));
    // 300 characters are cut to the first 255.
    button.SetText(QString(300, 'x'));
    EXPECT_EQ(button.Text(), QString(255, 'x'));
}

} // namespace
} // namespace display
