#include "platform/ui/polygon_fill.h"

#include "platform/ui/raster.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {

int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// An edge's crossings with the centres of the rows it spans, walked from its upper end:
// on row y the first column whose centre lies at or right of the edge is
// ceil(numerator / 2dy) (ceil(x - 1/2) where the edge crosses y + 1/2, in whole numbers).
// One row down the numerator grows by 2dx, so the walk takes additions: excess is
// x * 2dy - numerator, kept within 0..2dy - 1.
class EdgeWalk {
public:
    EdgeWalk(QPoint upper, QPoint lower, int firstRow)
        : denominator_(2 * int64_t(lower.y() - upper.y())) {
        const int64_t dx = int64_t(lower.x()) - upper.x();
        const int64_t dy = int64_t(lower.y()) - upper.y();
        const int64_t numerator =
            2 * int64_t(upper.x()) * dy + (2 * int64_t(firstRow) + 1 - 2 * upper.y()) * dx - dy;
        x_ = -floorDiv(-numerator, denominator_);
        excess_ = x_ * denominator_ - numerator;
        whole_ = floorDiv(2 * dx, denominator_);
        rest_ = 2 * dx - whole_ * denominator_;
    }

    int64_t x() const { return x_; }
    // Without a branch: whether the column moves on by one more is as good as random
    // along a jagged trace.
    void stepDown() {
        excess_ -= rest_;
        const int64_t carry = excess_ < 0;
        x_ += whole_ + carry;
        excess_ += carry * denominator_;
    }

private:
    int64_t denominator_;
    int64_t x_;
    int64_t excess_;
    int64_t whole_;
    int64_t rest_;
};

// The crossings of one fill, bucketed by row, kept between calls so that a picture
// redrawn every frame takes no memory per polygon.
struct Scratch {
    // Where each row's crossings start in `columns`; two entries more than rows.
    std::vector<int> rowStart;
    std::vector<int> columns;
};

Scratch& scratch() {
    thread_local Scratch lists;
    return lists;
}

// The rows of an edge inside the clip's rows.
struct RowSpan {
    int first;
    int end;
};

RowSpan rowsOf(QPoint upper, QPoint lower, const Rect& area) {
    return {std::max(upper.y(), area.Top), std::min(lower.y(), area.Bottom)};
}

// Crossings come in the order of the polygon's edges: along a trace that runs left to
// right they are in order already, and only the few closing edges are out of place.
void sortRow(int* first, int* last) {
    size_t outOfOrder = 0;
    for (const int* at = first + 1; at < last; ++at) {
        outOfOrder += at[-1] > at[0];
    }
    if (outOfOrder == 0) {
        return;
    }
    if (outOfOrder > 4) {
        std::sort(first, last);
        return;
    }
    for (int* at = first + 1; at < last; ++at) {
        const int moving = *at;
        int* to = at;
        for (; to > first && to[-1] > moving; --to) {
            *to = to[-1];
        }
        *to = moving;
    }
}

} // namespace

void fillPolygon(QImage& image, const Rect& clip, std::span<const QPoint> points, TColor color,
                 PenMode mode) {
    const Rect area = clip.intersected({0, 0, image.width(), image.height()});
    if (area.isEmpty() || points.size() < 3) {
        return;
    }
    const auto edgeAt = [&](size_t i) {
        const QPoint a = points[i];
        const QPoint b = points[(i + 1) % points.size()];
        return a.y() < b.y() ? std::pair(a, b) : std::pair(b, a);
    };
    // Count each row's crossings, then walk every edge down its rows into the buckets.
    Scratch& lists = scratch();
    std::vector<int>& rowStart = lists.rowStart;
    rowStart.assign(size_t(area.Height()) + 2, 0);
    for (size_t i = 0; i < points.size(); ++i) {
        const auto [upper, lower] = edgeAt(i);
        const RowSpan rows = rowsOf(upper, lower, area);
        if (rows.first < rows.end) {
            ++rowStart[size_t(rows.first - area.Top) + 1];
            --rowStart[size_t(rows.end - area.Top) + 1];
        }
    }
    // Each entry held the change in the number of edges crossing from the row before; summed
    // twice it becomes the count of each row, then the start of each row's bucket.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t row = 1; row < rowStart.size(); ++row) {
            rowStart[row] += rowStart[row - 1];
        }
    }
    std::vector<int>& columns = lists.columns;
    columns.resize(size_t(rowStart.back()));
    for (size_t i = 0; i < points.size(); ++i) {
        const auto [upper, lower] = edgeAt(i);
        const RowSpan rows = rowsOf(upper, lower, area);
        if (rows.first >= rows.end) {
            continue;
        }
        EdgeWalk walk(upper, lower, rows.first);
        for (int y = rows.first; y < rows.end; ++y, walk.stepDown()) {
            // Held within the clip's columns, which keeps their order and their spans.
            const int64_t x = std::clamp<int64_t>(walk.x(), area.Left, area.Right);
            columns[size_t(rowStart[size_t(y - area.Top)]++)] = int(x);
        }
    }
    // Each bucket's start moved to its end; the row before's end is its start.
    const uint32_t rgb = toQRgb(color) & 0x00FFFFFFu;
    const uint32_t copied = pixelOf(color);
    int start = 0;
    for (int y = area.Top; y < area.Bottom; ++y) {
        const int end = rowStart[size_t(y - area.Top)];
        int* const first = columns.data() + start;
        int* const last = columns.data() + end;
        start = end;
        if (last - first < 2) {
            continue;
        }
        sortRow(first, last);
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (const int* pair = first; pair + 1 < last; pair += 2) {
            const int from = pair[0];
            const int to = pair[1];
            if (from >= to) {
                continue;
            }
            if (mode == pmCopy) {
                fillRun(line + from, to - from, copied);
                continue;
            }
            for (int x = from; x < to; ++x) {
                line[x] = mixPixel(line[x], rgb, mode);
            }
        }
    }
}

} // namespace ui
