#include "pixel_grid.h"
#include "platform/ui/memory_dc.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace ui {
namespace {

using test::pixelGrid;

std::string rows(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

TEST(CanvasLines, LineToLeavesOutTheEndPixelInEveryDirection) {
    MemoryDC dc(9, 9);
    dc.Pen.Color = clWhite;
    const QPoint ends[] = {{7, 4}, {7, 7}, {4, 7}, {1, 7}, {1, 4}, {1, 1}, {4, 1}, {7, 1}};
    for (const QPoint end : ends) {
        dc.MoveTo(4, 4);
        dc.LineTo(end.x(), end.y());
        EXPECT_EQ(dc.PenPos(), end);
    }
    EXPECT_EQ(pixelGrid(dc.image()), rows({
                                         ".........",
                                         ".........",
                                         "..#.#.#..",
                                         "...###...",
                                         "..#####..",
                                         "...###...",
                                         "..#.#.#..",
                                         ".........",
                                         ".........",
                                     }));
}

} // namespace
} // namespace ui
