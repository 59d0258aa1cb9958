#include "readback/page_text.h"

#include <algorithm>
#include <memory>

#include "pixels/code_page_437.h"
#include "readback/page_labels.h"

namespace klok {

namespace {

// The page as it reads: its labels, and the page without their pixels for the other cells.
// Read for some rows only, it looks for the labels that can touch them: those whose first
// pixel lies from a row above them to a row below.
struct LabelledPage {
    explicit LabelledPage(const Page& page, int firstRow = 1, int lastRow = Page::rows)
        : labels(shownPageLabels(
              page, findPageLabels(page, {0, (firstRow - 2) * 16, Page::width - 1, (lastRow + 1) * 16 - 1}))),
          rest(std::make_unique<Page>(page)) {
        erasePageLabels(*rest, labels);
    }
    std::vector<PageLabel> labels;
    std::unique_ptr<Page> rest;
};

std::string rowOf(const LabelledPage& page, int row) {
    std::string line;
    for (int column = 1; column <= Page::columns; ++column) {
        const PageLabel* label = pageLabelAt(page.labels, row, column);
        appendUtf8(line, cellCharacter(label, label ? TextCell{} : page.rest->cellAt(row, column)));
    }
    return line;
}

}  // namespace

char32_t cellCharacter(const PageLabel* label, const TextCell& cell) {
    if (label) return unicodeOf(label->character);
    switch (cell.kind) {
        case TextCell::Kind::blank:
            return U' ';
        case TextCell::Kind::picture:
            return U'\u2592';
        case TextCell::Kind::glyph:
            break;
    }
    return unicodeOf(cell.character);
}

std::string readRow(const Page& page, int row) { return rowOf(LabelledPage(page, row, row), row); }

std::string readText(const Page& page) { return readRows(page, 1, Page::rows); }

std::string readRows(const Page& page, int first, int last) {
    first = std::max(first, 1);
    last = std::min(last, Page::rows);
    LabelledPage labelled(page, first, last);
    std::string text;
    for (int row = first; row <= last; ++row) text += rowOf(labelled, row) + "\n";
    return text;
}

}  // namespace klok
