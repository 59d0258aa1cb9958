#include "window/window_frame.h"

#include <algorithm>
#include <cstring>

#include "display/page.h"

namespace klok {

namespace {

constexpr int pageWidth = Page::width;
constexpr int pageHeight = Page::height;

int ceilDiv(long long numerator, long long denominator) {
    return static_cast<int>((numerator + denominator - 1) / denominator);
}

// The first window column (relative to the placement) that shows page column `column`, for a
// page drawn `size` pixels wide; likewise for rows. Window pixel d shows page pixel
// floor(d * page / size), so page pixel s starts at ceil(s * size / page).
int firstShowing(int source, int size, int pageSize) {
    return ceilDiv(static_cast<long long>(source) * size, pageSize);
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
    int right = firstShowing(area.x2 + 1, placement.width, pageWidth);
    int top = firstShowing(area.y1, placement.height, pageHeight);
    int bottom = firstShowing(area.y2 + 1, placement.height, pageHeight);
    return {placement.x + left, placement.y + top, right - left, bottom - top};
}

void drawPageArea(const std::uint8_t* page, const PageRect& area, const WindowRect& placement,
                  std::uint32_t* frame, int pitch, const std::array<std::uint32_t, 16>& colors) {
    WindowRect target = windowArea(area, placement);
    if (target.empty()) return;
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
