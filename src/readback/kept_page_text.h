// The text a page shows (page_text.h), kept from frame to frame - a cache of the last page's
// text, with its page labels' - for a host that shows it beside the picture: only the cells the page's changed areas touch (or a number label came to
// or left) are read again, and only their rows written anew, so that a tick of the counters
// costs the reading of the counters' changed digits, not of the whole page.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "readback/kept_page_labels.h"
#include "pixels/page.h"

namespace klok {

class KeptPageText {
public:
    // Takes in `page`, whose pixels changed since the last call only inside `changes` (the
    // first call reads the whole page, whatever `changes` holds). The rows whose text is other
    // now: bit 0 for row 1 ... bit 29 for row 30.
    std::uint32_t update(const Page& page, const ChangedAreas& changes);
    // Row 1-30 of the last page, as readRow reads it (no line end).
    const std::string& row(int row) const { return rows_[static_cast<std::size_t>(row - 1)]; }
    // The 30 rows, each followed by a line feed, as readText reads them.
    std::string text() const;

private:
    KeptPageLabels labels_;
    std::array<char32_t, Page::rows * Page::columns> cells_{};
    std::array<std::string, Page::rows> rows_;
    bool read_ = false;  // the whole page has been read once
};

}  // namespace klok
