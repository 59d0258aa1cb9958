#include "window/window_frame.h"

#include <algorithm>
#include <cstring>

#include "pixels/page.h"

namespace klok {

namespace {

constexpr int pageWidth = Page::width;
constexpr int pageHeight = Page::height;

int ceilDiv(long long numerator, long long denominator) {
    return static_cast<int>((numerator + denominator - 1) / denominator);
}

// The first window column (relative to the placement) that shows anything of page column
// `source`, for a page drawn `size` pixels wide; likewise for rows. At a whole scale page pixel
// s is window pixels s * scale on; shrunk, window pixel d covers the page from d * page / size
// to (d + 1) * page / size, so the first that covers s is floor(s * size / page).
int firstShowing(int source, int size, int pageSize) {
    return static_cast<int>(static_cast<long long>(source) * size / pageSize);
}

// The window pixel after the last that shows anything of the page pixels before `end`.
int endShowing(int end, int size, int pageSize) {
    return ceilDiv(static_cast<long long>(end) * size, pageSize);
}

// What one window pixel of a shrunk page covers along one axis: the page pixels `first` to
// `last` and how much of each, in 1/size of a page pixel (the shares add up to the page's
// size: each window pixel is page / size page pixels wide).
struct Cover {
    int first = 0;
    int last = 0;
    long long start = 0;  // where the window pixel begins, in 1/size of a page pixel
    long long end = 0;
    int size = 1;
    int share(int source) const {
        long long from = std::max(start, static_cast<long long>(source) * size);
        long long to = std::min(end, static_cast<long long>(source + 1) * size);
        return static_cast<int>(to - from);
    }
};

Cover coverOf(int windowPixel, int size, int pageSize) {
    Cover cover;
    cover.size = size;
    cover.start = static_cast<long long>(windowPixel) * pageSize;
    cover.end = cover.start + pageSize;
    cover.first = static_cast<int>(cover.start / size);
    cover.last = static_cast<int>((cover.end - 1) / size);
    return cover;
}

// A page shrunk below its size: each window pixel the average of the page pixels it covers,
// weighted by how much of each it covers (area sampling), so that thin strokes turn lighter,
// never lost. `colors` are averaged byte by byte: 8 bits a channel, as the frame's are.
void drawShrunk(const std::uint8_t* page, const WindowRect& target, const WindowRect& placement,
                std::uint32_t* frame, int pitch, const std::array<std::uint32_t, 16>& colors) {
    const std::uint32_t total = static_cast<std::uint32_t>(pageWidth) * pageHeight;
    for (int dy = target.y - placement.y; dy < target.y - placement.y + target.height; ++dy) {
        Cover rows = coverOf(dy, placement.height, pageHeight);
        std::uint32_t* out = frame + static_cast<long long>(placement.y + dy) * pitch + target.x;
        for (int dx = 0; dx < target.width; ++dx) {
            Cover columns = coverOf(target.x - placement.x + dx, placement.width, pageWidth);
            std::array<std::uint32_t, 4> sums{};
            for (int sy = rows.first; sy <= rows.last; ++sy) {
                std::uint32_t rowShare = static_cast<std::uint32_t>(rows.share(sy));
                const std::uint8_t* in = page + sy * pageWidth;
                for (int sx = columns.first; sx <= columns.last; ++sx) {
                    std::uint32_t share = rowShare * static_cast<std::uint32_t>(columns.share(sx));
                    std::uint32_t color = colors[in[sx] & 15];
                    for (int k = 0; k < 4; ++k) sums[k] += ((color >> (8 * k)) & 0xFF) * share;
                }
            }
            std::uint32_t averaged = 0;
            for (int k = 0; k < 4; ++k) averaged |= ((sums[k] + total / 2) / total) << (8 * k);
            out[dx] = averaged;
        }
    }
}

}  // namespace

int initialScale(int usableWidth, int usableHeight) {
    return std::max(1, std::min(usableWidth / pageWidth, usableHeight / pageHeight));
}

WindowRect placePage(int windowWidth, int windowHeight) {
    windowWidth = std::max(windowWidth, 1);
    windowHeight = std::max(windowHeight, 1);
    int factor = std::min(windowWidth / pageWidth, windowHeight / pageHeight);
    int width = 0;
    int height = 0;
    if (factor >= 1) {
        width = pageWidth * factor;
        height = pageHeight * factor;
    } else if (static_cast<long long>(windowWidth) * pageHeight <=
               static_cast<long long>(windowHeight) * pageWidth) {
        width = windowWidth;
        height = std::max(1, windowWidth * pageHeight / pageWidth);
    } else {
        height = windowHeight;
        width = std::max(1, windowHeight * pageWidth / pageHeight);
    }
    return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

WindowRect openingWindow(int usableWidth, int usableHeight, int scale) {
    long long width = static_cast<long long>(pageWidth) * scale;
    long long height = static_cast<long long>(pageHeight) * scale;
    if (scale < 1 || width > usableWidth || height > usableHeight)
        return placePage(usableWidth, usableHeight);
    return {static_cast<int>((usableWidth - width) / 2), static_cast<int>((usableHeight - height) / 2),
            static_cast<int>(width), static_cast<int>(height)};
}

WindowRect windowArea(const PageRect& area, const WindowRect& placement) {
    int left = firstShowing(area.x1, placement.width, pageWidth);
    int right = endShowing(area.x2 + 1, placement.width, pageWidth);
    int top = firstShowing(area.y1, placement.height, pageHeight);
    int bottom = endShowing(area.y2 + 1, placement.height, pageHeight);
    return {placement.x + left, placement.y + top, right - left, bottom - top};
}

void drawPageArea(const std::uint8_t* page, const PageRect& area, const WindowRect& placement,
                  std::uint32_t* frame, int pitch, const std::array<std::uint32_t, 16>& colors) {
    WindowRect target = windowArea(area, placement);
    if (target.empty()) return;
    if (placement.width < pageWidth || placement.height < pageHeight) {
        drawShrunk(page, target, placement, frame, pitch, colors);
        return;
    }
    int left = target.x - placement.x;
    int top = target.y - placement.y;
    const std::uint32_t* previous = nullptr;
    int previousSource = -1;
    for (int dy = top; dy < top + target.height; ++dy) {
        int sourceRow = static_cast<int>(static_cast<long long>(dy) * pageHeight / placement.height);
        std::uint32_t* out = frame + static_cast<long long>(placement.y + dy) * pitch + target.x;
        // The rows a scaled page row covers are copies of its first one.
        if (sourceRow == previousSource) {
            std::memcpy(out, previous, sizeof(std::uint32_t) * target.width);
            continue;
        }
        const std::uint8_t* in = page + sourceRow * pageWidth;
        if (placement.width % pageWidth == 0 && left % (placement.width / pageWidth) == 0 &&
            target.width % (placement.width / pageWidth) == 0) {
            // A whole scale (the window's usual case): each page pixel is `scale` window pixels.
            int scale = placement.width / pageWidth;
            const std::uint8_t* from = in + left / scale;
            if (scale == 1) {  // one window pixel a page pixel: a plain lookup the compiler unrolls
                for (int dx = 0; dx < target.width; ++dx) out[dx] = colors[from[dx] & 15];
            } else {
                for (int dx = 0; dx < target.width; dx += scale) {
                    std::uint32_t color = colors[*from++ & 15];
                    for (int k = 0; k < scale; ++k) out[dx + k] = color;
                }
            }
            previous = out;
            previousSource = sourceRow;
            continue;
        }
        // Window column d shows page column floor(d * page / size): stepped along without a
        // division for every pixel.
        long long step = static_cast<long long>(left) * pageWidth;
        int sourceColumn = static_cast<int>(step / placement.width);
        int remainder = static_cast<int>(step % placement.width);
        for (int dx = 0; dx < target.width; ++dx) {
            out[dx] = colors[in[sourceColumn] & 15];
            remainder += pageWidth;
            while (remainder >= placement.width) {
                remainder -= placement.width;
                ++sourceColumn;
            }
        }
        previous = out;
        previousSource = sourceRow;
    }
}

}  // namespace klok
