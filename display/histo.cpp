#include "display/histo.h"

#include "display/acf_palette.h"

#include "platform/ui/memory_dc.h"

#include <algorithm>
#include <cstring>

namespace display {

namespace {

int dimensionOf(THistoKind kind) {
    switch (kind) {
    case THistoKind::hk32x32:
        return 32;
    case THistoKind::hk64x64:
        return 64;
    default:
        return 16;
    }
}

} // namespace

TACF::TACF(ui::Component* owner) : ui::GraphicControl(owner) {
    for (int entry = 0; entry <= acf::kLastEntry; ++entry) {
        FColors[static_cast<size_t>(entry)] = ui::toQRgb(acf::tableColor(entry));
    }
    FBufD.fill(ui::toQRgb(ui::clBlack));
    // 128 by 128 through the plain bounds setting: this class's own would read 128 as
    // a cell size of 8, the one it has, and leave the view without a size.
    ResizeToCells();
    SetControlStyle(ControlStyle() | ui::csOpaque);
}

void TACF::SetBackColor(ui::TColor value) {
    if (value == FBackColor) {
        return;
    }
    FBackColor = value;
    Canvas().Brush.Color = value;
    Repaint();
}

void TACF::SetCrossColor(ui::TColor value) {
    if (value == FCrossColor) {
        return;
    }
    FCrossColor = value;
    Repaint();
}

void TACF::SetKind(THistoKind value) {
    if (value == FKind) {
        return;
    }
    FKind = value;
    FDimension = dimensionOf(value);
    ResizeToCells();
    Repaint();
}

void TACF::SetPixInBrick(int value) {
    // Compared before limiting, so 0 over 1 still resizes and repaints.
    if (value == FPixInBrick) {
        return;
    }
    FPixInBrick = std::clamp(value, 1, kMaxPixInBrick);
    ResizeToCells();
    Repaint();
}

void TACF::ResizeToCells() {
    const int side = FPixInBrick * FDimension;
    ui::GraphicControl::SetBounds(Left(), Top(), side, side);
    // A size change gave the view a new canvas with the default brush.
    Canvas().Brush.Color = FBackColor;
    FBitmapCanvas.setHandle(nullptr);
    FBitmap = ui::CreateCompatibleBitmap(side, side);
    FBitmapCanvas.setHandle(&FBitmap);
}

void TACF::SetEnabled(bool value) {
    FEnabled = value;
    if (!value) {
        Blank();
        Repaint();
    }
}

void TACF::SetTau(float value) {
    FTau = std::clamp(value, 0.0f, 1.0f);
}

void TACF::SetContrast(float value) {
    FContrast = std::clamp(value, 0.0f, 255.0f);
    ComputeCellColors();
    Repaint();
}

void TACF::SetBufferI(const int32_t* matrix) {
    Blend(matrix);
}

void TACF::SetBufferF(const float* matrix) {
    Blend(matrix);
}

template <typename Value>
void TACF::Blend(const Value* matrix) {
    if (matrix == nullptr) {
        return;
    }
    const int size = FDimension;
    const double tau = FTau;
    for (int row = 0; row < size; ++row) {
        float* blended = FBuff.data() + row * kMaxDimension;
        const Value* input = matrix + row * size;
        for (int column = 0; column < size; ++column) {
            blended[column] =
                tau != 0.0 ? static_cast<float>(blended[column] * tau + double(input[column]))
                           : static_cast<float>(input[column]);
        }
    }
    ComputeCellColors();
    Repaint();
}

void TACF::Clear() {
    Blank();
    ComputeCellColors();
    Repaint();
}

void TACF::Blank() {
    FBuff.fill(0.0f);
    FBufD.fill(ui::toQRgb(ui::clBlack));
}

void TACF::ComputeCellColors() {
    const QRgb black = ui::toQRgb(ui::clBlack);
    const int size = FDimension;
    const float contrast = FContrast;
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            const size_t cell = static_cast<size_t>(row * kMaxDimension + column);
            const int entry = acf::colorEntry(FBuff[cell], contrast);
            FBufD[cell] = entry < 0 ? black : FColors[static_cast<size_t>(entry)];
        }
    }
}

void TACF::SetBounds(int left, int top, int width, int height) {
    const int size = FDimension;
    int cellWidth = 0;
    int cellHeight = 0;
    if (width != Width()) {
        if (width == Width() + 1) {
            width = Width() + 1 + size; // a drag by one pixel grows the view by a cell
        }
        cellWidth = std::min(width / size, kMaxPixInBrick);
    }
    if (height != Height()) {
        if (height == Height() + 1) {
            height = Height() + 1 + size;
        }
        cellHeight = std::min(height / size, kMaxPixInBrick);
    }
    if (width == Width() && height == Height()) {
        ui::GraphicControl::SetBounds(left, top, width, height);
        return;
    }
    SetPixInBrick(std::max(cellWidth, cellHeight));
}

void TACF::Paint() {
    const int brick = FPixInBrick;
    const int size = FDimension;
    FBitmapCanvas.flush(); // what the owner drew last time is in the pixels
    // The bitmap is brick × size pixels square.
    uchar* bits = FBitmap.bits();
    const qsizetype stride = FBitmap.bytesPerLine();
    const auto line = [&](int y) { return reinterpret_cast<QRgb*>(bits + y * stride); };
    const size_t lineBytes = static_cast<size_t>(brick * size) * sizeof(QRgb);
    // One band of cells at a time: its first pixel row written cell by cell, the band's
    // other rows copies of it.
    for (int row = 0; row < size; ++row) {
        QRgb* first = line(row * brick);
        const QRgb* cells = FBufD.data() + row * kMaxDimension;
        for (int column = 0; column < size; ++column) {
            std::fill_n(first + column * brick, brick, cells[column]);
        }
        for (int y = 1; y < brick; ++y) {
            std::memcpy(line(row * brick + y), first, lineBytes);
        }
    }
    // The centre cross: one dot a cell on the middle pixel row and column of the centre
    // cell.
    const int middle = (size / 2) * brick + brick / 2;
    const QRgb cross = ui::toQRgb(FCrossColor);
    for (int cell = 0; cell < size; ++cell) {
        line(middle)[cell * brick] = cross;
        line(cell * brick)[middle] = cross;
    }
    if (OnHistoPaint) {
        OnHistoPaint(this, FBitmapCanvas, Width(), Height());
        FBitmapCanvas.flush();
    }
    Canvas().CopyRect({0, 0, Width(), Height()}, FBitmapCanvas, {0, 0, Width(), Height()});
}

} // namespace display
