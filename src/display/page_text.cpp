/*
 * Reads the page as UTF-8 text, one character to a cell. Digit labels, which may stand off the
 * cell grid, are found first and wiped from a private copy, and the other cells are read from that
 * copy. A label wins over whatever its cell holds.
 */
#include "display/page_text.h"

#include <memory>

#include "display/code_page_437.h"
#include "display/page_labels.h"

namespace klok {

namespace {

// The page as it reads: its labels, and the page without their pixels for the other cells.
struct LabelledPage {
    explicit LabelledPage(const Page& page)
        : labels(shownLabels(page, findLabels(page))), rest(std::make_unique<Page>(page)) {
        // A label straddling two cells would otherwise spoil the reading of the neighbour. Only
        // the copy is wiped, so the caller's page and its generation stay as they were.
        eraseLabels(*rest, labels);
    }
    std::vector<PageLabel> labels;
    std::unique_ptr<Page> rest;
};

std::string rowOf(const LabelledPage& page, int row) {
    std::string line;
    for (int column = 1; column <= Page::columns; ++column) {
        const PageLabel* label = labelAt(page.labels, row, column);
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

// Searches the whole page for labels to read one row; readText searches once for all 30.
std::string readRow(const Page& page, int row) { return rowOf(LabelledPage(page), row); }

std::string readText(const Page& page) {
    LabelledPage labelled(page);
    std::string text;
    for (int row = 1; row <= Page::rows; ++row) text += rowOf(labelled, row) + "\n";
    return text;
}

}  // namespace klok
