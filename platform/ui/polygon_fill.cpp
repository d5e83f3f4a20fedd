#include "platform/ui/polygon_fill.h"

#include "platform/ui/raster.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {

int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

struct Edge {
    int top;                // first row whose centre it crosses
    int bottom;             // the row after its last
    int64_t x0, y0, dx, dy; // from its upper end, dy > 0
    // The numerator of the crossing grows by 2dx a row, = whole * 2dy + rest.
    int64_t whole, rest;

    Edge(QPoint upper, QPoint lower)
        : top(upper.y()), bottom(lower.y()), x0(upper.x()), y0(upper.y()),
          dx(lower.x() - upper.x()), dy(lower.y() - upper.y()), whole(floorDiv(2 * dx, 2 * dy)),
          rest(2 * dx - whole * 2 * dy) {}

    // The crossing's numerator on row y: its x, the first column whose centre lies at or
    // right of the edge, is ceil(numerator / 2dy) (ceil(x - 1/2) where the edge crosses
    // y + 1/2, in whole numbers).
    int64_t numerator(int y) const { return 2 * x0 * dy + (2 * int64_t(y) + 1 - 2 * y0) * dx - dy; }
};

// Where an edge crosses the current row, carried from row to row: excess is
// x * 2dy - numerator, within 0..2dy - 1, so that the next row's crossing takes additions
// instead of a division.
struct Crossing {
    const Edge* edge;
    int64_t x;
    int64_t excess;

    Crossing(const Edge* crossed, int y) : edge(crossed) {
        const int64_t numerator = edge->numerator(y);
        x = -floorDiv(-numerator, 2 * edge->dy);
        excess = x * 2 * edge->dy - numerator;
    }
    void stepDown() {
        x += edge->whole;
        excess -= edge->rest;
        if (excess < 0) {
            ++x;
            excess += 2 * edge->dy;
        }
    }
};

bool leftOf(const Crossing& a, const Crossing& b) {
    return a.x < b.x;
}

// The lists of one fill, kept between calls so that a picture redrawn every frame takes
// no memory per polygon.
struct Scratch {
    std::vector<Edge> edges;
    // The edges that cross the current row, in the order of their crossings.
    std::vector<Crossing> active;
    std::vector<Crossing> merged;
};

Scratch& scratch() {
    thread_local Scratch lists;
    return lists;
}

} // namespace

void fillPolygon(QImage& image, const Rect& clip, std::span<const QPoint> points, TColor color,
                 PenMode mode) {
    const Rect area = clip.intersected({0, 0, image.width(), image.height()});
    if (area.isEmpty() || points.size() < 3) {
        return;
    }
    Scratch& lists = scratch();
    std::vector<Edge>& edges = lists.edges;
    edges.clear();
    for (size_t i = 0; i < points.size(); ++i) {
        QPoint a = points[i];
        QPoint b = points[(i + 1) % points.size()];
        if (a.y() == b.y()) {
            continue;
        }
        if (a.y() > b.y()) {
            std::swap(a, b);
        }
        edges.emplace_back(a, b);
    }
    std::sort(edges.begin(), edges.end(),
              [](const Edge& l, const Edge& r) { return l.top < r.top; });

    const uint32_t rgb = toQRgb(color) & 0x00FFFFFFu;
    const uint32_t copied = pixelOf(color);
    std::vector<Crossing>& active = lists.active;
    active.clear();
    size_t nextEdge = 0;
    const int firstRow = edges.empty() ? area.Bottom : std::max(area.Top, edges.front().top);
    for (int y = firstRow; y < area.Bottom; ++y) {
        // The crossings of the row above step down. Edges that do not cross keep their
        // order from row to row, so that list is nearly sorted already.
        for (Crossing& crossing : active) {
            crossing.stepDown();
        }
        std::erase_if(active, [y](const Crossing& crossing) { return crossing.edge->bottom <= y; });
        for (size_t i = 1; i < active.size(); ++i) {
            const Crossing moving = active[i];
            size_t j = i;
            for (; j > 0 && leftOf(moving, active[j - 1]); --j) {
                active[j] = active[j - 1];
            }
            active[j] = moving;
        }
        // The edges that start here (the first row may lie below an edge's top, where the
        // clip cuts it) are sorted among themselves and merged in.
        const size_t carried = active.size();
        while (nextEdge < edges.size() && edges[nextEdge].top <= y) {
            if (edges[nextEdge].bottom > y) {
                active.emplace_back(&edges[nextEdge], y);
            }
            ++nextEdge;
        }
        if (active.size() > carried) {
            const auto joined = active.begin() + std::ptrdiff_t(carried);
            std::sort(joined, active.end(), leftOf);
            std::vector<Crossing>& merged = lists.merged;
            merged.clear();
            std::merge(active.begin(), joined, joined, active.end(), std::back_inserter(merged),
                       leftOf);
            active.swap(merged);
        }
        if (active.empty()) {
            if (nextEdge == edges.size()) {
                break;
            }
            continue;
        }
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (size_t i = 0; i + 1 < active.size(); i += 2) {
            const int64_t from = std::max<int64_t>(active[i].x, area.Left);
            const int64_t to = std::min<int64_t>(active[i + 1].x, area.Right);
            if (from >= to) {
                continue;
            }
            if (mode == pmCopy) {
                std::fill(line + from, line + to, copied);
                continue;
            }
            for (int64_t x = from; x < to; ++x) {
                line[x] = mixPixel(line[x], rgb, mode);
            }
        }
    }
}

} // namespace ui
