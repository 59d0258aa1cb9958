// Page labels: the digits of the number labels (pictures/number_labels.h) as they are found on
// the page - a digit of the font put at a pixel offset (the graphs' axis numbers lie between
// text cells) - read back as that digit at the nearest text cell. A label
// counts only where all the digit's pixels are there in one colour and nothing else of that
// colour touches them, except a thin line passing through (a graph's grid line); so no picture
// ever reads as a false digit. The text read-back and the terminal host show labels as
// characters and the rest of the picture around them without the digits' pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "pixels/page.h"

namespace klok {

struct PageLabel {
    int x = 0;  // top-left pixel of the digit's 8x16 glyph box
    int y = 0;
    std::uint8_t character = '0';  // code page 437 byte
    std::uint8_t color = 0;
    // The text cell nearest to the glyph box, row 1-30, column 1-80.
    int row() const;
    int column() const;
    bool operator==(const PageLabel&) const = default;
};

// The labels whose first pixel (the top row's leftmost) lies in `area`.
std::vector<PageLabel> findPageLabels(const Page& page,
                                      PageRect area = {0, 0, Page::width - 1, Page::height - 1});

// Of `found`, those shown as characters: the nearest cell is a picture cell (a cell that
// reads as text stays that text) and no other label claims it.
std::vector<PageLabel> shownPageLabels(const Page& page, const std::vector<PageLabel>& found);
// The same with what a cell shows given by `kindOf(row, column)`, for a reader that keeps it.
std::vector<PageLabel> shownPageLabels(const std::vector<PageLabel>& found,
                                       const std::function<TextCell::Kind(int row, int column)>& kindOf);

// The labels' own pixels on `page` (not those a label shares with a line), as x, y pairs.
// Which they are depends only on the page's rows from one above a label's box to one below it.
std::vector<std::pair<int, int>> pageLabelPixels(const Page& page, const std::vector<PageLabel>& labels);

// Takes the labels' own pixels off the page (a pixel the label shares with a line stays), so
// that the cells around a label show only the rest of the picture.
void erasePageLabels(Page& page, const std::vector<PageLabel>& labels);

// The label shown at row, column, if any.
const PageLabel* pageLabelAt(const std::vector<PageLabel>& labels, int row, int column);

// True when the label's glyph box overlaps the text cell at row, column.
bool pageLabelTouches(const PageLabel& label, int row, int column);

}  // namespace klok
