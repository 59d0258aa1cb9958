/*
 * Turns text, lines, boxes, ellipses, flood fills and picture blocks into pixel writes on page_.
 * Text flows from a cursor (row_, column_) in the current color_, split into pieces that each lie
 * on one row. The line, box, point, arc and fill calls check their colour and store last_ before
 * they ask countsOnly(), so a counted screen raises the same colour failures and keeps the same
 * last point without touching pixels. lineTo starts from that stored point, so its result depends
 * on which call ran before it. Shapes may reach beyond the page: loops are clipped, or the page
 * drops the pixels.
 */
#include "pixels/screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "pixels/font.h"
#include "values/runtime_failure.h"

namespace klok {

namespace {

// Page::setPixel keeps only the low four bits, so without this check colour 16 would quietly draw
// as 0 instead of failing.
void checkColor(int color) {
    if (color < 0 || color > 15) throw RuntimeFailure("Illegal function call");
}

constexpr double fullTurn = 2 * std::numbers::pi;

// Brings an angle into the range from 0 to one full turn. fmod keeps the sign of its argument,
// hence the added turn for negatives: -pi/2 becomes 3pi/2.
double normalizedAngle(double angle) {
    double a = std::fmod(angle, fullTurn);
    if (a < 0) a += fullTurn;
    return a;
}

}  // namespace

// The cursor goes home even on a counted screen; the current colour and last_ are left as they
// were.
void Screen::clear() {
    if (!countsOnly()) page_.fill(0);
    row_ = 1;
    column_ = 1;
}

void Screen::setColor(int color) {
    checkColor(color);
    color_ = color;
}

// Column 81 is refused here, although print can leave the cursor there as a pending wrap. A failed
// call leaves the cursor where it was.
void Screen::locate(int row, int column) {
    if (row < 1 || row > Page::rows || column < 1 || column > Page::columns)
        throw RuntimeFailure("Illegal function call");
    row_ = row;
    column_ = column;
}

// --- text -------------------------------------------------------------------------------

void Screen::lineEnd() {
    // A line of exactly 80 characters leaves column_ at 81 with the wrap still pending, so ending
    // it moves down one row, not two. On row 30 the row stays and nothing scrolls.
    column_ = 1;
    if (row_ < Page::rows) ++row_;
}

// The text in pieces that fit on the cursor's row; a cursor pending after column 80 goes on at
// column 1 of the next row first.
void Screen::print(std::string_view text) {
    while (!text.empty()) {
        // Five characters from column 78 go as three, leaving column_ at 81, then two from column
        // 1 of the next row, ending at column 3. drawGlyphs needs this split, since its cells must
        // all lie on one row.
        std::size_t piece = nextPiece(text.size());
        if (!countsOnly())
            page_.drawGlyphs(row_, column_, reinterpret_cast<const std::uint8_t*>(text.data()),
                             static_cast<int>(piece), static_cast<std::uint8_t>(color_));
        column_ += static_cast<int>(piece);
        text.remove_prefix(piece);
    }
}

// Resolves a pending wrap, then tells how many of `length` characters fit on the row. The result
// is at least 1 for a non-zero length, which is what ends the callers' loops. On row 30 the wrap
// returns to column 1 of the same row, so longer text overwrites it.
std::size_t Screen::nextPiece(std::size_t length) {
    if (column_ > Page::columns) {
        column_ = 1;
        if (row_ < Page::rows) ++row_;
    }
    return std::min<std::size_t>(length, static_cast<std::size_t>(Page::columns - column_ + 1));
}

void Screen::printLine(std::string_view text) {
    print(text);
    lineEnd();
}

void Screen::print(Number value) { print(NumberTemplate::plain(value)); }

void Screen::printLine(Number value) { printLine(NumberTemplate::plain(value)); }

void Screen::printUsing(std::string_view templateText, Number value) {
    // Counted, a figure that fits its field moves the cursor over the template's length without
    // being written out; the same failures are raised as formatting it would raise.
    if (drawing_ == Drawing::counted) {
        if (auto length = NumberTemplate::fittingLength(templateText, value)) {
            ++countedCalls_;
            // Takes the same steps through nextPiece as print does, so the cursor, wraps included,
            // ends where printing that many characters would leave it.
            for (std::size_t left = *length; left > 0;) {
                std::size_t piece = nextPiece(left);
                column_ += static_cast<int>(piece);
                left -= piece;
            }
            return;
        }
    }
    print(NumberTemplate::format(templateText, value));
}

// --- primitives -------------------------------------------------------------------------

int Screen::colorOrCurrent(std::optional<int> color) const {
    // A colour given for one call is checked but does not become the current one.
    int c = color.value_or(color_);
    checkColor(c);
    return c;
}

void Screen::plot(int x, int y, int color) { page_.setPixel(x, y, static_cast<std::uint8_t>(color)); }

void Screen::drawLine(int x1, int y1, int x2, int y2, std::optional<int> color) {
    int c = colorOrCurrent(color);
    // Set before the counted and horizontal exits, so that a following lineTo starts from the
    // right point in every case.
    last_ = {x2, y2};
    if (countsOnly()) return;
    if (y1 == y2) {
        page_.fillSpan(x1, x2, y1, static_cast<std::uint8_t>(c));
        return;
    }
    // Bresenham, both end points included.
    long dx = std::labs(static_cast<long>(x2) - x1), dy = -std::labs(static_cast<long>(y2) - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    // dy is held negative, so error weighs both axes in one sum. From (0,0) to (4,2), dx is 4, dy
    // is -2 and error starts at 2; the points are (0,0), (1,1), (2,1), (3,2), (4,2).
    long error = dx + dy;
    long x = x1, y = y1;
    for (;;) {
        // Positions off the page are walked but not drawn, so a line that starts outside enters
        // the page at the right pixel.
        if (x >= 0 && x < Page::width && y >= 0 && y < Page::height)
            plot(static_cast<int>(x), static_cast<int>(y), c);
        if (x == x2 && y == y2) break;
        long twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
        // A line that runs off the page cannot come back onto it.
        if ((x < -1 && sx < 0) || (x > Page::width && sx > 0) || (y < -1 && sy < 0) ||
            (y > Page::height && sy > 0))
            break;
    }
}

void Screen::lineTo(int x, int y, std::optional<int> color) { drawLine(last_.x, last_.y, x, y, color); }

void Screen::drawBox(int x1, int y1, int x2, int y2, std::optional<int> color) {
    int c = colorOrCurrent(color);
    last_ = {x2, y2};
    if (countsOnly()) return;
    auto ink = static_cast<std::uint8_t>(c);
    int top = std::min(y1, y2), bottom = std::max(y1, y2);
    int left = std::min(x1, x2), right = std::max(x1, x2);
    page_.fillSpan(left, right, top, ink);
    page_.fillSpan(left, right, bottom, ink);
    // The sides skip the top and bottom rows, already drawn with their corners. Clamping to the
    // page's rows keeps the loop short for a box far taller than the page.
    for (int y = std::max(top + 1, 0); y < bottom && y < Page::height; ++y) {
        plot(left, y, c);
        plot(right, y, c);
    }
}

void Screen::fillBox(int x1, int y1, int x2, int y2, std::optional<int> color) {
    int c = colorOrCurrent(color);
    last_ = {x2, y2};
    if (countsOnly()) return;
    // Rows are clamped before the loop. A box wholly below the page, say rows 500 to 600, gives
    // top 500 and bottom 479, so nothing is drawn.
    int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), Page::height - 1);
    for (int y = top; y <= bottom; ++y) page_.fillSpan(x1, x2, y, static_cast<std::uint8_t>(c));
}

void Screen::setPixel(int x, int y, std::optional<int> color) {
    int c = colorOrCurrent(color);
    last_ = {x, y};
    if (!countsOnly()) plot(x, y, c);
}

// --- arcs -------------------------------------------------------------------------------

void Screen::drawArc(int cx, int cy, double radius, int color, ArcOptions options) {
    checkColor(color);
    // The centre becomes the last point before the radius and aspect are checked, so it moves even
    // when those fail.
    last_ = {cx, cy};
    if (!std::isfinite(radius) || radius < 0) throw RuntimeFailure("Illegal function call");
    double aspect = options.aspect.value_or(1.0);
    if (!std::isfinite(aspect) || aspect < 0) throw RuntimeFailure("Illegal function call");
    // The longer radius is always `radius`: with radius 100, aspect 0.5 gives 100 by 50 and aspect
    // 2 gives 50 by 100.
    double xRadius = radius, yRadius = radius * aspect;
    if (aspect > 1) {
        xRadius = radius / aspect;
        yRadius = radius;
    }
    // Larger than the page can show: the outline cannot be seen whole, and a midpoint walk
    // of that size would take forever.
    if (xRadius > 4096 || yRadius > 4096) throw RuntimeFailure("Overflow");
    long rx = std::lround(xRadius), ry = std::lround(yRadius);
    if (countsOnly()) return;

    bool partial = options.start.has_value() || options.end.has_value();
    // Signs of the start and end angles are dropped, so -pi/2 means pi/2.
    double start = normalizedAngle(std::fabs(options.start.value_or(0.0)));
    double end = normalizedAngle(std::fabs(options.end.value_or(fullTurn)));
    // A whole turn normalises to 0, which would shrink an arc from 0 to a full turn to its single
    // eastern point.
    if (options.end && std::fabs(*options.end) >= fullTurn) end = fullTurn;
    auto onArc = [&](long x, long y) {
        if (!partial) return true;
        // The parametric angle of the point, anticlockwise from east (y grows downwards).
        double t = (rx == 0 && ry == 0)
                       ? 0.0
                       : normalizedAngle(std::atan2(ry == 0 ? 0.0 : -static_cast<double>(y) / ry,
                                                    rx == 0 ? 0.0 : static_cast<double>(x) / rx));
        // A start beyond the end means the arc passes through east: from 3pi/2 to pi/2 it keeps
        // angles of at least 3pi/2 or at most pi/2, the right half.
        if (start <= end) return t >= start && t <= end;
        return t >= start || t <= end;
    };
    auto plotArcPoint = [&](long x, long y) {
        if (onArc(x, y)) plot(static_cast<int>(cx + x), static_cast<int>(cy + y), color);
    };
    // Mirrors one computed quarter into all four, each point tested against the arc by itself.
    // Points on an axis coincide and are plotted again, which changes nothing.
    auto plotFour = [&](long x, long y) {
        plotArcPoint(x, y);
        plotArcPoint(-x, y);
        plotArcPoint(x, -y);
        plotArcPoint(-x, -y);
    };

    if (rx == 0 || ry == 0) {  // a degenerate ellipse is a line through the centre
        for (long x = -rx; x <= rx; ++x) plotArcPoint(x, 0);
        for (long y = -ry; y <= ry; ++y) plotArcPoint(0, y);
        return;
    }
    // Midpoint ellipse.
    double rx2 = static_cast<double>(rx) * rx, ry2 = static_cast<double>(ry) * ry;
    long x = 0, y = ry;
    double dx = 0, dy = 2 * rx2 * y;
    // p tells whether the midpoint between the two candidate pixels lies inside the ellipse
    // (negative) or not; dx and dy track 2*ry2*x and 2*rx2*y so that p is updated by additions.
    // Radii 4 and 2 start with p at -24 and give (0,2), (1,2), (2,2), (3,1), then (4,0) from the
    // second loop.
    double p = ry2 - rx2 * ry + 0.25 * rx2;
    while (dx < dy) {
        plotFour(x, y);
        ++x;
        dx += 2 * ry2;
        if (p < 0) {
            p += dx + ry2;
        } else {
            --y;
            dy -= 2 * rx2;
            p += dx - dy + ry2;
        }
    }
    // From here the outline is steeper, so y steps every time and x only sometimes. p must be
    // computed afresh, because the midpoint now lies half a column across and one row up towards
    // the centre line.
    p = ry2 * (x + 0.5) * (x + 0.5) + rx2 * (y - 1.0) * (y - 1.0) - rx2 * ry2;
    while (y >= 0) {
        plotFour(x, y);
        --y;
        dy -= 2 * rx2;
        if (p > 0) {
            p += rx2 - dy;
        } else {
            ++x;
            dx += 2 * ry2;
            p += dx - dy + rx2;
        }
    }
}

// --- flood fill -------------------------------------------------------------------------

void Screen::floodFill(int x, int y, int fill, int border) {
    checkColor(fill);
    checkColor(border);
    last_ = {x, y};
    if (countsOnly() || !Page::inside(x, y) || page_.pixel(x, y) == border) return;
    // Scanline fill, four-connected, with a visited map so that pixels already of the fill
    // colour are filled through without looping. Memory is bounded by the page.
    std::vector<bool> visited(static_cast<std::size_t>(Page::width) * Page::height, false);
    // Needs a position on the page, since it indexes visited directly; the callers test the bounds
    // first.
    auto open = [&](int px, int py) {
        return !visited[static_cast<std::size_t>(py) * Page::width + px] && page_.pixel(px, py) != border;
    };
    std::vector<std::pair<int, int>> seeds{{x, y}};
    auto fillColor = static_cast<std::uint8_t>(fill);
    while (!seeds.empty()) {
        auto [sx, sy] = seeds.back();
        seeds.pop_back();
        // A seed may have been filled by another run since it was pushed.
        if (!open(sx, sy)) continue;
        int left = sx, right = sx;
        while (left > 0 && open(left - 1, sy)) --left;
        while (right < Page::width - 1 && open(right + 1, sy)) ++right;
        // Marked apart from the colour, since a filled pixel that differs from the border would
        // still look open and be seeded again from the next row.
        for (int px = left; px <= right; ++px)
            visited[static_cast<std::size_t>(sy) * Page::width + px] = true;
        page_.fillSpan(left, right, sy, fillColor);
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= Page::height) continue;
            bool inRun = false;
            for (int px = left; px <= right; ++px) {
                bool o = open(px, ny);
                // One seed for each open stretch is enough, as the scan widens it both ways when
                // popped. If columns 10-14 and 20-25 are open beside this run, only 10 and 20 are
                // pushed.
                if (o && !inRun) seeds.emplace_back(px, ny);
                inRun = o;
            }
        }
    }
}

// --- blocks -----------------------------------------------------------------------------

ImageBlock Screen::capture(int x1, int y1, int x2, int y2) const {
    int left = std::min(x1, x2), right = std::max(x1, x2);
    int top = std::min(y1, y2), bottom = std::max(y1, y2);
    // Both corners are included, so columns 10 to 17 make a block 8 wide.
    int w = right - left + 1, h = bottom - top + 1;
    if (w > 0xFFFF || h > 0xFFFF) throw RuntimeFailure("Illegal function call");
    ImageBlock block = ImageBlock::blank(w, h);
    if (drawing_ == Drawing::counted) return block;  // the page holds nothing drawn
    for (int by = 0; by < h; ++by)
        for (int bx = 0; bx < w; ++bx) {
            // Positions off the page read as 0 and so stay blank in the block.
            std::uint8_t c = page_.pixel(left + bx, top + by);
            if (c) block.setPixel(bx, by, c);
        }
    return block;
}

void Screen::put(int x, int y, const ImageBlock& block, PutAction action) {
    if (countsOnly()) return;  // a counted screen puts nothing, so it never reads the block
    int w = block.width(), h = block.height();
    if (block.bytes.size() < ImageBlock::sizeFor(w, h)) throw RuntimeFailure("Illegal function call");
    // Row by row: the block's row decoded at once, combined with the page's row under it, and
    // taken by the page at once, which marks only the pixels that change.
    int first = std::max(0, -x), last = std::min(w, Page::width - x);  // block columns on the page
    if (first >= last) return;
    int count = last - first;
    std::array<std::uint8_t, Page::width> row;
    for (int by = std::max(0, -y); by < h && y + by < Page::height; ++by) {
        int py = y + by;
        block.rowPixels(by, first, last, row.data());
        const std::uint8_t* under = page_.row(py) + x + first;
        switch (action) {
            case PutAction::copy:
                break;
            // Putting the same block twice this way restores what was under it.
            case PutAction::exclusiveOr:
                for (int i = 0; i < count; ++i) row[i] ^= under[i];
                break;
            case PutAction::or_:
                for (int i = 0; i < count; ++i) row[i] |= under[i];
                break;
            case PutAction::and_:
                for (int i = 0; i < count; ++i) row[i] &= under[i];
                break;
            case PutAction::invertedCopy:
                // The mask drops the high bits that ~ sets, keeping a colour number: 5 becomes 10.
                for (int i = 0; i < count; ++i) row[i] = static_cast<std::uint8_t>(~row[i] & 15);
                break;
        }
        page_.setSpan(x + first, py, row.data(), count);
    }
}

}  // namespace klok
