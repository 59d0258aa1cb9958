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

// The frame's pixel values of the 16 colours laid out for drawing runs of page pixels fast.
// `pairs`: two page pixels side by side for every two colours (entry first + 16 * second), so
// that at one window pixel a page pixel a row is drawn two pixels a lookup. `bytes`: byte k of
// each colour's value, for processors with byte shuffles (x86's SSSE3), which turn 16 page
// pixels into frame pixels at once; `vectors` says whether drawing uses them (false: the
// lookups above, as on any other processor).
struct ColorPairs {
    std::array<std::array<std::uint32_t, 2>, 256> pairs{};
    std::array<std::array<std::uint8_t, 16>, 4> bytes{};
    bool vectors = false;
};
// The tables for `colors`, with `vectors` set where this processor has byte shuffles.
ColorPairs colorPairs(const std::array<std::uint32_t, 16>& colors);
// True where this processor has the byte shuffles that ColorPairs::vectors asks for.
bool vectorDrawingAvailable();

// Draws the page's `area` as drawPageArea does, given `shown`, the page as the frame shows it
// (Page::width * Page::height pixels, kept by the caller), and brings `shown` up to date. At a
// whole scale by the lookups only the runs of 8 page pixels that differ from it are drawn
// again (a changed area is the box around what changed, most of which is as it was); with byte
// shuffles (scales 1 and 2), which cost less than finding those runs, and shrunk, the whole
// area. `tables` are colorPairs(colors).
void drawPageChanges(const std::uint8_t* page, std::uint8_t* shown, const PageRect& area,
                     const WindowRect& placement, std::uint32_t* frame, int pitch,
                     const std::array<std::uint32_t, 16>& colors, const ColorPairs& tables);

}  // namespace klok
