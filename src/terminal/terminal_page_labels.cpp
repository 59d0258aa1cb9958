/*
 * Resolves one cell at a time for refreshCells, asking the labels before the page's pixels.
 */
#include "terminal/terminal_page_labels.h"

namespace klok {

TerminalCell TerminalPageLabels::cellAt(int row, int column, BlockSet blocks) const {
    // Null means no label here, so the cell is read from rest() below.
    if (const PageLabel* label = pageLabelAt(row, column)) return labelCell(label->character, label->color);
    return terminalCellOf(rest(), row, column, blocks);
}

}  // namespace klok
