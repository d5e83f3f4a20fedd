#pragma once

#include "display/frame_averager.h"
#include "display/line_cursor.h"
#include "display/mem_buffer.h"
#include "display/sm_graphic_control.h"

#include "platform/ui/brush.h"
#include "platform/ui/memory_dc.h"
#include "platform/ui/pen.h"

#include <QPoint>
#include <array>
#include <memory>

// The trace screen. It takes frames of pixel heights (a value v shows at row
// Height - v - 1, limited to the picture), averages them, and shows the mean as a line
// trace, as bars, as bars under a scrolling on/off history, or as a waterfall of traces
// shifted diagonally with their hidden parts erased. Up to four cursor lines go over the
// trace; OnBackPaint runs before the screen draws and OnPaint after, on the same canvas,
// so that the owner can lay a background and overlays into the one picture.
//
// Until Loaded the screen has no history picture and no averaging ring: frames written
// then are dropped and the history stays untouched.
namespace display {

enum TCRTScreenKind : int { skWave, skSpectrum, skScroll, skWaterFall };

class TCRTScreen : public TSmGraphicControl {
public:
    static constexpr int maxWidth = 1024;

    explicit TCRTScreen(ui::Component* owner);
    ~TCRTScreen() override;

    void Loaded() override;
    // The width is limited to maxWidth; WaterNumber follows the width's change and stays
    // within 0..Width. A loaded screen makes its history picture again, cleared.
    void SetBounds(int left, int top, int width, int height) override;

    // Averages the frame and shows the mean (in block mode only every Average frames). A
    // null frame is ignored.
    virtual void SetBuffer(const TMemBuffer* value);
    // The mean as 16-bit values (between block means, the running sum); valid until the
    // next read.
    virtual PMemBuffer Buffer();

    ui::TColor BackColor() const { return FBackColor; }
    void SetBackColor(ui::TColor value);
    // The trace's colour, apart from the base control's pen colour.
    ui::TColor PenColor() const { return FPenColor; }
    void SetPenColor(ui::TColor value);
    ui::TColor WaterFallPen() const { return FWaterPen; }
    void SetWaterFallPen(ui::TColor value);

    TLineCursor& VCursor1() { return FVCursor1; }
    TLineCursor& VCursor2() { return FVCursor2; }
    TLineCursor& HCursor1() { return FHCursor1; }
    TLineCursor& HCursor2() { return FHCursor2; }
    // Each takes the given cursor's colour, visibility and value, and redraws.
    void SetVCursor1(const TLineCursor& value);
    void SetVCursor2(const TLineCursor& value);
    void SetHCursor1(const TLineCursor& value);
    void SetHCursor2(const TLineCursor& value);

    int Porog() const { return FPorog; }
    virtual void SetPorog(int value);
    int ShiftX() const { return FShiftX; }
    void SetShiftX(int value) { FShiftX = value; }
    int ShiftY() const { return FShiftY; }
    // Stored as its absolute value.
    void SetShiftY(int value);
    int WaterNumber() const { return FWaterNum; }
    // Stored as its absolute value, at most Width.
    void SetWaterNumber(int value);
    TCRTScreenKind Kind() const { return FKind; }
    // A kind other than the four, or the current one, changes nothing. The scroll and
    // waterfall kinds start from a cleared history.
    void SetKind(TCRTScreenKind value);
    int Average() const { return FAverager.Average(); }
    // Limited to 1..32767; the averaging starts over.
    virtual void SetAverage(int value);
    bool bfGlide() const { return FAverager.Glide(); }
    void SetbfGlide(bool value);
    int ScrollHeight() const { return FScrollHeight; }
    // Limited to 0..Height when written, and again when used, as the height may shrink.
    void SetScrollHeight(int value);

    // Moves the history one step (scroll: up one row; waterfall: ShiftX right, ShiftY up)
    // and redraws.
    void ScrollUp();
    // While locked, writes change the data but do not redraw; the UnLock that opens the
    // last lock redraws once. Calls must pair.
    void Lock();
    void UnLock();
    void UpToDate() override;
    void Paint() override;

    // Raised by each cursor's change.
    virtual void CursorChanged();

    // True while Paint lays the history picture over the whole canvas (the scroll and
    // waterfall kinds, once loaded): nothing an owner draws in OnBackPaint would show.
    bool HistoryCoversPicture() const {
        return FFirstBuff && (FKind == skScroll || FKind == skWaterFall);
    }

    ui::NotifyEvent OnPaint;
    ui::NotifyEvent OnBackPaint;

protected:
    using TPointBuffer = std::array<QPoint, maxWidth>;

    bool IsScreenLoaded() const { return FLoaded; }
    // Every trace point off the picture, the averaging from its start.
    void ResetFrames();
    // A value limited to the picture, and the row it shows at.
    int limitedValue(int value) const;
    int rowOf(int value) const { return Height() - value - 1; }
    int limitedScrollHeight() const;
    // The top of a bar of the scroll kind's lower area for a limited value.
    int scrollBarTop(int value) const;
    // The waterfall's closing points after w trace points spaced step columns apart:
    // down from the last point, along the bottom and up to the first, so that the
    // polygon erases everything below the new trace.
    void closeWaterFall(int step);

    // The steps of Paint, in their order.
    void beginPicture();
    void fillBackground();
    void paintScroll(int bars);
    void paintWaterFall();
    void paintCursors();
    void endPicture();
    // The history row of the scroll kind, at row ScrollHeight - 1 of the history (row is
    // where that row lies in the history picture).
    virtual void paintHistoryRow(ui::Canvas& history, int row);

    TPointBuffer FBuffer{};
    TPointBuffer FScBuffer{};
    std::array<QPoint, maxWidth + 4> FWFBuff{};
    int FPorog = 0;
    int FWaterNum = 0;
    FrameAverager FAverager;
    TMemBuffer FBuff{};

private:
    void CreateBuffers();
    void buildTraces(const FrameAverager::Sums& result);
    void paintCursor(TLineCursor& cursor);

    bool FLoaded = false;
    TCRTScreenKind FKind = skWave;
    ui::TColor FBackColor = ui::clBlack;
    ui::TColor FPenColor = ui::clLime;
    ui::TColor FWaterPen = ui::clGreen;
    TLineCursor FVCursor1;
    TLineCursor FVCursor2;
    TLineCursor FHCursor1;
    TLineCursor FHCursor2;
    int FShiftX = 2;
    int FShiftY = 4;
    // The history picture, with FPen and FBrush selected into it. The shifts move it
    // within itself in one overlap-safe block transfer, which gives the same pixels as
    // a copy out to a scratch picture and back.
    std::unique_ptr<ui::MemoryDC> FFirstBuff;
    // The scroll kind's rows 0..ScrollHeight-1 are a ring in the history picture: a step
    // up moves the row shown at the top instead of every row. FScrollTop is the picture's
    // row shown at the top.
    int FScrollTop = 0;
    int scrollRow(int row) const;
    void stepScrollRing();
    // Puts the ring's top back at the picture's first row, before its height changes.
    void unrollScrollRing();
    ui::Pen FPen;
    ui::Pen FPenSec;
    ui::Pen FPenBr;
    ui::Brush FBrush;
    int FLockCount = 0;
    int FScrollHeight = 0;
};

} // namespace display
