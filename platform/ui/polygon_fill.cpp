#include "platform/ui/polygon_fill.h"

#include "platform/ui/raster.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {

struct Edge {
    int top;                // first row whose centre it crosses
    int bottom;             // the row after its last
    int64_t x0, y0, dx, dy; // from its upper end, dy > 0
};

int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The first column whose centre lies at or right of the edge on row y:
// ceil(x - 1/2) with x where the edge crosses y + 1/2, in whole numbers.
int64_t firstColumnRightOf(const Edge& edge, int y) {
    const int64_t numerator =
        2 * edge.x0 * edge.dy + (2 * int64_t(y) + 1 - 2 * edge.y0) * edge.dx - edge.dy;
    const int64_t denominator = 2 * edge.dy;
    return -floorDiv(-numerator, denominator);
}

struct Crossing {
    int64_t x;
    const Edge* edge;
};

// The lists of one fill, kept between calls so that a picture redrawn every frame takes
// no memory per polygon.
struct Scratch {
    std::vector<Edge> edges;
    // The edges that cross the current row, in the order of their crossings.
    std::vector<Crossing> active;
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
        edges.push_back({a.y(), b.y(), a.x(), a.y(), b.x() - a.x(), b.y() - a.y()});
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
        while (nextEdge < edges.size() && edges[nextEdge].top <= y) {
            active.push_back({0, &edges[nextEdge++]});
        }
        std::erase_if(active, [y](const Crossing& crossing) { return crossing.edge->bottom <= y; });
        if (active.empty()) {
            if (nextEdge == edges.size()) {
                break;
            }
            continue;
        }
        for (Crossing& crossing : active) {
            crossing.x = firstColumnRightOf(*crossing.edge, y);
        }
        // Edges that do not cross keep their order from row to row, so the list is nearly
        // sorted already: mostly only the edges that joined it move far.
        for (size_t i = 1; i < active.size(); ++i) {
            const Crossing moving = active[i];
            size_t j = i;
            for (; j > 0 && active[j - 1].x > moving.x; --j) {
                active[j] = active[j - 1];
            }
            active[j] = moving;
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
