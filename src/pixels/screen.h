// The drawing and text services over the page: every primitive clips to the page and returns
// early when there is nothing to draw, then runs its scanlines. Text is an 80x30 grid of
// opaque 8x16 cells with a cursor; a character fills its cell in the current colour on black.
// A screen whose drawing is counted (for figures that no one looks at: --print) checks the
// colours, cursor and shapes it is given and keeps its cursor, colour and last point as a drawn
// one does, but writes no pixel (and puts no block, so it never reads one).
#pragma once

#include <optional>
#include <string_view>

#include "pixels/image_block.h"
#include "values/number_template.h"
#include "pixels/page.h"
#include "pixels/page_rect.h"
#include "pixels/palette.h"

namespace klok {

// The options of one arc: start and end angles in radians, anticlockwise from east (start
// above end wraps through 0), and the aspect (below 1: radii r and r*aspect; above 1: radii
// r/aspect and r). They last for one call only.
struct ArcOptions {
    std::optional<double> start = std::nullopt;
    std::optional<double> end = std::nullopt;
    std::optional<double> aspect = std::nullopt;
};

// Whether a screen's drawing reaches its page's pixels, or is only counted.
enum class Drawing { rasterised, counted };

class Screen {
public:
    explicit Screen(Page& page, Drawing drawing = Drawing::rasterised) : page_(page), drawing_(drawing) {}

    Page& page() { return page_; }
    const Page& page() const { return page_; }
    Drawing drawing() const { return drawing_; }
    // The drawing calls a counted screen left out (0 for a rasterised one).
    long countedCalls() const { return countedCalls_; }

    // Page to colour 0; cursor to row 1, column 1.
    void clear();
    // Text and default drawing colour, 0-15 (RuntimeFailure otherwise).
    void setColor(int color);
    int color() const { return color_; }
    // Cursor to row 1-30, column 1-80 (RuntimeFailure otherwise).
    void locate(int row, int column);
    int row() const { return row_; }
    // 1-80, or 81 while the cursor is pending after column 80.
    int column() const { return column_; }

    // Text at the cursor. Past column 80 it goes on at column 1 of the next row; row 30
    // never moves on to a next row.
    void print(std::string_view text);
    // Text, then a line end: column 1 of the next row (none after a pending column 80).
    void printLine(std::string_view text = {});
    // The plain number text.
    void print(Number value);
    void printLine(Number value);
    // The text of NumberTemplate::format, written as print writes text.
    void printUsing(std::string_view templateText, Number value);
    // The cursor to row 1-30, column 1-80, then the text (and a line end) from there.
    void printAt(int row, int column, std::string_view text) {
        locate(row, column);
        print(text);
    }
    void printLineAt(int row, int column, std::string_view text) {
        locate(row, column);
        printLine(text);
    }

    // Lines and boxes, inclusive corners; no colour given: the current colour.
    void drawLine(int x1, int y1, int x2, int y2, std::optional<int> color = {});
    // A line from the last point drawn to (x, y).
    void lineTo(int x, int y, std::optional<int> color = {});
    void drawBox(int x1, int y1, int x2, int y2, std::optional<int> color = {});
    void fillBox(int x1, int y1, int x2, int y2, std::optional<int> color = {});
    void drawBox(const PageRect& box, std::optional<int> color = {}) {
        drawBox(box.x1, box.y1, box.x2, box.y2, color);
    }
    void fillBox(const PageRect& box, std::optional<int> color = {}) {
        fillBox(box.x1, box.y1, box.x2, box.y2, color);
    }
    void setPixel(int x, int y, std::optional<int> color = {});
    void drawArc(int cx, int cy, double radius, int color, ArcOptions options = {});
    // Fills the region around (x, y) up to the border colour. Pixels already of the fill
    // colour are filled through, never taken as a border.
    void floodFill(int x, int y, int fill, int border);

    ImageBlock capture(int x1, int y1, int x2, int y2) const;
    // The block with its top-left corner at (x, y); pixels off the page are dropped.
    void put(int x, int y, const ImageBlock& block, PutAction action);

private:
    void lineEnd();
    // The characters of a text of `length` that go on the cursor's row, after a cursor pending
    // past column 80 has gone on to the next row.
    std::size_t nextPiece(std::size_t length);
    void plot(int x, int y, int color);
    int colorOrCurrent(std::optional<int> color) const;
    // True, and counted, when the call's pixels are not to be drawn.
    bool countsOnly() {
        if (drawing_ == Drawing::rasterised) return false;
        ++countedCalls_;
        return true;
    }

    Page& page_;
    Drawing drawing_;
    long countedCalls_ = 0;
    int color_ = 15;
    int row_ = 1;
    int column_ = 1;
    PagePoint last_;  // the last point drawn, where lineTo starts
};

}  // namespace klok
