/*
 * Caches one character per cell and one string per row. Changed areas mark cells, the label cache
 * may mark more, and only marked cells are read again; a row is rebuilt only when one of its
 * characters differs.
 */
#include "readback/kept_page_text.h"

#include "pixels/code_page_437.h"
#include "readback/page_text.h"

namespace klok {

std::uint32_t KeptPageText::update(const Page& page, const ChangedAreas& changes) {
    ChangedAreas areas = changes;
    if (!read_) {
        areas.clear();
        areas.add({0, 0, Page::width - 1, Page::height - 1});
        read_ = true;
    }
    if (areas.empty()) return 0;
    std::vector<bool> changed(Page::rows * Page::columns, false);
    // Area corners are inclusive pixels and cells are 8 by 16: x 6 to 9 and y 30 to 33 mark
    // columns 0 to 1 and rows 1 to 2, counted from 0.
    for (const PageRect& area : areas)
        for (int row = area.y1 / 16; row <= area.y2 / 16; ++row)
            for (int column = area.x1 / 8; column <= area.x2 / 8; ++column)
                changed[static_cast<std::size_t>(row * Page::columns + column)] = true;
    // Must precede the reading below: it adds marks to changed and brings both the labels and
    // rest() up to date.
    labels_.update(page, areas, changed);
    std::uint32_t rows = 0;
    for (int row = 1; row <= Page::rows; ++row) {
        bool rowChanged = false;
        for (int column = 1; column <= Page::columns; ++column) {
            auto at = static_cast<std::size_t>((row - 1) * Page::columns + column - 1);
            if (!changed[at]) continue;
            const PageLabel* label = labels_.pageLabelAt(row, column);
            char32_t character =
                cellCharacter(label, label ? TextCell{} : labels_.rest().cellAt(row, column));
            if (character == cells_[at]) continue;
            cells_[at] = character;
            rowChanged = true;
        }
        if (!rowChanged) continue;
        std::string& line = rows_[static_cast<std::size_t>(row - 1)];
        // UTF-8 characters differ in byte length, so the row is rewritten whole, not patched in
        // place.
        line.clear();
        for (int column = 0; column < Page::columns; ++column)
            appendUtf8(line, cells_[static_cast<std::size_t>((row - 1) * Page::columns + column)]);
        rows |= std::uint32_t{1} << (row - 1);
    }
    return rows;
}

std::string KeptPageText::text() const {
    std::string text;
    for (const std::string& row : rows_) text += row + "\n";
    return text;
}

}  // namespace klok
