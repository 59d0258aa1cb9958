// A point of the page and a rectangle of its pixels, the one shape every drawing call and
// every screen's layout uses. Corners are inclusive, as the page's boxes are given:
// (x1, y1) to (x2, y2) covers x2 - x1 + 1 columns and y2 - y1 + 1 rows.
#pragma once

#include <algorithm>

namespace klok {

struct PagePoint {
    int x = 0;
    int y = 0;
    bool operator==(const PagePoint&) const = default;
};

struct PageRect {
    int x1 = 0;
    int y1 = 0;
    int x2 = -1;
    int y2 = -1;

    // The rectangle of `width` x `height` pixels with its top-left corner at (x, y).
    static constexpr PageRect fromSize(int x, int y, int width, int height) {
        return {x, y, x + width - 1, y + height - 1};
    }
    constexpr int width() const { return x2 - x1 + 1; }
    constexpr int height() const { return y2 - y1 + 1; }
    constexpr bool empty() const { return x2 < x1 || y2 < y1; }
    constexpr bool contains(PagePoint p) const { return p.x >= x1 && p.x <= x2 && p.y >= y1 && p.y <= y2; }
    bool operator==(const PageRect&) const = default;
};

// The smallest rectangle that covers both.
constexpr PageRect unionOf(const PageRect& a, const PageRect& b) {
    return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

}  // namespace klok
