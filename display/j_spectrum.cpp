/*
 * Turns each frame into screen points for the current kind of picture and paints them. A frame
 * passes through SetBuffer into the averager. buildPoints turns the mean, through limitedValue and
 * rowOf, into the trace, the waterfall or scroll buffers and the held maxima, and ScrollUp then
 * moves the history. The second trace takes the same path without averaging. Paint dispatches on
 * Kind between beginPicture and endPicture. Point i sits at column i·StepX, so StepX and the width
 * fix how many entries every buffer uses, and changing StepX, Average or DrawMax clears the held
 * maxima.
 */
#include "display/j_spectrum.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace display {

namespace {

constexpr ui::TColor kSecondTraceColor{0xFFFF00};

// Black towards dark cyan, cyan towards green, green towards yellow, yellow towards red.
std::array<ui::TColor, 64> colourScale() {
    std::array<ui::TColor, 64> scale{};
    for (int i = 0; i < 64; ++i) {
        // k runs 0, 16, … 240 within each block of 16 entries, so entry 20 (block 1, k = 64) is
        // (0, 255, 191).
        const uint8_t k = uint8_t(16 * (i % 16));
        const uint8_t fading = uint8_t(255 - k);
        switch (i / 16) {
        case 0:
            scale[size_t(i)] = ui::TColor::fromRgb(0, k, k);
            break;
        case 1:
            scale[size_t(i)] = ui::TColor::fromRgb(0, 255, fading);
            break;
        case 2:
            scale[size_t(i)] = ui::TColor::fromRgb(k, 255, 0);
            break;
        default:
            scale[size_t(i)] = ui::TColor::fromRgb(255, fading, 0);
            break;
        }
    }
    return scale;
}

} // namespace

TJSpectrum::TJSpectrum(ui::Component* owner) : TCRTScreen(owner) {
    // The width is set before SetStepX so that the point count below is taken from these 400
    // columns.
    SetBounds(Left(), Top(), 400, 200);
    for (TLineCursor* cursor : {&VCursor1(), &VCursor2(), &HCursor1(), &HCursor2()}) {
        cursor->SetVisible(false);
    }
    // FStepX starts at 0, so this call passes its equality test. With the 400 columns it sets
    // WaterNumber to 400 points and places the held maxima.
    SetStepX(1);
    // The scroll kind's lower area starts empty.
    for (QPoint& point : FScBuffer) {
        point.setY(Height());
    }
    FarrRGB = colourScale();
}

int TJSpectrum::PointCount() const {
    // Points sit at columns 0, StepX, 2·StepX, … up to Width - 1. A width of 400 with StepX 3
    // gives 399 / 3 + 1 = 134 points.
    return Width() > 0 ? (Width() - 1) / FStepX + 1 : 0;
}

void TJSpectrum::SetBuffer(const TMemBuffer* value) {
    if (!IsScreenLoaded()) {
        return;
    }
    if (value == nullptr) {
        FBuffer.fill(QPoint(0, 0));
        UpToDate();
        return;
    }
    const int points = PointCount();
    // Only a frame for which add returns true reaches the traces and the history. Otherwise the
    // picture stays as it is.
    if (!FAverager.add(*value, points)) {
        return;
    }
    buildPoints(FAverager.result(), points);
    ScrollUp();
}

PMemBuffer TJSpectrum::Buffer() {
    const FrameAverager::Sums& result = FAverager.result();
    const int points = PointCount();
    for (int i = 0; i < points; ++i) {
        FBuff[size_t(i)] = int16_t(result[size_t(i)]);
    }
    return &FBuff;
}

void TJSpectrum::buildPoints(const FrameAverager::Sums& result, int points) {
    const int step = FStepX;
    if (Kind() == skWaterFall) {
        // The waterfall takes WaterNumber points; those past the frame's n are zero.
        for (int i = 0; i < FWaterNum; ++i) {
            const int v = i < points ? limitedValue(result[size_t(i)]) : 0;
            // The waterfall line lifts values below the threshold up to it, while the main trace
            // keeps the plain value.
            FWFBuff[size_t(i)] = QPoint(i * step, rowOf(std::max(v, FPorog)));
            FBuffer[size_t(i)] = QPoint(i * step, rowOf(v));
        }
        closeWaterFall(step);
        return;
    }
    for (int i = 0; i < points; ++i) {
        const int v = limitedValue(result[size_t(i)]);
        FBuffer[size_t(i)] = QPoint(i * step, rowOf(v));
        // Held maxima grow only in the wave and spectrum kinds. In the scroll kind the bar tops
        // are built instead.
        if (Kind() == skScroll) {
            FScBuffer[size_t(i)] = QPoint(i * step, scrollBarTop(v));
        } else if (FDrawMax) {
            raiseMax(i, result[size_t(i)]);
        }
    }
}

// The unlimited value is compared. A held value past the 16-bit range stays at its end
// rather than wrapping round to the bottom of the picture.
void TJSpectrum::raiseMax(int point, int value) {
    const int64_t reached = int64_t(value) + FBasisLevel;
    int16_t& held = FMaxBuff[size_t(point)];
    // Held values are 0 after a clear, so negative values never raise them.
    if (held < reached) {
        held = int16_t(std::clamp<int64_t>(reached, INT16_MIN, INT16_MAX));
    }
    // With Height 200, a value of 50 reached at BasisLevel 10 is held as 60 and drawn at row 200 -
    // 60 - 1 + 10 = 149. If BasisLevel later becomes 20, the same maximum moves to row 159. The
    // clamp keeps the row inside the picture.
    const int64_t row = int64_t(Height()) - held - 1 + FBasisLevel;
    FMaxBuffer[size_t(point)].setY(int(std::max<int64_t>(0, std::min<int64_t>(row, Height() - 1))));
}

void TJSpectrum::SetBufferImp(const TMemBuffer* value) {
    if (!IsScreenLoaded() || value == nullptr) {
        return;
    }
    const int points = PointCount();
    for (int i = 0; i < points; ++i) {
        // Each point is limited and turned into a row as the main trace is, but straight from the
        // frame.
        FBufferImp[size_t(i)] = QPoint(i * FStepX, rowOf(limitedValue((*value)[size_t(i)])));
    }
    ScrollUp();
}

void TJSpectrum::ClearMaxArray() {
    FMaxBuff.fill(0);
    const int points = PointCount();
    for (int i = 0; i < points; ++i) {
        // Only x is set, so each maximum sits mid-step: x = 2, 6, 10 … for StepX 4. Its row is
        // written when the point next rises.
        FMaxBuffer[size_t(i)].setX(i * FStepX + FStepX / 2);
    }
}

void TJSpectrum::SetDrawMax(bool value) {
    if (value != FDrawMax) {
        FDrawMax = value;
        ClearMaxArray();
    }
}

void TJSpectrum::SetStepX(int value) {
    if (value == FStepX || value < 1 || value > 64) {
        return;
    }
    FStepX = value;
    FWaterNum = PointCount();
    ClearMaxArray();
}

void TJSpectrum::SetAverage(int value) {
    TCRTScreen::SetAverage(value);
    ClearMaxArray();
}

void TJSpectrum::SetPorog(int value) {
    TCRTScreen::SetPorog(value);
    // The threshold shapes the history colours and the waterfall, so the picture is drawn again at
    // once.
    UpToDate();
}

void TJSpectrum::SetDrawImp(bool value) {
    FDrawImp = value;
    for (int i = 0; i < Width(); ++i) {
        // Entries are laid out per column rather than per point, at row Height, one below the
        // picture's last row.
        FBufferImp[size_t(i)] = QPoint(i, Height());
    }
    UpToDate();
}

void TJSpectrum::SetDisableUpdate(bool value) {
    FDisableUpdate = value;
    if (!value) {
        UpToDate();
    }
}

void TJSpectrum::SetMarkerGrid(bool value) {
    FMarkerGrid = value;
    if (!FDisableUpdate) {
        UpToDate();
    }
}

void TJSpectrum::CursorChanged() {
    if (!FDisableUpdate) {
        UpToDate();
    }
}

void TJSpectrum::ClearSpectr() {
    // Averaging starts again from the next frame.
    ResetFrames();
    for (int i = 0; i < Width(); ++i) {
        FBuffer[size_t(i)] = QPoint(i, Height());
        FBufferImp[size_t(i)] = QPoint(i, Height());
    }
    UpToDate();
}

void TJSpectrum::ClearSpectrImp(bool ARefresh) {
    ResetFrames();
    for (int i = 0; i < Width(); ++i) {
        FBufferImp[size_t(i)] = QPoint(i, Height());
    }
    if (ARefresh) {
        UpToDate();
    }
}

void TJSpectrum::NextKind() {
    // Kinds 0 to 3 in turn; from the waterfall the modulo returns to the wave.
    SetKind(TCRTScreenKind((Kind() + 1) % 4));
}

void TJSpectrum::Paint() {
    beginPicture();
    const int points = PointCount();
    switch (Kind()) {
    case skWave:
        paintWave(points);
        break;
    case skSpectrum:
        paintSpectrum(points);
        break;
    case skScroll:
        paintScroll(points);
        break;
    case skWaterFall:
        paintWaterFall();
        break;
    }
    endPicture();
}

void TJSpectrum::paintWave(int points) {
    TMemCanvas& canvas = Canvas();
    fillBackground();
    // The maxima go first so that the trace is drawn over them.
    if (FDrawMax && FMaxKind == 0) {
        for (int i = 0; i < points; ++i) {
            canvas.SetPixel(FMaxBuffer[size_t(i)].x(), FMaxBuffer[size_t(i)].y(), ui::clWhite);
        }
    } else if (FDrawMax && FMaxKind == 1) {
        canvas.Pen.Color = FMaxColor;
        canvas.Polyline(std::span(FMaxBuffer.data(), size_t(points)));
    }
    canvas.Pen.Color = PenColor();
    canvas.Polyline(std::span(FBuffer.data(), size_t(points)));
    // In the trace's own colour the highlighted stretch would not show, so it is skipped.
    if (FPenColorHL != PenColor()) {
        paintHighlight(points);
    }
    // The second trace comes last and lies over everything else.
    paintSecondTrace(points);
}

// The held maxima as white pixels go over each bar as it is drawn.
void TJSpectrum::paintSpectrum(int points) {
    TMemCanvas& canvas = Canvas();
    fillBackground();
    if (FDrawMax && FMaxKind == 1) {
        canvas.Pen.Color = FMaxColor;
        canvas.Polyline(std::span(FMaxBuffer.data(), size_t(points)));
    }
    canvas.Pen.Color = PenColor();
    const bool maxPixels = FDrawMax && FMaxKind == 0;
    for (int i = 0; i < points; ++i) {
        const QPoint top = FBuffer[size_t(i)];
        canvas.MoveTo(top.x(), top.y());
        // Each bar runs from its trace point down to the bottom edge.
        canvas.LineTo(top.x(), Height());
        if (maxPixels) {
            // This pixel is set right after its bar so the bar cannot cover it. With StepX 1 the
            // maximum shares the bar's column.
            canvas.SetPixel(FMaxBuffer[size_t(i)].x(), FMaxBuffer[size_t(i)].y(), ui::clWhite);
        }
    }
    paintSecondTrace(points);
}

// The trace from point a to point b - 1 between the vertical cursors, whose ValueEx are
// point numbers. Values written before the screen was loaded were never limited, so they
// are limited here to the trace.
void TJSpectrum::paintHighlight(int points) {
    if (points == 0) {
        return;
    }
    const int a = std::clamp(VCursor1().ValueEx(), 0, points - 1);
    const int b = std::clamp(VCursor2().ValueEx(), 0, points - 1);
    TMemCanvas& canvas = Canvas();
    canvas.Pen.Color = FPenColorHL;
    canvas.MoveTo(FBuffer[size_t(a)].x(), FBuffer[size_t(a)].y());
    // From a = 10 and b = 14, segments reach points 11, 12 and 13. With b at most a + 1 nothing is
    // drawn.
    for (int i = a + 1; i <= b - 1; ++i) {
        canvas.LineTo(FBuffer[size_t(i)].x(), FBuffer[size_t(i)].y());
    }
}

void TJSpectrum::paintSecondTrace(int points) {
    if (FDrawImp) {
        TMemCanvas& canvas = Canvas();
        canvas.Pen.Color = kSecondTraceColor;
        canvas.Polyline(std::span(FBufferImp.data(), size_t(points)));
    }
}

// Each point's column of the history row takes the colour of its height above the
// threshold; the columns between points keep what scrolled up into them.
void TJSpectrum::paintHistoryRow(ui::Canvas& history, int row) {
    const int64_t height = Height();
    const int points = PointCount();
    for (int i = 0; i < points; ++i) {
        const int y = FBuffer[size_t(i)].y();
        // A point above the picture is skipped, and its column keeps the colour scrolled into it.
        if (y < 0) {
            continue;
        }
        // Height 200, a point at row 150 and threshold 20 give 200 - 150 + 1 - 20 = 31, colour 31
        // of the scale. A result of 0 or less gives the background.
        const int64_t above = height - y + 1 - FPorog;
        history.SetPixel(i * FStepX, row,
                         above <= 0 ? BackColor() : FarrRGB[size_t(std::min<int64_t>(above, 63))]);
    }
}

} // namespace display
