#pragma once

#include "display/crt_screen.h"

#include <algorithm>
#include <array>

// The spectrum panel: a trace screen whose frame holds one value per trace point, a point
// every StepX columns, so n = (Width - 1) / StepX + 1 points. It adds a held maximum of
// every point, a second trace over the first, the stretch of the trace between the two
// vertical cursors in its own colour, a 64-colour scale for the scrolling history, and a
// flag that holds back the redraws that cursors and MarkerGrid cause.
namespace display {

class TJSpectrum : public TCRTScreen {
public:
    explicit TJSpectrum(ui::Component* owner);

    // Averages the frame's n points and shows the mean. A null frame puts every trace
    // point at the corner (0, 0) and redraws, without averaging or a history step.
    void SetBuffer(const TMemBuffer* value) override;
    // The mean of the n points as 16-bit values; valid until the next read.
    PMemBuffer Buffer() override;
    // The held maxima, stored with the BasisLevel of the moment each was reached added.
    PMemBuffer PMaxBuffer() { return &FMaxBuff; }
    // The second trace, n points, not averaged; it also moves the history one step. A
    // null frame is ignored.
    void SetBufferImp(const TMemBuffer* value);

    // The reference offset in pixels: held maxima are drawn relative to the current one,
    // so they move with the owner's scale.
    int BasisLevel() const { return FBasisLevel; }
    void SetBasisLevel(int value) { FBasisLevel = value; }
    bool DrawMax() const { return FDrawMax; }
    // A change clears the held maxima, without a redraw.
    void SetDrawMax(bool value);
    ui::TColor MaxColor() const { return FMaxColor; }
    void SetMaxColor(ui::TColor value) { FMaxColor = value; }
    // 0: held maxima as white pixels; 1: as a line in MaxColor; else not drawn.
    int MaxKind() const { return FMaxKind; }
    void SetMaxKind(int value) { FMaxKind = value; }
    int StepX() const { return FStepX; }
    // Only 1..64 is taken; WaterNumber becomes the new point count and the held maxima
    // are cleared, without a redraw.
    void SetStepX(int value);
    ui::TColor ColorScroll() const { return FColorScroll; }
    void SetColorScroll(ui::TColor value) { FColorScroll = value; }
    // Also clears the held maxima.
    void SetAverage(int value) override;
    // Also redraws.
    void SetPorog(int value) override;
    bool DrawImp() const { return FDrawImp; }
    // Either way the second trace starts again just below the picture.
    void SetDrawImp(bool value);
    // Read by the owner's overlay; the panel only redraws for it.
    bool MarkerGrid() const { return FMarkerGrid; }
    void SetMarkerGrid(bool value);
    ui::TColor PenColorHL() const { return FPenColorHL; }
    void SetPenColorHL(ui::TColor value) { FPenColorHL = value; }
    bool DisableUpdate() const { return FDisableUpdate; }
    // Clearing it redraws.
    void SetDisableUpdate(bool value);

    // The number of trace points, n.
    int PointCount() const;
    // The colour of the scroll history for a value `index` steps above the threshold; the
    // scale ends at 63.
    ui::TColor ColorScale(int index) const { return FarrRGB[size_t(std::clamp(index, 0, 63))]; }

    void ClearMaxArray();
    // Both traces below the picture and the averaging from its start; redraws.
    void ClearSpectr();
    // The second trace below the picture; the main trace too is off the picture until the
    // next frame.
    void ClearSpectrImp(bool ARefresh);
    // Wave, spectrum, scroll, waterfall, and round again.
    void NextKind();

    void CursorChanged() override;
    void Paint() override;

protected:
    void paintHistoryRow(ui::Canvas& history, int row) override;

private:
    void buildPoints(const FrameAverager::Sums& result, int points);
    void raiseMax(int point, int value);
    void paintWave(int points);
    void paintSpectrum(int points);
    void paintHighlight(int points);
    void paintSecondTrace(int points);

    TMemBuffer FMaxBuff{};
    TPointBuffer FMaxBuffer{};
    bool FDrawMax = false;
    ui::TColor FMaxColor = ui::clWhite;
    int FMaxKind = 0;
    ui::TColor FColorScroll{0x808080};
    int FBasisLevel = 0;
    int FStepX = 0;
    bool FDisableUpdate = false;
    TPointBuffer FBufferImp{};
    bool FDrawImp = false;
    bool FMarkerGrid = false;
    std::array<ui::TColor, 64> FarrRGB{};
    ui::TColor FPenColorHL = ui::clLime;
};

} // namespace display
