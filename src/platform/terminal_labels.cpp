#include "platform/terminal_labels.h"

#include <algorithm>

namespace klok {

namespace {

bool contains(const std::vector<PageLabel>& list, const PageLabel& label) {
    return std::find(list.begin(), list.end(), label) != list.end();
}

}  // namespace

void TerminalLabels::update(const Page& page, const ChangedAreas& changes, std::vector<bool>& changed) {
    int top = Page::rows, bottom = -1, left = Page::columns, right = -1;
    for (int row = 0; row < Page::rows; ++row)
        for (int column = 0; column < Page::columns; ++column)
            if (changed[row * Page::columns + column]) {
                top = std::min(top, row), bottom = std::max(bottom, row);
                left = std::min(left, column), right = std::max(right, column);
            }
    if (bottom < 0) return;
    // The labels near the change, two cells of margin: a glyph reaches past its nearest cell,
    // and whether that cell is a picture decides whether the label is shown.
    PixelArea area{left * 8 - 16, top * 16 - 32, right * 8 + 7 + 16, bottom * 16 + 15 + 32};
    auto reaches = [&](const PageLabel& label) {
        return label.x + 7 >= area.x1 && label.x <= area.x2 && label.y + 15 >= area.y1 && label.y <= area.y2;
    };
    std::vector<PageLabel> found;
    for (const PageLabel& label : found_)
        if (!reaches(label)) found.push_back(label);
    // A label's first pixel lies within its box: these are all the labels that reach the area.
    for (const PageLabel& label : findLabels(page, {area.x1 - 8, area.y1 - 16, area.x2 + 8, area.y2 + 16}))
        if (!contains(found, label)) found.push_back(label);
    std::vector<PageLabel> shown = shownLabels(page, found);
    auto markCells = [&](const std::vector<PageLabel>& labels, const std::vector<PageLabel>& other) {
        for (const PageLabel& label : labels) {
            if (contains(other, label)) continue;
            for (int row = 1; row <= Page::rows; ++row)
                for (int column = 1; column <= Page::columns; ++column)
                    if (labelTouches(label, row, column))
                        changed[(row - 1) * Page::columns + column - 1] = true;
        }
    };
    markCells(shown_, shown);
    markCells(shown, shown_);
    updateRest(page, changes, shown);
    found_ = std::move(found);
    shown_ = std::move(shown);
}

void TerminalLabels::updateRest(const Page& page, const ChangedAreas& changes,
                                const std::vector<PageLabel>& shown) {
    // The page without the labels' pixels, brought up to date where it can differ: the changed
    // areas, and the boxes of the labels that went or whose pixels may now be others (the lines
    // they share are found on rows one beyond their box, anywhere along them).
    auto copy = [&](const PageRect& area) {
        for (int y = area.y1; y <= area.y2; ++y)
            rest_->setSpan(area.x1, y, page.row(y) + area.x1, area.width());
    };
    for (const PageRect& area : changes) copy(area);
    auto boxOf = [](const PageLabel& label) { return PageRect::fromSize(label.x, label.y, 8, 16); };
    auto rowsChanged = [&](const PageLabel& label) {
        for (const PageRect& area : changes)
            if (area.y1 <= label.y + 16 && area.y2 >= label.y - 1) return true;
        return false;
    };
    std::vector<PageRect> restored;
    for (const PageLabel& label : shown_) {
        if (contains(shown, label) && !rowsChanged(label)) continue;
        copy(boxOf(label));
        restored.push_back(boxOf(label));
    }
    // Erased again: the new labels, those whose pixels may be others, and those a restored box
    // overlaps (its pixels are the page's again).
    auto overlapsRestored = [&](const PageLabel& label) {
        PageRect box = boxOf(label);
        for (const PageRect& other : restored)
            if (other.x1 <= box.x2 && box.x1 <= other.x2 && other.y1 <= box.y2 && box.y1 <= other.y2)
                return true;
        return false;
    };
    std::vector<PageLabel> erase;
    for (const PageLabel& label : shown)
        if (!contains(shown_, label) || rowsChanged(label) || overlapsRestored(label)) erase.push_back(label);
    for (auto [x, y] : labelPixels(page, erase)) rest_->setPixel(x, y, 0);
    rest_->dropChanges();
}

TerminalCell TerminalLabels::cellAt(int row, int column, BlockSet blocks) const {
    if (const PageLabel* label = labelAt(shown_, row, column))
        return labelCell(label->character, label->color);
    return terminalCellOf(*rest_, row, column, blocks);
}

}  // namespace klok
