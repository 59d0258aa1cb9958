#include "display/page_labels.h"

#include <algorithm>
#include <array>
#include <utility>

#include "display/font.h"

namespace klok {

namespace {

// A run of one colour at least this long cannot be part of a glyph (8 pixels wide): it is a
// line, or a fill.
constexpr int lineLength = 9;

// The digit whose glyph a label may be, with the offset of its first pixel in the glyph box.
struct Digit {
    std::uint8_t character;
    const Glyph* glyph;
    int firstX;
    int firstY;
};

const std::array<Digit, 10>& digits() {
    static const std::array<Digit, 10> list = [] {
        std::array<Digit, 10> all{};
        for (int d = 0; d < 10; ++d) {
            auto character = static_cast<std::uint8_t>('0' + d);
            const Glyph& glyph = Font::glyphs()[character];
            Digit digit{character, &glyph, -1, -1};
            for (int dy = 0; dy < 16 && digit.firstY < 0; ++dy)
                for (int dx = 0; dx < 8; ++dx)
                    if (glyph[dy] & (0x80 >> dx)) {
                        digit.firstX = dx;
                        digit.firstY = dy;
                        break;
                    }
            all[d] = digit;
        }
        return all;
    }();
    return list;
}

bool ink(const Glyph& glyph, int dx, int dy) {
    return dx >= 0 && dx < 8 && dy >= 0 && dy < 16 && (glyph[dy] & (0x80 >> dx)) != 0;
}

// The pixels of rows `top`..`bottom` that lie on a thin horizontal line: a run of one colour
// at least `lineLength` long, one pixel high along most of its length (the rest may be
// crossed by other strokes of its colour, as a grid line is by a digit or the frame).
class ThinLines {
public:
    ThinLines(const Page& page, int top, int bottom)
        : top_(std::max(top, 0)), bottom_(std::min(bottom, Page::height - 1)) {
        if (top_ > bottom_) return;
        thin_.assign(static_cast<std::size_t>(bottom_ - top_ + 1) * Page::width, 0);
        for (int y = top_; y <= bottom_; ++y) markRow(page, y);
    }
    bool at(int x, int y) const {
        if (y < top_ || y > bottom_ || x < 0 || x >= Page::width) return false;
        return thin_[static_cast<std::size_t>(y - top_) * Page::width + x] != 0;
    }

private:
    void markRow(const Page& page, int y) {
        const std::uint8_t* line = page.row(y);
        for (int start = 0; start < Page::width;) {
            std::uint8_t color = line[start];
            int end = start;
            while (end + 1 < Page::width && line[end + 1] == color) ++end;
            int length = end - start + 1;
            if (color != 0 && length >= lineLength) {
                int alone = 0;
                for (int x = start; x <= end; ++x)
                    if (page.pixel(x, y - 1) != color && page.pixel(x, y + 1) != color) ++alone;
                if (2 * alone >= length)
                    std::fill_n(&thin_[static_cast<std::size_t>(y - top_) * Page::width + start], length, 1);
            }
            start = end + 1;
        }
    }
    int top_;
    int bottom_;
    std::vector<std::uint8_t> thin_;
};

// True when `digit` in `color` stands with its box at (x, y): every pixel of the glyph in
// that colour, every other pixel of the box black, and no pixel of that colour next to the
// glyph outside it; pixels of a thin line of that colour are passed over.
bool standsAt(const Page& page, const ThinLines& lines, const Digit& digit, int x, int y,
              std::uint8_t color) {
    if (x < 0 || y < 0 || x + 7 >= Page::width || y + 15 >= Page::height) return false;
    const Glyph& glyph = *digit.glyph;
    for (int dy = 0; dy < 16; ++dy) {
        const std::uint8_t* line = page.row(y + dy) + x;
        for (int dx = 0; dx < 8; ++dx) {
            std::uint8_t c = line[dx];
            if (ink(glyph, dx, dy)) {
                if (c != color) return false;
            } else if (c != 0 && !(c == color && lines.at(x + dx, y + dy))) {
                return false;
            }
        }
    }
    // Outside the box: the neighbours of the glyph's pixels on its edges.
    for (int dy = -1; dy <= 16; ++dy)
        for (int dx = -1; dx <= 8; ++dx) {
            if (dx >= 0 && dx < 8 && dy >= 0 && dy < 16) continue;
            bool touches = false;
            for (int ny = dy - 1; ny <= dy + 1 && !touches; ++ny)
                for (int nx = dx - 1; nx <= dx + 1 && !touches; ++nx) touches = ink(glyph, nx, ny);
            if (touches && page.pixel(x + dx, y + dy) == color && !lines.at(x + dx, y + dy)) return false;
        }
    return true;
}

}  // namespace

int PageLabel::row() const { return std::clamp((y + 8) / 16 + 1, 1, Page::rows); }
int PageLabel::column() const { return std::clamp((x + 4) / 8 + 1, 1, Page::columns); }

std::vector<PageLabel> findLabels(const Page& page, PixelArea area) {
    std::vector<PageLabel> found;
    area.x1 = std::max(area.x1, 0);
    area.y1 = std::max(area.y1, 0);
    area.x2 = std::min(area.x2, Page::width - 1);
    area.y2 = std::min(area.y2, Page::height - 1);
    if (area.x1 > area.x2 || area.y1 > area.y2) return found;
    // The boxes of labels starting in the area reach 16 rows above and below it.
    ThinLines lines(page, area.y1 - 17, area.y2 + 17);
    auto clear = [&](int x, int y, std::uint8_t color) {
        std::uint8_t c = page.pixel(x, y);
        return c == 0 || (c == color && lines.at(x, y));
    };
    for (int y = area.y1; y <= area.y2; ++y) {
        const std::uint8_t* line = page.row(y);
        for (int x = area.x1; x <= area.x2; ++x) {
            std::uint8_t color = line[x];
            // A glyph's first pixel has black (or a line) to its left and above it.
            if (color == 0 || lines.at(x, y) || !clear(x - 1, y, color) || !clear(x, y - 1, color)) continue;
            for (const Digit& digit : digits()) {
                int left = x - digit.firstX, top = y - digit.firstY;
                if (standsAt(page, lines, digit, left, top, color)) {
                    found.push_back({left, top, digit.character, color});
                    break;
                }
            }
        }
    }
    return found;
}

std::vector<PageLabel> shownLabels(const Page& page, const std::vector<PageLabel>& found) {
    std::vector<PageLabel> shown;
    for (const PageLabel& label : found) {
        if (page.cellAt(label.row(), label.column()).kind != TextCell::Kind::picture) continue;
        auto sameCell = [&](const PageLabel& other) {
            return other.row() == label.row() && other.column() == label.column();
        };
        if (std::count_if(found.begin(), found.end(), sameCell) == 1) shown.push_back(label);
    }
    return shown;
}

std::vector<std::pair<int, int>> labelPixels(const Page& page, const std::vector<PageLabel>& labels) {
    std::vector<std::pair<int, int>> pixels;
    for (const PageLabel& label : labels) {
        ThinLines lines(page, label.y, label.y + 15);
        const Glyph& glyph = Font::glyphs()[label.character];
        for (int dy = 0; dy < 16; ++dy)
            for (int dx = 0; dx < 8; ++dx)
                if (ink(glyph, dx, dy) && !lines.at(label.x + dx, label.y + dy))
                    pixels.emplace_back(label.x + dx, label.y + dy);
    }
    return pixels;
}

void eraseLabels(Page& page, const std::vector<PageLabel>& labels) {
    // The lines are found on the page as it is, before any label leaves it.
    for (auto [x, y] : labelPixels(page, labels)) page.setPixel(x, y, 0);
}

const PageLabel* labelAt(const std::vector<PageLabel>& labels, int row, int column) {
    for (const PageLabel& label : labels)
        if (label.row() == row && label.column() == column) return &label;
    return nullptr;
}

bool labelTouches(const PageLabel& label, int row, int column) {
    int x0 = (column - 1) * 8, y0 = (row - 1) * 16;
    return label.x < x0 + 8 && label.x + 8 > x0 && label.y < y0 + 16 && label.y + 16 > y0;
}

}  // namespace klok
