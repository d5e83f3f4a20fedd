#include "display/crt_screen.h"

#include "platform/core/rounding.h"

#include "platform/ui/blit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>

namespace display {

namespace {

ui::Pen solidPen(ui::TColor color) {
    return ui::Pen{color, ui::psSolid, ui::pmCopy, 1};
}

// Taken in 64 bits: the most negative int has no positive twin of its own width.
int64_t absolute(int value) {
    return std::abs(int64_t(value));
}

} // namespace

TCRTScreen::TCRTScreen(ui::Component* owner) : TSmGraphicControl(owner) {
    SetBounds(Left(), Top(), 200, 128);
    TLineCursor* const cursors[] = {&FVCursor1, &FVCursor2, &FHCursor1, &FHCursor2};
    for (TLineCursor* cursor : cursors) {
        cursor->SetMode(ui::pmXor);
        cursor->SetStyle(ui::psSolid);
        cursor->SetColor(ui::clWhite);
        cursor->OnChange = [this](TLineCursor*) { CursorChanged(); };
    }
    FVCursor1.SetValue(100);
    FVCursor1.SetVisible(true);
    FHCursor1.SetValue(64);
    FHCursor1.SetVisible(true);
    FWaterNum = Width();
    FScrollHeight = Height();
    FPen = solidPen(FPenColor);
    FPenSec = solidPen(FWaterPen);
    FPenBr = solidPen(FBackColor);
    FBrush = ui::Brush{FBackColor, ui::bsSolid};
    SetControlStyle(ui::csCaptureMouse | ui::csClickEvents | ui::csOpaque | ui::csDoubleClicks);
}

TCRTScreen::~TCRTScreen() = default;

void TCRTScreen::Loaded() {
    TSmGraphicControl::Loaded();
    CreateBuffers();
    FAverager.allocateZeroed();
    for (TLineCursor* cursor : {&FVCursor1, &FVCursor2}) {
        cursor->SetKind(lsVertical);
        cursor->SetParent(this);
    }
    for (TLineCursor* cursor : {&FHCursor1, &FHCursor2}) {
        cursor->SetKind(lsHorizontal);
        cursor->SetParent(this);
    }
    FLoaded = true;
}

void TCRTScreen::SetBounds(int left, int top, int width, int height) {
    if (width == Width() && height == Height()) {
        TSmGraphicControl::SetBounds(left, top, width, height);
        return;
    }
    width = std::clamp(width, 0, maxWidth);
    const QSize before(Width(), Height());
    FWaterNum += width - Width();
    TSmGraphicControl::SetBounds(left, top, width, height);
    // A shrink by more than WaterNumber would leave it negative.
    FWaterNum = std::clamp(FWaterNum, 0, Width());
    if (FLoaded && QSize(Width(), Height()) != before) {
        CreateBuffers();
    }
}

// The history picture at the screen's size, cleared, with the trace pen and the
// background brush selected into it.
void TCRTScreen::CreateBuffers() {
    FFirstBuff.reset();
    FFirstBuff = std::make_unique<ui::MemoryDC>(Width(), Height());
    FBrush = ui::Brush{FBackColor, ui::bsSolid};
    FPenBr = solidPen(FBackColor);
    FPen = solidPen(FPenColor);
    FFirstBuff->Brush = FBrush;
    FFirstBuff->Pen = FPen;
    FFirstBuff->FillRect({0, 0, Width(), Height()});
    FScrollTop = 0;
}

void TCRTScreen::ResetFrames() {
    FBuffer.fill(QPoint(-1, -1));
    FWFBuff.fill(QPoint(-1, -1));
    FAverager.reset();
}

void TCRTScreen::SetBuffer(const TMemBuffer* value) {
    if (!FLoaded || value == nullptr) {
        return;
    }
    if (!FAverager.add(*value, Width())) {
        return;
    }
    buildTraces(FAverager.result());
    ScrollUp();
}

PMemBuffer TCRTScreen::Buffer() {
    const FrameAverager::Sums& result = FAverager.result();
    for (int i = 0; i < Width(); ++i) {
        FBuff[size_t(i)] = int16_t(result[size_t(i)]);
    }
    return &FBuff;
}

int TCRTScreen::limitedValue(int value) const {
    return std::max(0, std::min(value, Height() - 1));
}

int TCRTScreen::limitedScrollHeight() const {
    return std::clamp(FScrollHeight, 0, Height());
}

// q = (Height - ScrollHeight) * v / Height, brought to the nearest whole row, halves to
// the even one.
int TCRTScreen::scrollBarTop(int value) const {
    const int64_t height = Height();
    if (height == 0) {
        return -1;
    }
    const int64_t q = platform::dividedToEven((height - limitedScrollHeight()) * value, height);
    return int(height - q - 1);
}

void TCRTScreen::buildTraces(const FrameAverager::Sums& result) {
    const int width = Width();
    for (int i = 0; i < width; ++i) {
        const int v = limitedValue(result[size_t(i)]);
        FBuffer[size_t(i)] = QPoint(i, rowOf(v));
        if (FKind == skScroll) {
            FScBuffer[size_t(i)] = QPoint(i, scrollBarTop(v));
        } else if (FKind == skWaterFall) {
            FWFBuff[size_t(i)] = QPoint(i, rowOf(std::max(v, FPorog)));
        }
    }
    if (FKind == skWaterFall) {
        closeWaterFall(1);
    }
}

// Without trace points there is nothing to close, and no new trace goes on the history.
void TCRTScreen::closeWaterFall(int step) {
    const int w = FWaterNum;
    if (w == 0) {
        return;
    }
    const int right = w * step;
    FWFBuff[size_t(w)] = QPoint(right, FBuffer[size_t(w - 1)].y());
    FWFBuff[size_t(w + 1)] = QPoint(right, Height());
    FWFBuff[size_t(w + 2)] = QPoint(-1, Height());
    FWFBuff[size_t(w + 3)] = QPoint(-1, FBuffer[0].y());
}

void TCRTScreen::ScrollUp() {
    if (FFirstBuff) {
        ui::MemoryDC& history = *FFirstBuff;
        const int width = Width();
        const int height = Height();
        if (FKind == skScroll) {
            stepScrollRing();
        } else if (FKind == skWaterFall) {
            // A shift beyond the picture moves nothing into it, whatever its size.
            const int dx = std::clamp(FShiftX, -width, width);
            const int dy = std::min(FShiftY, height);
            ui::BitBlt(history, dx, -dy, width, height, history, 0, 0);
        }
    }
    UpToDate();
}

int TCRTScreen::scrollRow(int row) const {
    const int ring = limitedScrollHeight();
    return ring == 0 ? row : (FScrollTop + row) % ring;
}

// Rows 1..ScrollHeight-1 move up one row and the last row keeps what it held, as a copy
// of the picture one row up within itself would leave them; the bars' area stays.
void TCRTScreen::stepScrollRing() {
    const int ring = limitedScrollHeight();
    if (ring < 2) {
        return;
    }
    QImage& picture = *FFirstBuff->Handle();
    FFirstBuff->flush();
    const uchar* last = picture.constScanLine(scrollRow(ring - 1));
    FScrollTop = (FScrollTop + 1) % ring;
    std::memcpy(picture.scanLine(scrollRow(ring - 1)), last, size_t(picture.bytesPerLine()));
}

void TCRTScreen::unrollScrollRing() {
    if (!FFirstBuff || FScrollTop == 0) {
        return;
    }
    QImage& picture = *FFirstBuff->Handle();
    FFirstBuff->flush();
    uchar* rows = picture.bits();
    const qsizetype line = picture.bytesPerLine();
    std::rotate(rows, rows + FScrollTop * line, rows + limitedScrollHeight() * line);
    FScrollTop = 0;
}

void TCRTScreen::SetBackColor(ui::TColor value) {
    if (value == FBackColor) {
        return;
    }
    FBackColor = value;
    FBrush = ui::Brush{value, ui::bsSolid};
    FPenBr = solidPen(value);
    if (FFirstBuff) {
        FFirstBuff->Brush = FBrush;
    }
    UpToDate();
}

void TCRTScreen::SetPenColor(ui::TColor value) {
    if (value == FPenColor) {
        return;
    }
    FPenColor = value;
    FPen = solidPen(value);
    if (FFirstBuff) {
        FFirstBuff->Pen = FPen;
    }
    UpToDate();
}

void TCRTScreen::SetWaterFallPen(ui::TColor value) {
    if (value == FWaterPen) {
        return;
    }
    FWaterPen = value;
    FPenSec = solidPen(value);
    if (FKind == skWaterFall) {
        UpToDate();
    }
}

void TCRTScreen::SetVCursor1(const TLineCursor& value) {
    FVCursor1.Assign(value);
    UpToDate();
}

void TCRTScreen::SetVCursor2(const TLineCursor& value) {
    FVCursor2.Assign(value);
    UpToDate();
}

void TCRTScreen::SetHCursor1(const TLineCursor& value) {
    FHCursor1.Assign(value);
    UpToDate();
}

void TCRTScreen::SetHCursor2(const TLineCursor& value) {
    FHCursor2.Assign(value);
    UpToDate();
}

void TCRTScreen::SetPorog(int value) {
    FPorog = value;
}

void TCRTScreen::SetShiftY(int value) {
    if (value != FShiftY) {
        FShiftY = int(std::min<int64_t>(absolute(value), INT32_MAX));
    }
}

void TCRTScreen::SetWaterNumber(int value) {
    if (value == FWaterNum) {
        return;
    }
    FWaterNum = int(std::min<int64_t>(absolute(value), Width()));
    if (FKind == skWaterFall) {
        if (FLoaded) {
            CreateBuffers();
        }
        ResetFrames();
    }
    UpToDate();
}

void TCRTScreen::SetKind(TCRTScreenKind value) {
    if (value < skWave || value > skWaterFall || value == FKind) {
        return;
    }
    FKind = value;
    if (value == skScroll || value == skWaterFall) {
        if (FFirstBuff) {
            FFirstBuff->FillRect({0, 0, Width(), Height()});
        }
        FScrollTop = 0;
        ResetFrames();
    }
    UpToDate();
}

void TCRTScreen::SetAverage(int value) {
    if (value == FAverager.Average()) {
        return;
    }
    FAverager.SetAverage(std::clamp(value, 1, FrameAverager::maxAverage));
    ResetFrames();
}

void TCRTScreen::SetbfGlide(bool value) {
    if (value == FAverager.Glide()) {
        return;
    }
    FAverager.SetGlide(value);
    if (value) {
        ResetFrames();
    }
}

void TCRTScreen::SetScrollHeight(int value) {
    if (value != FScrollHeight) {
        unrollScrollRing();
        FScrollHeight = std::clamp(value, 0, Height());
    }
}

void TCRTScreen::Lock() {
    ++FLockCount;
}

void TCRTScreen::UnLock() {
    if (--FLockCount == 0) {
        UpToDate();
    }
}

void TCRTScreen::UpToDate() {
    if (FLockCount == 0) {
        TSmGraphicControl::UpToDate();
    }
}

void TCRTScreen::CursorChanged() {
    UpToDate();
}

void TCRTScreen::Paint() {
    beginPicture();
    TMemCanvas& canvas = Canvas();
    const int width = Width();
    switch (FKind) {
    case skWave:
        fillBackground();
        canvas.Polyline(std::span(FBuffer.data(), size_t(width)));
        break;
    case skSpectrum:
        fillBackground();
        for (int i = 0; i < width; ++i) {
            canvas.MoveTo(FBuffer[size_t(i)].x(), FBuffer[size_t(i)].y());
            canvas.LineTo(FBuffer[size_t(i)].x(), Height());
        }
        break;
    case skScroll:
        paintScroll(width);
        break;
    case skWaterFall:
        paintWaterFall();
        break;
    }
    endPicture();
}

void TCRTScreen::beginPicture() {
    if (OnBackPaint) {
        OnBackPaint(this);
    }
    TMemCanvas& canvas = Canvas();
    canvas.Pen.Color = FPenColor;
    canvas.Pen.Mode = ui::pmCopy;
    canvas.Pen.Style = ui::psSolid;
    canvas.Brush.Style = ui::bsSolid;
    canvas.Brush.Color = FBackColor;
}

// What the owner drew as background stays.
void TCRTScreen::fillBackground() {
    if (!OnBackPaint) {
        Canvas().FillRect({0, 0, Width(), Height()});
    }
}

void TCRTScreen::paintScroll(int bars) {
    if (!FFirstBuff) {
        return;
    }
    ui::MemoryDC& history = *FFirstBuff;
    const int height = Height();
    const int scrollHeight = limitedScrollHeight();
    if (height > scrollHeight) {
        history.FillRect({0, scrollHeight, Width(), height});
        // A bar reaches at most into the history's last row, whose new pixels then cover
        // it in the same columns; it is kept off the ring, where that row lies elsewhere.
        history.SetClipRect({0, scrollHeight, Width(), height});
        for (int i = 0; i < bars; ++i) {
            history.MoveTo(FBuffer[size_t(i)].x(), FScBuffer[size_t(i)].y());
            history.LineTo(FBuffer[size_t(i)].x(), height);
        }
        history.ResetClipRect();
    }
    if (scrollHeight != 0) {
        paintHistoryRow(history, scrollRow(scrollHeight - 1));
    }
    // The ring from its top row on, then its rows before the top, then the bars.
    const int top = FScrollTop;
    ui::BitBlt(Canvas(), 0, 0, Width(), scrollHeight - top, history, 0, top);
    ui::BitBlt(Canvas(), 0, scrollHeight - top, Width(), top, history, 0, 0);
    ui::BitBlt(Canvas(), 0, scrollHeight, Width(), height - scrollHeight, history, 0, scrollHeight);
}

// Lit where the value clears the threshold (v + 2 > Porog, as the post has always shown
// it), dark elsewhere.
void TCRTScreen::paintHistoryRow(ui::Canvas& history, int row) {
    const int height = Height();
    for (int i = 0; i < Width(); ++i) {
        const int y = FBuffer[size_t(i)].y();
        if (y >= 0) {
            history.SetPixel(i, row, height - y + 1 > FPorog ? FPenColor : FBackColor);
        }
    }
}

// The new trace goes on at the bottom left of the shifted history: the columns the shift
// opened are blackened, the polygon under the trace erases the older traces it covers,
// then the trace and, brighter, the trace cut off at the threshold.
void TCRTScreen::paintWaterFall() {
    if (!FFirstBuff) {
        return;
    }
    ui::MemoryDC& history = *FFirstBuff;
    const int height = Height();
    ui::PatBlt(history, 0, 0, FShiftX, height, ui::BLACKNESS);
    const size_t w = size_t(FWaterNum);
    if (w > 0) {
        history.Pen = FPenBr;
        history.Polygon(std::span(FWFBuff.data(), w + 4));
        history.Pen = FPenSec;
        history.Polyline(std::span(FBuffer.data(), w));
        history.Pen = FPen;
        history.Polyline(std::span(FWFBuff.data(), w));
    }
    ui::BitBlt(Canvas(), 0, 0, Width(), height, history, 0, 0);
}

void TCRTScreen::paintCursors() {
    for (TLineCursor* cursor : {&FVCursor1, &FVCursor2, &FHCursor1, &FHCursor2}) {
        if (cursor->Visible()) {
            paintCursor(*cursor);
        }
    }
}

void TCRTScreen::paintCursor(TLineCursor& cursor) {
    TMemCanvas& canvas = Canvas();
    canvas.Pen.Mode = cursor.Mode();
    canvas.Pen.Style = cursor.Style();
    canvas.Pen.Color = cursor.Color();
    if (cursor.Kind() == lsVertical) {
        canvas.MoveTo(cursor.Value(), 0);
        canvas.LineTo(cursor.Value(), Height());
        return;
    }
    // A value written before Loaded is not limited: any row off the picture draws the
    // same nothing.
    const int y = int(std::clamp<int64_t>(int64_t(Height()) - cursor.Value() - 1, -1, Height()));
    canvas.MoveTo(0, y);
    canvas.LineTo(Width() - 1, y);
}

void TCRTScreen::endPicture() {
    paintCursors();
    if (OnPaint) {
        OnPaint(this);
    }
}

} // namespace display
