// The page labels of a page (page_labels.h) kept from frame to frame - a cache of the last
// page's labels and of that page without them, brought up to date where the page changed -
// for a host that reads the page's cells again only where its pixels changed: labels change
// only there (a graph drawn), so they are looked for again only around the changed areas. The cells around a label
// are read on the page without the label's pixels, a copy kept up to date in the changed areas
// alone. The terminal host draws its cells with it, the browser host keeps its text with it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "readback/page_labels.h"

namespace klok {

class KeptPageLabels {
public:
    // Takes in `page`, whose pixels changed since the last call only inside `changes` (the
    // whole page the first time) and whose cells those touch are marked in `changed` (row by
    // row, 80 a row); marks too the cells a label came to or left.
    void update(const Page& page, const ChangedAreas& changes, std::vector<bool>& changed);
    // The label shown at row 1-30, column 1-80 of the last page, if any.
    const PageLabel* pageLabelAt(int row, int column) const { return klok::pageLabelAt(shown_, row, column); }
    // The last page without the shown labels' pixels, for the cells no label claims.
    const Page& rest() const { return *rest_; }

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
