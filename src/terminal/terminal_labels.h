// The number labels of the page the terminal host shows, kept from frame to frame: they change
// only where the page's pixels did (a graph drawn), so they are looked for again only around
// the changed cells. The cells around a label are read on the page without the label's pixels,
// a copy kept up to date in the changed areas alone.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "display/page_labels.h"
#include "terminal/terminal_cells.h"

namespace klok {

class TerminalLabels {
public:
    // Takes in `page`, whose pixels changed since the last call only inside `changes` (the
    // whole page the first time) and whose cells those touch are marked in `changed` (row by
    // row, 80 a row); marks too the cells a label came to or left.
    void update(const Page& page, const ChangedAreas& changes, std::vector<bool>& changed);
    // The cell at row 1-30, column 1-80 of the last page: a label's digit, or what the rest of
    // the page shows there, in the full 16 colours.
    TerminalCell cellAt(int row, int column, BlockSet blocks) const;

private:
    void updateRest(const Page& page, const ChangedAreas& changes, const std::vector<PageLabel>& shown);
    static constexpr std::int8_t unknownKind = -1;
    // What each cell of the page shows (a TextCell::Kind), as far as it was read.
    std::array<std::int8_t, Page::rows* Page::columns> kinds_ = [] {
        std::array<std::int8_t, Page::rows * Page::columns> all{};
        all.fill(unknownKind);
        return all;
    }();
    std::vector<PageLabel> found_;                           // every label on the page
    std::vector<PageLabel> shown_;                           // those shown as characters
    std::unique_ptr<Page> rest_ = std::make_unique<Page>();  // the page without their pixels
};

}  // namespace klok
