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

} // namespace

void fillPolygon(QImage& image, const Rect& clip, std::span<const QPoint> points, TColor color,
                 PenMode mode) {
    const Rect area = clip.intersected({0, 0, image.width(), image.height()});
    if (area.isEmpty() || points.size() < 3) {
        return;
    }
    std::vector<Edge> edges;
    edges.reserve(points.size());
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
    std::vector<const Edge*> active;
    std::vector<int64_t> crossings;
    size_t nextEdge = 0;
    const int firstRow = edges.empty() ? area.Bottom : std::max(area.Top, edges.front().top);
    for (int y = firstRow; y < area.Bottom; ++y) {
        while (nextEdge < edges.size() && edges[nextEdge].top <= y) {
            active.push_back(&edges[nextEdge++]);
        }
        std::erase_if(active, [y](const Edge* edge) { return edge->bottom <= y; });
        if (active.empty()) {
            if (nextEdge == edges.size()) {
                break;
            }
            continue;
        }
        crossings.clear();
        for (const Edge* edge : active) {
            crossings.push_back(firstColumnRightOf(*edge, y));
        }
        std::sort(crossings.begin(), crossings.end());
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const int64_t from = std::max<int64_t>(crossings[i], area.Left);
            const int64_t to = std::min<int64_t>(crossings[i + 1], area.Right);
            for (int64_t x = from; x < to; ++x) {
                line[x] = mixPixel(line[x], rgb, mode);
            }
        }
    }
}

} // namespace ui
