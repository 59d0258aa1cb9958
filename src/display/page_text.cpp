#include "display/page_text.h"

#include "display/code_page_437.h"

namespace klok {

std::string readRow(const Page& page, int row) {
    std::string line;
    for (int column = 1; column <= Page::columns; ++column) {
        TextCell cell = page.cellAt(row, column);
        switch (cell.kind) {
            case TextCell::Kind::blank: line.push_back(' '); break;
            case TextCell::Kind::picture: appendUtf8(line, U'\u2592'); break;
            case TextCell::Kind::glyph: appendUtf8(line, unicodeOf(cell.character)); break;
        }
    }
    return line;
}

std::string readText(const Page& page) {
    std::string text;
    for (int row = 1; row <= Page::rows; ++row) text += readRow(page, row) + "\n";
    return text;
}

}  // namespace klok
