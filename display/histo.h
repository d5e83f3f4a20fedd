#pragma once

#include "platform/ui/canvas.h"
#include "platform/ui/color.h"
#include "platform/ui/control.h"

#include <QImage>
#include <QRgb>

#include <array>
#include <cstdint>
#include <functional>

// The autocorrelation view: a square matrix of values (16, 32 or 64 a side) shown as
// cells PixInBrick pixels square. Each new matrix is blended into the last picture
// with the weight Tau, scaled by Contrast into a table of 256 colours (greys, then
// white to yellow), and a dotted cross marks the centre. The picture is written pixel
// by pixel into a bitmap of the view's own, the owner may draw over it in
// OnHistoPaint, and the bitmap is then copied onto the view's canvas in one piece.
namespace display {

enum class THistoKind { hk16x16, hk32x32, hk64x64 };

using THistoPaintEvent =
    std::function<void(ui::Control* sender, ui::Canvas& canvas, int width, int height)>;

class TACF : public ui::GraphicControl {
public:
    static constexpr int kMaxDimension = 64;
    static constexpr int kMaxPixInBrick = 20;

    explicit TACF(ui::Component* owner);

    ui::TColor BackColor() const { return FBackColor; }
    void SetBackColor(ui::TColor value);
    ui::TColor CrossColor() const { return FCrossColor; }
    void SetCrossColor(ui::TColor value);
    // The matrix size; the view becomes PixInBrick × Dimension pixels square at its
    // place. The blended matrix is kept as it is.
    THistoKind Kind() const { return FKind; }
    void SetKind(THistoKind value);
    // 1 to 20 pixels a cell side; the view resizes as for Kind.
    int PixInBrick() const { return FPixInBrick; }
    void SetPixInBrick(int value);
    // The view's own flag, apart from the control's: writing false blanks the picture
    // (every time), yet matrices written while it is false are still shown.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    int Dimension() const { return FDimension; }
    // The weight of the picture so far in each new one, 0 to 1 (0: a new matrix
    // replaces it).
    float Tau() const { return FTau; }
    void SetTau(float value);
    // Value times Contrast is the colour entry, 0 to 255.
    float Contrast() const { return FContrast; }
    void SetContrast(float value);
    // Kept for the owner; the view does not draw with it.
    ui::TColor PenColor() const { return FPenColor; }
    void SetPenColor(ui::TColor value) { FPenColor = value; }

    // A new matrix, Dimension() × Dimension() values row after row, blended in and
    // shown at once. A null matrix is ignored.
    void SetBufferI(const int32_t* matrix);
    void SetBufferF(const float* matrix);
    // Blanks the blended matrix and the picture.
    void Clear();

    // A change of size becomes a change of PixInBrick: the view stays square, a whole
    // number of cells, and keeps its place (a new place given with it is dropped). A
    // width one pixel more than now grows the view by a cell. A call that keeps the
    // size moves the view.
    void SetBounds(int left, int top, int width, int height) override;
    void Paint() override;

    // Raised after the cells are drawn and before the copy, with the bitmap's canvas.
    THistoPaintEvent OnHistoPaint;

private:
    template <typename Value>
    void Blend(const Value* matrix);
    // The cell pixels from the blended matrix through Contrast and the colour table.
    void ComputeCellColors();
    // The view and its bitmap at PixInBrick × Dimension, through the plain bounds
    // setting: this class's SetBounds would read the new size as a cell size again.
    void ResizeToCells();
    void Blank();

    ui::TColor FBackColor = ui::clBlack;
    ui::TColor FCrossColor = ui::clSilver;
    THistoKind FKind = THistoKind::hk16x16;
    int FPixInBrick = 8;
    bool FEnabled = true;
    int FDimension = 16;
    float FTau = 0.1f;
    float FContrast = 1.0f;
    // The colour table (greys, then white to yellow) as pixels of the bitmap.
    std::array<QRgb, 256> FColors;
    std::array<float, kMaxDimension * kMaxDimension> FBuff{};
    // The pixel of each cell.
    std::array<QRgb, kMaxDimension * kMaxDimension> FBufD;
    QImage FBitmap;
    ui::Canvas FBitmapCanvas;
    ui::TColor FPenColor = ui::clBlack;
};

} // namespace display
