#include "readback/kept_page_labels.h"

#include <algorithm>

namespace klok {

namespace {

bool contains(const std::vector<PageLabel>& list, const PageLabel& label) {
    return std::find(list.begin(), list.end(), label) != list.end();
}

}  // namespace

void KeptPageLabels::update(const Page& page, const ChangedAreas& changes, std::vector<bool>& changed) {
    if (changes.empty()) return;
    // What the changed cells show may be other now.
    for (const PageRect& area : changes)
        for (int row = area.y1 / 16; row <= area.y2 / 16; ++row)
            for (int column = area.x1 / 8; column <= area.x2 / 8; ++column)
                kinds_[static_cast<std::size_t>(row * Page::columns + column)] = unknownKind;
    // The labels a change can make or unmake: those whose box, or the pixels around it that
    // decide whether a glyph stands there (a column to either side, and two rows above and below
    // for the lines through it), meet a changed area. Their first pixel lies within 8 columns and
    // 17 rows of it. (Whether a label's cell reads as a picture is asked again of every label.)
    auto touches = [&](const PageLabel& label) {
        return std::any_of(changes.begin(), changes.end(), [&](const PageRect& area) {
            return label.x - 1 <= area.x2 && area.x1 <= label.x + 8 && label.y - 2 <= area.y2 &&
                   area.y1 <= label.y + 17;
        });
    };
    std::vector<PageLabel> found;
    for (const PageLabel& label : found_)
        if (!touches(label)) found.push_back(label);
    for (const PageRect& area : changes)
        for (const PageLabel& label :
             findPageLabels(page, {area.x1 - 8, area.y1 - 17, area.x2 + 8, area.y2 + 17}))
            if (!contains(found, label)) found.push_back(label);
    std::vector<PageLabel> shown = shownPageLabels(found, [&](int row, int column) {
        auto& kind = kinds_[static_cast<std::size_t>((row - 1) * Page::columns + column - 1)];
        if (kind == unknownKind) kind = static_cast<std::int8_t>(page.cellAt(row, column).kind);
        return static_cast<TextCell::Kind>(kind);
    });
    auto markCells = [&](const std::vector<PageLabel>& labels, const std::vector<PageLabel>& other) {
        for (const PageLabel& label : labels) {
            if (contains(other, label)) continue;
            for (int row = 1; row <= Page::rows; ++row)
                for (int column = 1; column <= Page::columns; ++column)
                    if (pageLabelTouches(label, row, column))
                        changed[(row - 1) * Page::columns + column - 1] = true;
        }
    };
    markCells(shown_, shown);
    markCells(shown, shown_);
    updateRest(page, changes, shown);
    found_ = std::move(found);
    shown_ = std::move(shown);
}

void KeptPageLabels::updateRest(const Page& page, const ChangedAreas& changes,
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
    for (auto [x, y] : pageLabelPixels(page, erase)) rest_->setPixel(x, y, 0);
    rest_->dropChanges();
}

}  // namespace klok
