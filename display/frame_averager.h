#pragma once

#include "display/mem_buffer.h"

#include <array>
#include <cstdint>
#include <memory>

// The averaging of a screen's frames. In sliding mode every frame gives the mean of the
// last Average frames, kept in a ring of rows that is summed anew for each frame; in
// block mode every Average frames give one mean and the frames between give nothing.
// Means truncate toward zero.
namespace display {

class FrameAverager {
public:
    static constexpr int maxAverage = 32767;
    static constexpr int columns = 1024;
    using Sums = std::array<int32_t, columns>;

    int Average() const { return FAverage; }
    // The count is stored as given (the screen limits it to 1..maxAverage). In sliding
    // mode a ring too small for it, or more than 32 rows too large, is made again; its
    // rows are left for reset() to clear.
    void SetAverage(int value);
    bool Glide() const { return FGlideAver; }
    // Sliding mode gets a new ring, to be cleared by reset(); block mode lets the ring go
    // and starts its sums over.
    void SetGlide(bool value);

    // A ring of the current size, zero-filled, whatever the mode: the screen's start.
    void allocateZeroed();
    // The ring (when there is one) and the sums to zero, the averaging from its start.
    void reset();

    // Averages the first `points` values of frame; true when a mean is ready in result().
    bool add(const TMemBuffer& frame, int points);
    // The last mean; in block mode between means, the running sum.
    const Sums& result() const { return FAverArray; }

    bool hasRing() const { return FAverBuffer != nullptr; }
    int ringRows() const { return FMaxAverage; }

private:
    void allocate();
    void slide(const TMemBuffer& frame, int points);
    bool accumulate(const TMemBuffer& frame, int points);

    std::unique_ptr<TMemBuffer[]> FAverBuffer;
    int FMaxAverage = 4;
    Sums FAverArray{};
    int FAverage = 1;
    int FIndex = 0;
    bool FGlideAver = true;
    bool FGlideLoaded = false;
};

} // namespace display
