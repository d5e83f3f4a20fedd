#include "display/frame_averager.h"

#include <algorithm>

namespace display {

void FrameAverager::SetAverage(int value) {
    FAverage = value;
    if (FGlideAver && (FMaxAverage < FAverage || FMaxAverage > FAverage + 32)) {
        allocate();
    }
}

void FrameAverager::SetGlide(bool value) {
    FGlideAver = value;
    if (value) {
        allocate();
        return;
    }
    FAverBuffer.reset();
    FIndex = 0;
    FAverArray.fill(0);
}

// Rows come in fours, so that small changes of the count keep the ring.
void FrameAverager::allocate() {
    FAverBuffer.reset();
    FMaxAverage = (FAverage + 3) / 4 * 4;
    FAverBuffer = std::make_unique_for_overwrite<TMemBuffer[]>(size_t(FMaxAverage));
}

void FrameAverager::allocateZeroed() {
    FAverBuffer.reset();
    FAverBuffer = std::make_unique<TMemBuffer[]>(size_t(FMaxAverage));
}

void FrameAverager::reset() {
    if (FAverBuffer) {
        std::fill_n(FAverBuffer.get(), FMaxAverage, TMemBuffer{});
    }
    FAverArray.fill(0);
    FIndex = 0;
    FGlideLoaded = false;
}

bool FrameAverager::add(const TMemBuffer& frame, int points) {
    points = std::clamp(points, 0, columns);
    if (FGlideAver) {
        slide(frame, points);
        return true;
    }
    return accumulate(frame, points);
}

// Sliding mode keeps at least Average rows (the ring is made again whenever the count
// outgrows it), so the write row is always inside the ring. The sums are made anew
// from every row each time: nothing drifts, whatever the frames were.
void FrameAverager::slide(const TMemBuffer& frame, int points) {
    std::copy_n(frame.begin(), points, FAverBuffer[size_t(FIndex)].begin());
    const int rows = FGlideLoaded ? FAverage : FIndex + 1;
    std::fill_n(FAverArray.begin(), points, 0);
    for (int row = 0; row < rows; ++row) {
        const TMemBuffer& values = FAverBuffer[size_t(row)];
        for (int i = 0; i < points; ++i) {
            FAverArray[size_t(i)] += values[size_t(i)];
        }
    }
    for (int i = 0; i < points; ++i) {
        FAverArray[size_t(i)] /= rows;
    }
    if (++FIndex == FAverage) {
        FIndex = 0;
        FGlideLoaded = true;
    }
}

bool FrameAverager::accumulate(const TMemBuffer& frame, int points) {
    if (FIndex == 0) {
        FAverArray.fill(0);
    }
    for (int i = 0; i < points; ++i) {
        FAverArray[size_t(i)] += frame[size_t(i)];
    }
    if (++FIndex < FAverage) {
        return false;
    }
    FIndex = 0;
    if (FAverage > 1) {
        for (int32_t& sum : FAverArray) {
            sum /= FAverage;
        }
    }
    return true;
}

} // namespace display
