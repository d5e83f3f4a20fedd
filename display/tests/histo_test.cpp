#include "display/acf_palette.h"
#include "display/histo.h"
#include "display/tests/pixels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace display {
namespace {

class CountingACF : public TACF {
public:
    CountingACF() : TACF(nullptr) {}
    void Paint() override {
        ++paints;
        TACF::Paint();
    }
    int paints = 0;
};

// The pixel value as stored, top byte included.
QRgb rawPixel(const QImage& image, int x, int y) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
}

using test::kBlack;
constexpr QRgb kSilver = 0xFFC0C0C0;

QRgb grey(int level) {
    return qRgb(level, level, level);
}

// A loaded 16 × 16 view at one pixel a cell unless a test says otherwise, so that
// cell (row, column) is pixel (column, row). The cross then covers row 8 and column 8.
class TACFTest : public ::testing::Test {
protected:
    TACFTest() {
        view.Loaded();
        view.SetTau(0.0f);
    }

    void showUniform(float value) {
        std::array<float, 64 * 64> matrix;
        matrix.fill(value);
        view.SetBufferF(matrix.data());
    }
    // The screen pixel of a cell away from the cross, after a matrix of `value`.
    QRgb cellShowing(float value) {
        showUniform(value);
        return rawPixel(view.Surface(), 1, 1);
    }

    CountingACF view;
};

TEST_F(TACFTest, ANewViewIs16CellsOf8PixelsWithADottedCrossOnTheCentreCell) {
    EXPECT_EQ(view.Width(), 128);
    EXPECT_EQ(view.Height(), 128);
    EXPECT_EQ(view.Dimension(), 16);
    EXPECT_EQ(view.PixInBrick(), 8);
    EXPECT_NE(view.ControlStyle() & ui::csOpaque, 0u);
    view.Repaint();
    const QImage& screen = view.Surface();
    ASSERT_EQ(screen.size(), QSize(128, 128));
    // m = (16 / 2) × 8 + 8 / 2 = 68: a dot at every eighth pixel of row and column 68.
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const bool dot = (y == 68 && x % 8 == 0) || (x == 68 && y % 8 == 0);
            ASSERT_EQ(rawPixel(screen, x, y), dot ? kSilver : kBlack) << x << "," << y;
        }
    }
}

TEST_F(TACFTest, PixInBrickAndKindResizeTheViewAndItsBitmapAtTheirPlace) {
    QSize bitmapSize;
    view.OnHistoPaint = [&](ui::Control*, ui::Canvas& canvas, int, int) {
        bitmapSize = canvas.Handle()->size();
    };
    view.SetBackColor(ui::clNavy);
    view.SetBounds(10, 20, 128, 128);
    struct Case {
        int written, stored;
    };
    for (const Case c : {Case{0, 1}, Case{25, 20}, Case{-3, 1}, Case{3, 3}}) {
        view.SetPixInBrick(c.written);
        EXPECT_EQ(view.PixInBrick(), c.stored);
        EXPECT_EQ(view.Width(), 16 * c.stored);
        EXPECT_EQ(view.Height(), 16 * c.stored);
    }
    view.paints = 0;
    view.SetKind(THistoKind::hk64x64);
    EXPECT_EQ(view.Dimension(), 64);
    EXPECT_EQ(view.paints, 1);
    EXPECT_EQ(QSize(view.Width(), view.Height()), QSize(192, 192));
    EXPECT_EQ(bitmapSize, QSize(192, 192));
    EXPECT_EQ(view.Surface().size(), QSize(192, 192));
    EXPECT_EQ(QPoint(view.Left(), view.Top()), QPoint(10, 20));
    EXPECT_EQ(view.Canvas().Brush.Color, ui::clNavy); // kept on the new canvas

    view.SetKind(THistoKind::hk32x32);
    EXPECT_EQ(view.Dimension(), 32);
    EXPECT_EQ(view.Width(), 96);
    view.paints = 0;
    view.SetKind(THistoKind::hk32x32);
    EXPECT_EQ(view.paints, 0);
}

struct BoundsCase {
    const char* name;
    THistoKind kind;
    int left, top, width, height;
    int pixInBrick, wantLeft, wantTop, wantSide;
};

// The view starts at (0, 0), 8 pixels a cell.
TEST(TACFBounds, AResizeBecomesACellSizeAndAMoveOnlyMoves) {
    const BoundsCase cases[] = {
        {"one pixel wider grows a cell", THistoKind::hk16x16, 0, 0, 129, 128, 9, 0, 0, 144},
        {"one pixel higher grows a cell", THistoKind::hk16x16, 0, 0, 128, 129, 9, 0, 0, 144},
        {"100 by 100", THistoKind::hk16x16, 0, 0, 100, 100, 6, 0, 0, 96},
        {"a move only moves", THistoKind::hk16x16, 5, 7, 128, 128, 8, 5, 7, 128},
        {"a move and a resize only resize", THistoKind::hk16x16, 5, 7, 100, 100, 6, 0, 0, 96},
        {"the same cell size changes nothing", THistoKind::hk16x16, 5, 7, 130, 128, 8, 0, 0, 128},
        {"the cell size is at most 20", THistoKind::hk16x16, 0, 0, 1000, 50, 20, 0, 0, 320},
        {"nothing left is one pixel a cell", THistoKind::hk16x16, 0, 0, 0, 0, 1, 0, 0, 16},
        {"a negative size too", THistoKind::hk16x16, 0, 0, -40, 128, 1, 0, 0, 16},
        {"64 cells, one pixel wider", THistoKind::hk64x64, 0, 0, 513, 512, 9, 0, 0, 576},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        TACF view(nullptr);
        view.SetKind(c.kind);
        view.SetBounds(c.left, c.top, c.width, c.height);
        EXPECT_EQ(view.PixInBrick(), c.pixInBrick);
        EXPECT_EQ(QRect(view.Left(), view.Top(), view.Width(), view.Height()),
                  QRect(c.wantLeft, c.wantTop, c.wantSide, c.wantSide));
    }
}

TEST_F(TACFTest, TauZeroReplacesAndTauOneHalfSettlesHalfwayToTwiceTheInput) {
    view.SetPixInBrick(1);
    std::array<int32_t, 256> matrix;
    matrix.fill(100);
    view.SetBufferI(matrix.data());
    matrix.fill(40);
    view.SetBufferI(matrix.data());
    EXPECT_EQ(rawPixel(view.Surface(), 1, 1), grey(53)); // 255 × 40 / 191 = 53.4

    view.Clear();
    view.SetTau(0.5f);
    matrix.fill(100);
    // 100, 150, 175, 187.5: entries 100, 150, 175 and 188 (the half to even).
    std::vector<QRgb> shown;
    for (int frame = 0; frame < 4; ++frame) {
        view.SetBufferI(matrix.data());
        shown.push_back(rawPixel(view.Surface(), 1, 1));
    }
    EXPECT_EQ(shown, (std::vector<QRgb>{grey(134), grey(200), grey(234), grey(251)}));
}

TEST_F(TACFTest, TauIsLimitedToZeroToOne) {
    for (const auto& [written, stored] : {std::pair{-0.5f, 0.0f}, {1.5f, 1.0f}, {0.25f, 0.25f}}) {
        view.SetTau(written);
        EXPECT_EQ(view.Tau(), stored);
    }
}

struct ProductCase {
    const char* name;
    float value, contrast;
    QRgb shown;
};

// The product is limited before it becomes an entry: whatever the matrix holds, the
// cell takes black or an end colour, halves going to the even entry.
TEST_F(TACFTest, TheProductOfValueAndContrastChoosesTheColourEntry) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const QRgb entry255 = qRgb(255, 255, 3);
    const ProductCase cases[] = {
        {"contrast 0", 100.0f, 0.0f, kBlack},
        {"contrast 0 times infinity", inf, 0.0f, kBlack},
        {"2 times 150", 2.0f, 150.0f, entry255},
        {"negative", -1.0f, 1.0f, kBlack},
        {"just below zero rounds to entry 0", -0.4f, 1.0f, kBlack},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 1.0f, kBlack},
        {"infinity", inf, 1.0f, entry255},
        {"minus infinity", -inf, 1.0f, kBlack},
        {"finite beyond the integer range", 1e30f, 255.0f, entry255},
        {"negative beyond the integer range", -1e30f, 255.0f, kBlack},
        {"254.5 to the even 254", 254.5f, 1.0f, qRgb(255, 255, 7)},
        {"255.5 past the table", 255.5f, 1.0f, entry255},
        {"186.5 to the even 186", 186.5f, 1.0f, grey(248)},
        {"1.5 to the even 2", 1.5f, 1.0f, grey(3)},
        {"0.5 to the even 0", 0.5f, 1.0f, kBlack},
    };
    for (const ProductCase& c : cases) {
        SCOPED_TRACE(c.name);
        view.SetContrast(c.contrast);
        EXPECT_EQ(cellShowing(c.value), c.shown);
    }
}

struct EntryCase {
    const char* name;
    float value, contrast;
    int entry;
};

// Every product that has no entry is told apart from entry 0 and from the end, not only
// where the cell shows black: converting NaN to an integer happens to give a negative
// number on some processors, and black with it.
TEST(AcfPalette, AProductWithoutAnEntryIsReportedAsSuch) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const EntryCase cases[] = {
        {"NaN", nan, 1.0f, acf::kNoEntry},
        {"NaN times 0", nan, 0.0f, acf::kNoEntry},
        {"infinity times 0", inf, 0.0f, acf::kNoEntry},
        {"minus infinity", -inf, 1.0f, acf::kNoEntry},
        {"just below zero", -0.4f, 1.0f, acf::kNoEntry},
        {"0.5 to the even 0", 0.5f, 1.0f, 0},
        {"infinity", inf, 1.0f, acf::kLastEntry},
        {"finite beyond the integer range", 1e30f, 255.0f, acf::kLastEntry},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(acf::colorEntry(c.value, c.contrast), c.entry);
    }
}

TEST_F(TACFTest, ContrastIsLimitedAndRecolorsTheCellsAtOnce) {
    for (const auto& [written, stored] : {std::pair{-5.0f, 0.0f}, {300.0f, 255.0f}, {2.0f, 2.0f}}) {
        view.SetContrast(written);
        EXPECT_EQ(view.Contrast(), stored);
    }
    view.SetContrast(1.0f);
    showUniform(100.0f);
    view.paints = 0;
    view.SetContrast(2.0f); // entry 200: white losing 32 of its blue
    EXPECT_EQ(view.paints, 1);
    EXPECT_EQ(rawPixel(view.Surface(), 1, 1), qRgb(255, 255, 223));
}

// Entries as the screen shows them: greys, then white to yellow, every pixel opaque.
TEST_F(TACFTest, TheColourTableShowsGreysThenWhiteToYellow) {
    view.SetPixInBrick(1);
    struct Spot {
        int entry;
        QRgb shown;
    };
    const Spot spots[] = {{0, kBlack},
                          {95, grey(127)},
                          {191, grey(255)},
                          {192, qRgb(255, 255, 255)},
                          {224, qRgb(255, 255, 127)},
                          {255, qRgb(255, 255, 3)}};
    std::array<int32_t, 256> matrix{};
    for (size_t i = 0; i < std::size(spots); ++i) {
        matrix[i] = spots[i].entry; // row 0, away from the cross in column 8
    }
    QImage bitmap;
    view.OnHistoPaint = [&](ui::Control*, ui::Canvas& canvas, int, int) {
        bitmap = canvas.Handle()->copy();
    };
    view.SetBufferI(matrix.data());
    for (size_t i = 0; i < std::size(spots); ++i) {
        SCOPED_TRACE(spots[i].entry);
        EXPECT_EQ(rawPixel(view.Surface(), int(i), 0), spots[i].shown);
    }
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(rawPixel(bitmap, x, y) >> 24, 0xFFu) << x << "," << y;
        }
    }
}

TEST_F(TACFTest, TheCrossShowsItsColourAsDefined) {
    view.SetCrossColor(ui::clRed);
    EXPECT_EQ(rawPixel(view.Surface(), 0, 68), qRgb(255, 0, 0));
    EXPECT_EQ(rawPixel(view.Surface(), 68, 120), qRgb(255, 0, 0));
    EXPECT_EQ(rawPixel(view.Surface(), 1, 68), kBlack);
}

TEST_F(TACFTest, EnabledFalseBlanksEveryTimeItIsWritten) {
    view.SetTau(0.5f);
    showUniform(100.0f);
    view.paints = 0;
    view.SetEnabled(false);
    EXPECT_EQ(view.paints, 1);
    EXPECT_EQ(rawPixel(view.Surface(), 1, 1), kBlack);

    showUniform(100.0f); // still shown while disabled, blended into zeros: 100
    EXPECT_EQ(rawPixel(view.Surface(), 1, 1), grey(134));
    view.SetEnabled(false);
    EXPECT_EQ(view.paints, 3);
    EXPECT_EQ(rawPixel(view.Surface(), 1, 1), kBlack);

    view.SetEnabled(true);
    EXPECT_TRUE(view.Enabled());
    EXPECT_EQ(view.paints, 3);
    EXPECT_EQ(cellShowing(100.0f), grey(134));
}

TEST_F(TACFTest, ClearBlanksTheBlendedMatrix) {
    view.SetTau(0.5f);
    showUniform(100.0f);
    view.Clear();
    EXPECT_EQ(rawPixel(view.Surface(), 1, 1), kBlack);
    EXPECT_EQ(cellShowing(100.0f), grey(134)); // not 150: nothing left to blend with
}

TEST_F(TACFTest, AKindChangeKeepsTheBlendedMatrix) {
    showUniform(100.0f);
    view.SetKind(THistoKind::hk64x64);
    EXPECT_EQ(rawPixel(view.Surface(), 1, 1), grey(134)); // cell (0, 0) as it was
    EXPECT_EQ(rawPixel(view.Surface(), 129, 1), kBlack);  // cell (0, 16) never written
    EXPECT_EQ(view.Width(), 512);
}

// The owner draws on the bitmap over the finished cells and cross, and the copy to the
// screen takes what it drew.
TEST_F(TACFTest, OnHistoPaintDrawsOnTheBitmapBeforeTheCopy) {
    QRgb crossSeen = 0;
    view.OnHistoPaint = [&](ui::Control* sender, ui::Canvas& canvas, int width, int height) {
        EXPECT_EQ(sender, &view);
        EXPECT_EQ(width, 128);
        EXPECT_EQ(height, 128);
        crossSeen = ui::toQRgb(canvas.Pixel(0, 68));
        canvas.SetPixel(1, 1, ui::clLime);
        canvas.Pen.Color = ui::clRed;
        canvas.MoveTo(0, 100);
        canvas.LineTo(4, 100);
    };
    view.Repaint();
    EXPECT_EQ(crossSeen, kSilver);
    EXPECT_EQ(rawPixel(view.Surface(), 1, 1), qRgb(0, 255, 0));
    EXPECT_EQ(rawPixel(view.Surface(), 3, 100), qRgb(255, 0, 0));

    view.OnHistoPaint = nullptr; // the next picture is made afresh
    view.Repaint();
    EXPECT_EQ(rawPixel(view.Surface(), 1, 1), kBlack);
    EXPECT_EQ(rawPixel(view.Surface(), 3, 100), kBlack);
}

} // namespace
} // namespace display
