/*
 * Holds a rectangle by its four edges, with Right and Bottom lying just outside it. Width and
 * Height are derived as Right minus Left and Bottom minus Top, and the rectangle converts to and
 * from QRect through them.
 */
#pragma once

#include <QRect>
#include <algorithm>

// A rectangle as the system's windows give them: right and bottom lie just outside.
namespace ui {

struct Rect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool isEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool contains(int x, int y) const {
        return x >= Left && x < Right && y >= Top && y < Bottom;
    }
    // When the two rectangles do not overlap, this can give an inverted rectangle, which isEmpty
    // then reports. For example, {0,0,10,10} with {20,0,30,10} gives Left 20 and Right 10.
    constexpr Rect intersected(const Rect& other) const {
        return {std::max(Left, other.Left), std::max(Top, other.Top), std::min(Right, other.Right),
                std::min(Bottom, other.Bottom)};
    }
    constexpr Rect translated(int dx, int dy) const {
        return {Left + dx, Top + dy, Right + dx, Bottom + dy};
    }
    QRect toQRect() const { return QRect(Left, Top, Width(), Height()); }
    static Rect fromQRect(const QRect& r) {
        return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }

    bool operator==(const Rect&) const = default;
};

} // namespace ui
