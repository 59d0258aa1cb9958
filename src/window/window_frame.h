// The pixel work of the window host, kept free of SDL: where the 640x480 page lies in a window
// of any size, and drawing parts of the page into a 32-bit frame: at a whole scale each page
// pixel repeated, below the page's size each window pixel the average of the page pixels it
// covers (area sampling), so that a shrunk digit turns soft, never into another digit. The
// window host draws only the areas the page marked as changed, so a ticking counter costs a
// few thousand pixels a tick, not the whole window.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pixels/page_rect.h"

namespace klok {

// A rectangle of the window's pixels, as the window system gives them: top-left corner and
// size. (Rectangles of the page are PageRects.)
struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const WindowRect&) const = default;
};

// The largest whole factor, at least 1, by which the page fits in a usable display area.
int initialScale(int usableWidth, int usableHeight);

// Where the page goes in a window of the given size: scaled by the largest whole factor that
// fits, centred with black bars around it; in a window smaller than the page, shrunk to the
// largest size of its 4:3 shape that fits.
WindowRect placePage(int windowWidth, int windowHeight);

// Where the window opens in a usable display area of the given size (relative to its top-left
// corner), centred: at `scale` times the page when that fits, else (and for a scale of 0) as
// placePage places the page in the whole area.
WindowRect openingWindow(int usableWidth, int usableHeight, int scale);

// The window pixels that show anything of the page's `area` when the page lies at `placement`
// (shrunk, those that cover any part of it).
WindowRect windowArea(const PageRect& area, const WindowRect& placement);

// Draws the page's `area` into a frame of 32-bit pixels (`pitch` pixels a row), scaled to
// `placement` (shrunk: area-sampled, averaging the colours' bytes, 8 bits a channel); `colors`
// are the frame's pixel values of the 16 colours.
// Only the pixels of windowArea(area, placement) are written.
void drawPageArea(const std::uint8_t* page, const PageRect& area, const WindowRect& placement,
                  std::uint32_t* frame, int pitch, const std::array<std::uint32_t, 16>& colors);

}  // namespace klok
