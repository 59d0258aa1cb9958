// The 640x480 page of 16 colour indices that every screen draws on (through Screen) and every
// host shows. It also reads a text cell back as the character and colour it shows, by matching
// the cell's pixels against the font; tests and the terminal host rely on that. It keeps the
// areas whose pixels changed since a host last took them, so that a host sends only those, and
// the glyph each text cell was last written with while no pixel of it has changed since, so that
// text written again over itself (a counter's digits that stay) costs a comparison a cell.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "pixels/page_rect.h"

namespace klok {

// The areas that changed: a few rectangles, none overlapping another, each merged with any
// near it (up to two text cells apart side by side, one above the other), so that a host sends
// one rectangle for what a tick draws. At most `capacity`; beyond that the two whose union
// wastes least become one.
class ChangedAreas {
public:
    static constexpr int capacity = 16;
    void add(PageRect area);
    const PageRect* begin() const { return areas_.data(); }
    const PageRect* end() const { return areas_.data() + count_; }
    int size() const { return count_; }
    bool empty() const { return count_ == 0; }
    void clear() { count_ = 0; }

private:
    void mergeClosestPair();
    std::array<PageRect, capacity + 1> areas_{};
    int count_ = 0;
};

// What a text cell shows: a glyph of the font in one colour on black, a blank (all black), or
// anything else (a picture).
struct TextCell {
    enum class Kind { blank, glyph, picture };
    Kind kind = Kind::blank;
    std::uint8_t character = ' ';  // code page 437 byte, for a glyph
    std::uint8_t color = 0;        // for a glyph
};

class Page {
public:
    static constexpr int width = 640;
    static constexpr int height = 480;
    static constexpr int rows = 30;
    static constexpr int columns = 80;
    using Pixels = std::array<std::uint8_t, width * height>;

    // A page that keeps no pixels, for a run whose page no one sees (its screen's drawing is
    // counted): it reads as colour 0 everywhere and takes no write.
    enum class Keeping { pixels, none };

    // Colour 0 everywhere; off-page reads give 0 and off-page writes are dropped.
    Page() : Page(Keeping::pixels) {}
    explicit Page(Keeping keeping)
        : pixels_(keeping == Keeping::pixels ? std::make_unique<Pixels>() : nullptr) {}
    Page(const Page& other) { *this = other; }
    Page& operator=(const Page& other);
    bool keepsPixels() const { return pixels_ != nullptr; }

    std::uint8_t pixel(int x, int y) const { return inside(x, y) && pixels_ ? (*pixels_)[index(x, y)] : 0; }
    // Writing a pixel its own colour changes nothing and marks nothing.
    void setPixel(int x, int y, std::uint8_t color) {
        if (!inside(x, y) || !pixels_) return;
        std::uint8_t& pixel = (*pixels_)[index(x, y)];
        color &= 15;
        if (pixel == color) return;
        pixel = color;
        ++generation_;
        forgetGlyphs(x, x, y);
        markChanged({x, y, x, y});
    }
    // Pixels x1..x2 of row y (inclusive, clipped) set to color; only the part that changes is
    // marked.
    void fillSpan(int x1, int x2, int y, std::uint8_t color);
    // Pixels x..x+count-1 of row y (clipped) set to colors[0..count-1]; only the part that
    // changes is marked.
    void setSpan(int x, int y, const std::uint8_t* colors, int count) {
        // Most spans are drawn as the page shows them already (a counter's digits that stay,
        // a picture put again): one comparison.
        if (!pixels_) return;
        if (x >= 0 && x + count <= width && y >= 0 && y < height &&
            std::memcmp(&(*pixels_)[index(x, y)], colors, static_cast<std::size_t>(count)) == 0)
            return;
        changeSpan(x, y, colors, count);
    }
    void fill(std::uint8_t color);
    // The glyphs of characters[0..count-1] (code page 437 bytes) in `color` on black in the
    // text cells of row 1-30 from column 1-80 on, all on that row; a cell known to show that
    // glyph already is passed over, a cell known to show another glyph of that colour has only
    // the rows where the two glyphs differ written, and the others are compared eight pixels a
    // row. The same pixels as each glyph's rows set with setSpan.
    void drawGlyphs(int row, int column, const std::uint8_t* characters, int count, std::uint8_t color);

    const std::uint8_t* row(int y) const { return &pixels()[index(0, y)]; }
    const Pixels& pixels() const { return pixels_ ? *pixels_ : blank(); }

    // Grows with every change; a host compares it with the last value it showed.
    std::uint64_t generation() const { return generation_; }

    // The areas whose pixels changed since they were last taken (merged rectangles that cover
    // every changed pixel, and no pixel drawn over in its own colour). The host that shows the
    // page takes them, or drops them, when it presents it: from then on the page counts
    // changes afresh.
    const ChangedAreas& changes() const { return changes_; }
    ChangedAreas takeChanges() {
        ChangedAreas taken = changes_;
        changes_.clear();
        return taken;
    }
    void dropChanges() { changes_.clear(); }

    // The cell at row 1-30, column 1-80 read back against the font.
    TextCell cellAt(int row, int column) const;

    static bool inside(int x, int y) { return x >= 0 && x < width && y >= 0 && y < height; }

private:
    static int index(int x, int y) { return y * width + x; }
    static const Pixels& blank();
    void changeSpan(int x, int y, const std::uint8_t* colors, int count);
    void drawGlyphRun(int row, int column, const std::uint8_t* characters, int count, std::uint8_t color);
    // Pixels x1..x2 of row y changed: the cells they lie in no longer show a known glyph.
    void forgetGlyphs(int x1, int x2, int y) {
        std::uint16_t* cells = &writtenGlyphs_[static_cast<std::size_t>(y / 16 * columns)];
        std::fill(cells + x1 / 8, cells + x2 / 8 + 1, std::uint16_t{0});
    }
    static std::uint16_t glyphKey(std::uint8_t character, std::uint8_t color) {
        return static_cast<std::uint16_t>(0x8000 | color << 8 | character);
    }
    void markChanged(PageRect area) {
        drawnSinceFill_ = drawnSinceFill_.empty() ? area : unionOf(drawnSinceFill_, area);
        // Most marks extend the area drawn just before (a glyph, a span, a put).
        if (!changes_.empty()) {
            const PageRect& last = *(changes_.end() - 1);
            if (area.x1 >= last.x1 && area.y1 >= last.y1 && area.x2 <= last.x2 && area.y2 <= last.y2) return;
        }
        changes_.add(area);
    }
    std::unique_ptr<Pixels> pixels_;  // none for a page that keeps no pixels
    std::uint64_t generation_ = 0;
    ChangedAreas changes_;
    // The colour the whole page had after its last fill, and the bounds of what was drawn on it
    // since: a fill of the same colour need look only there.
    int uniformColor_ = 0;
    PageRect drawnSinceFill_;
    // For each text cell, glyphKey of the glyph it was last written with whole, or 0 when a
    // pixel of it has changed since (or it was never written).
    std::array<std::uint16_t, rows * columns> writtenGlyphs_{};
};

}  // namespace klok
