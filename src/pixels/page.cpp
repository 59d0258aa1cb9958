#include "pixels/page.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "pixels/bit_spread.h"
#include "pixels/font.h"

namespace klok {

namespace {

// Overlapping, or at most two text cells apart side by side or one above the other (the changed
// digits of a number on either side of a comma, the rows of a glyph that differ): one rectangle
// then covers both, and a host sends it in one go, which costs less than the pixels between.
bool near(const PageRect& a, const PageRect& b) {
    constexpr int gapX = 2 * 8, gapY = 16;  // the most pixels between them
    return a.x1 <= b.x2 + gapX + 1 && b.x1 <= a.x2 + gapX + 1 && a.y1 <= b.y2 + gapY + 1 &&
           b.y1 <= a.y2 + gapY + 1;
}

long long areaOf(const PageRect& a) { return static_cast<long long>(a.width()) * a.height(); }

}  // namespace

void ChangedAreas::add(PageRect area) {
    if (area.empty()) return;
    // Merge with every area near it, over again, as a union may reach further ones.
    for (int i = 0; i < count_;) {
        if (near(areas_[i], area)) {
            area = unionOf(areas_[i], area);
            areas_[i] = areas_[--count_];
            i = 0;
        } else {
            ++i;
        }
    }
    areas_[count_++] = area;
    if (count_ > capacity) mergeClosestPair();
}

void ChangedAreas::mergeClosestPair() {
    int best = 0, other = 1;
    long long leastWaste = -1;
    for (int i = 0; i < count_; ++i)
        for (int j = i + 1; j < count_; ++j) {
            long long waste = areaOf(unionOf(areas_[i], areas_[j])) - areaOf(areas_[i]) - areaOf(areas_[j]);
            if (leastWaste < 0 || waste < leastWaste) {
                leastWaste = waste;
                best = i;
                other = j;
            }
        }
    PageRect merged = unionOf(areas_[best], areas_[other]);
    areas_[other] = areas_[--count_];
    areas_[best] = areas_[--count_];
    add(merged);
}

Page& Page::operator=(const Page& other) {
    if (this == &other) return *this;
    pixels_ = other.pixels_ ? std::make_unique<Pixels>(*other.pixels_) : nullptr;
    generation_ = other.generation_;
    changes_ = other.changes_;
    uniformColor_ = other.uniformColor_;
    drawnSinceFill_ = other.drawnSinceFill_;
    writtenGlyphs_ = other.writtenGlyphs_;
    return *this;
}

const Page::Pixels& Page::blank() {
    static const Pixels none{};
    return none;
}

void Page::fillSpan(int x1, int x2, int y, std::uint8_t color) {
    if (y < 0 || y >= height || !pixels_) return;
    if (x1 > x2) std::swap(x1, x2);
    x1 = std::max(x1, 0);
    x2 = std::min(x2, width - 1);
    if (x1 > x2) return;
    color &= 15;
    std::uint8_t* line = &(*pixels_)[index(0, y)];
    // Most spans are drawn over their own colour (a panel repainted, a page cleared twice).
    static const auto rowsOf = [] {
        std::array<std::array<std::uint8_t, width>, 16> rows{};
        for (int c = 0; c < 16; ++c) rows[c].fill(static_cast<std::uint8_t>(c));
        return rows;
    }();
    if (std::memcmp(line + x1, rowsOf[color].data() + x1, static_cast<std::size_t>(x2 - x1 + 1)) == 0) return;
    while (x1 <= x2 && line[x1] == color) ++x1;
    while (x2 >= x1 && line[x2] == color) --x2;
    if (x1 > x2) return;
    std::fill(line + x1, line + x2 + 1, color);
    ++generation_;
    forgetGlyphs(x1, x2, y);
    markChanged({x1, y, x2, y});
}

void Page::changeSpan(int x, int y, const std::uint8_t* colors, int count) {
    if (y < 0 || y >= height) return;
    int first = std::max(x, 0), last = std::min(x + count, width) - 1;
    if (first > last) return;
    std::uint8_t* line = &(*pixels_)[index(0, y)];
    const std::uint8_t* source = colors - x;  // source[px] is the colour for pixel px
    // Eight pixels at a time from either end to the first that differs, then the rest copied.
    constexpr std::uint64_t low = 0x0F0F0F0F0F0F0F0FULL;
    auto eight = [](const std::uint8_t* p) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        return word;
    };
    while (first + 7 <= last && eight(line + first) == (eight(source + first) & low)) first += 8;
    while (first <= last && line[first] == (source[first] & 15)) ++first;
    while (last - 7 >= first && eight(line + last - 7) == (eight(source + last - 7) & low)) last -= 8;
    while (last >= first && line[last] == (source[last] & 15)) --last;
    if (first > last) return;
    int px = first;
    for (; px + 7 <= last; px += 8) {
        std::uint64_t word = eight(source + px) & low;
        std::memcpy(line + px, &word, 8);
    }
    for (; px <= last; ++px) line[px] = source[px] & 15;
    ++generation_;
    forgetGlyphs(first, last, y);
    markChanged({first, y, last, y});
}

void Page::drawGlyphs(int row, int column, const std::uint8_t* characters, int count, std::uint8_t color) {
    if (row < 1 || row > rows || column < 1 || !pixels_) return;
    count = std::min(count, columns - column + 1);
    color &= 15;
    const std::uint16_t* known = &writtenGlyphs_[static_cast<std::size_t>((row - 1) * columns + column - 1)];
    for (int i = 0; i < count;) {
        if (known[i] == glyphKey(characters[i], color)) {
            ++i;
            continue;
        }
        // One run through up to two cells that stay (the comma between changed digits): their
        // pixels compare equal, and the areas either side would be merged all the same.
        int end = i + 1;
        for (int next = end; next < count && next <= end + 2; ++next)
            if (known[next] != glyphKey(characters[next], color)) end = next + 1;
        drawGlyphRun(row, column + i, characters + i, end - i, color);
        i = end;
    }
}

void Page::drawGlyphRun(int row, int column, const std::uint8_t* characters, int count, std::uint8_t color) {
    // A glyph row's bits spread to bytes, times the colour (at most 15, so no byte carries into
    // the next), are its eight pixels.
    const auto& spread = bitSpread();
    const auto& glyphs = Font::glyphs();
    int x0 = (column - 1) * 8, y0 = (row - 1) * 16;
    std::uint16_t* known = &writtenGlyphs_[static_cast<std::size_t>((row - 1) * columns + column - 1)];
    // Cell by cell, each row's eight pixels compared and written at once; for each row of the
    // run, the first and last cells whose pixels change, and which of their pixels do.
    std::array<std::int8_t, 16> firstCell, lastCell;
    std::array<std::uint64_t, 16> firstDiffering, lastDiffering;
    firstCell.fill(-1);
    for (int i = 0; i < count; ++i) {
        std::uint16_t key = glyphKey(characters[i], color);
        if (known[i] == key) continue;  // its pixels are this glyph's already
        const Glyph& glyph = glyphs[characters[i]];
        std::uint8_t* cell = &(*pixels_)[index(x0 + 8 * i, y0)];
        auto change = [&](int dy, std::uint64_t pixels, std::uint64_t before) {
            std::memcpy(cell + dy * width, &pixels, 8);
            if (firstCell[dy] < 0) {
                firstCell[dy] = static_cast<std::int8_t>(i);
                firstDiffering[dy] = pixels ^ before;
            }
            lastCell[dy] = static_cast<std::int8_t>(i);
            lastDiffering[dy] = pixels ^ before;
        };
        if (known[i] != 0 && (known[i] >> 8 & 15) == color) {
            // A glyph of the same colour shown whole: only the rows whose bits differ change.
            const Glyph& shown = glyphs[known[i] & 0xFF];
            for (int dy = 0; dy < 16; ++dy) {
                if (glyph[dy] == shown[dy]) continue;
                std::uint64_t pixels = spread[glyph[dy]] * color, before = spread[shown[dy]] * color;
                if (pixels != before) change(dy, pixels, before);  // in black, any two glyphs are alike
            }
        } else {
            for (int dy = 0; dy < 16; ++dy) {
                std::uint64_t pixels = spread[glyph[dy]] * color, before;
                std::memcpy(&before, cell + dy * width, 8);
                if (pixels != before) change(dy, pixels, before);
            }
        }
        known[i] = key;
    }
    // Each row's part from the first pixel that changed to the last marked, the rows one under
    // the other in one mark while they lie near each other (as the changed areas would merge
    // them).
    constexpr bool little = std::endian::native == std::endian::little;
    auto firstPixel = [](std::uint64_t differing) {
        return little ? std::countr_zero(differing) / 8 : std::countl_zero(differing) / 8;
    };
    auto lastPixel = [](std::uint64_t differing) {
        return little ? 7 - std::countl_zero(differing) / 8 : 7 - std::countr_zero(differing) / 8;
    };
    PageRect marked;
    auto mark = [&](PageRect area) {
        if (!marked.empty()) markChanged(marked);
        marked = area;
    };
    for (int dy = 0; dy < 16; ++dy) {
        if (firstCell[dy] < 0) continue;
        ++generation_;
        PageRect area{x0 + 8 * firstCell[dy] + firstPixel(firstDiffering[dy]), y0 + dy,
                      x0 + 8 * lastCell[dy] + lastPixel(lastDiffering[dy]), y0 + dy};
        if (!marked.empty() && marked.y2 == area.y1 - 1 && near(marked, area)) marked = unionOf(marked, area);
        else mark(area);
    }
    mark({});
}

void Page::fill(std::uint8_t color) {
    color &= 15;
    PageRect differing{0, 0, width - 1, height - 1};
    if (uniformColor_ == color) differing = drawnSinceFill_;
    for (int y = differing.y1; y <= differing.y2; ++y) fillSpan(differing.x1, differing.x2, y, color);
    uniformColor_ = color;
    drawnSinceFill_ = {};
}

TextCell Page::cellAt(int row, int column) const {
    TextCell cell;
    if (row < 1 || row > rows || column < 1 || column > columns) return cell;
    int x0 = (column - 1) * 8, y0 = (row - 1) * 16;
    Glyph glyph{};
    std::uint8_t ink = 0;
    for (int dy = 0; dy < 16; ++dy) {
        const std::uint8_t* line = &pixels()[index(x0, y0 + dy)];
        std::uint8_t bits = 0;
        for (int dx = 0; dx < 8; ++dx) {
            std::uint8_t c = line[dx];
            if (c == 0) continue;
            if (ink != 0 && c != ink) {
                cell.kind = TextCell::Kind::picture;
                return cell;
            }
            ink = c;
            bits |= static_cast<std::uint8_t>(0x80 >> dx);
        }
        glyph[dy] = bits;
    }
    if (ink == 0) return cell;  // blank
    auto character = Font::characterOf(glyph);
    // The program never prints the shade and block characters: a cell that looks like one
    // (a solid fill, the edge of a box) is part of a picture.
    auto isBlockGraphic = [](std::uint8_t c) { return (c >= 0xB0 && c <= 0xB2) || (c >= 0xDB && c <= 0xDF); };
    if (!character || isBlockGraphic(*character)) {
        cell.kind = TextCell::Kind::picture;
        return cell;
    }
    cell.kind = TextCell::Kind::glyph;
    cell.character = *character;
    cell.color = ink;
    return cell;
}

}  // namespace klok
