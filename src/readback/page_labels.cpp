#include "readback/page_labels.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "pixels/font.h"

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

// The last column of the run of one colour that begins at `start` of `line`, looked for up to
// `last`: eight pixels at a time, as most runs are long (fills, black).
int runEnd(const std::uint8_t* line, int start, int last) {
    const std::uint64_t eight = 0x0101010101010101ULL * line[start];
    int x = start + 1;
    for (std::uint64_t word = 0; x + 8 <= last + 1; x += 8) {
        std::memcpy(&word, line + x, 8);
        if (word != eight) break;
    }
    while (x <= last && line[x] == line[start]) ++x;
    return x - 1;
}

// The pixels of rows `top`..`bottom` and columns `left`..`right` that lie on a thin horizontal
// line: a run of one colour at least `lineLength` long, one pixel high along most of its length
// (the rest may be crossed by other strokes of its colour, as a grid line is by a digit or the
// frame). A run through the columns is measured whole, however far it reaches beyond them. Each
// run is measured when a pixel of it is first asked about: most never are.
class ThinLines {
public:
    ThinLines(const Page& page, int top, int bottom, int left = 0, int right = Page::width - 1)
        : page_(page),
          top_(std::max(top, 0)),
          bottom_(std::min(bottom, Page::height - 1)),
          left_(std::max(left, 0)),
          right_(std::min(right, Page::width - 1)) {
        if (top_ > bottom_ || left_ > right_) return;
        stride_ = right_ - left_ + 1;
        known_.assign(static_cast<std::size_t>(bottom_ - top_ + 1) * stride_, unknown);
    }
    bool at(int x, int y) const {
        if (y < top_ || y > bottom_ || x < left_ || x > right_) return false;
        std::int8_t& known = known_[static_cast<std::size_t>(y - top_) * stride_ + (x - left_)];
        if (known == unknown) measure(x, y);
        return known == 1;
    }

private:
    static constexpr std::int8_t unknown = -1;
    // Measures the run through (x, y) and notes the answer for its pixels in the columns.
    void measure(int x, int y) const {
        const std::uint8_t* line = page_.row(y);
        std::uint8_t color = line[x];
        std::int8_t* row = &known_[static_cast<std::size_t>(y - top_) * stride_];
        if (color == 0) {  // black is never a line
            row[x - left_] = 0;
            return;
        }
        int start = x;
        while (start > 0 && line[start - 1] == color) --start;
        int end = runEnd(line, x, Page::width - 1);
        bool thin = end - start + 1 >= lineLength && alone(y, start, end, color);
        int from = std::max(start, left_), to = std::min(end, right_);
        std::fill(row + (from - left_), row + (to - left_) + 1, static_cast<std::int8_t>(thin));
    }
    // True when at least half the run's pixels have no pixel of its colour above or below.
    bool alone(int y, int start, int end, std::uint8_t color) const {
        int length = end - start + 1, count = 0;
        for (int x = start; x <= end; ++x) {
            if (page_.pixel(x, y - 1) != color && page_.pixel(x, y + 1) != color) ++count;
            if (2 * count >= length) return true;
            if (2 * (count + end - x) < length) return false;  // too few pixels left
        }
        return false;
    }
    const Page& page_;
    int top_;
    int bottom_;
    int left_;
    int right_;
    int stride_ = 0;
    mutable std::vector<std::int8_t> known_;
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

std::vector<PageLabel> findPageLabels(const Page& page, PageRect area) {
    std::vector<PageLabel> found;
    area.x1 = std::max(area.x1, 0);
    area.y1 = std::max(area.y1, 0);
    area.x2 = std::min(area.x2, Page::width - 1);
    area.y2 = std::min(area.y2, Page::height - 1);
    if (area.x1 > area.x2 || area.y1 > area.y2) return found;
    // The boxes of labels starting in the area, and the pixels around them, reach 16 rows above
    // and below it and 8 columns to either side.
    ThinLines lines(page, area.y1 - 17, area.y2 + 17, area.x1 - 9, area.x2 + 9);
    auto clear = [&](int x, int y, std::uint8_t color) {
        std::uint8_t c = page.pixel(x, y);
        return c == 0 || (c == color && lines.at(x, y));
    };
    for (int y = area.y1; y <= area.y2; ++y) {
        const std::uint8_t* line = page.row(y);
        for (int next = area.x1; next <= area.x2;) {
            int x = next;
            std::uint8_t color = line[x];
            next = runEnd(line, x, area.x2) + 1;
            // A glyph's first pixel has black (or a line) to its left and above it. Of a run of one
            // colour only the first pixel can: each later one has the run to its left, which is
            // clear only where the run is a thin line, and then so is the pixel itself.
            if (color == 0 || (x > 0 && line[x - 1] == color)) continue;
            if (!clear(x - 1, y, color) || !clear(x, y - 1, color) || lines.at(x, y)) continue;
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

std::vector<PageLabel> shownPageLabels(const Page& page, const std::vector<PageLabel>& found) {
    return shownPageLabels(found, [&](int row, int column) { return page.cellAt(row, column).kind; });
}

std::vector<PageLabel> shownPageLabels(const std::vector<PageLabel>& found,
                                       const std::function<TextCell::Kind(int row, int column)>& kindOf) {
    // How many labels claim each cell as their nearest (two stands for more).
    std::array<std::uint8_t, Page::rows * Page::columns> claims{};
    auto cellOf = [](const PageLabel& label) {
        return static_cast<std::size_t>((label.row() - 1) * Page::columns + label.column() - 1);
    };
    for (const PageLabel& label : found) {
        auto& count = claims[cellOf(label)];
        if (count < 2) ++count;
    }
    std::vector<PageLabel> shown;
    for (const PageLabel& label : found)
        if (claims[cellOf(label)] == 1 && kindOf(label.row(), label.column()) == TextCell::Kind::picture)
            shown.push_back(label);
    return shown;
}

std::vector<std::pair<int, int>> pageLabelPixels(const Page& page, const std::vector<PageLabel>& labels) {
    std::vector<std::pair<int, int>> pixels;
    for (const PageLabel& label : labels) {
        ThinLines lines(page, label.y, label.y + 15, label.x, label.x + 7);
        const Glyph& glyph = Font::glyphs()[label.character];
        for (int dy = 0; dy < 16; ++dy)
            for (int dx = 0; dx < 8; ++dx)
                if (ink(glyph, dx, dy) && !lines.at(label.x + dx, label.y + dy))
                    pixels.emplace_back(label.x + dx, label.y + dy);
    }
    return pixels;
}

void erasePageLabels(Page& page, const std::vector<PageLabel>& labels) {
    // The lines are found on the page as it is, before any label leaves it.
    for (auto [x, y] : pageLabelPixels(page, labels)) page.setPixel(x, y, 0);
}

const PageLabel* pageLabelAt(const std::vector<PageLabel>& labels, int row, int column) {
    for (const PageLabel& label : labels)
        if (label.row() == row && label.column() == column) return &label;
    return nullptr;
}

bool pageLabelTouches(const PageLabel& label, int row, int column) {
    int x0 = (column - 1) * 8, y0 = (row - 1) * 16;
    return label.x < x0 + 8 && label.x + 8 > x0 && label.y < y0 + 16 && label.y + 16 > y0;
}

}  // namespace klok
