/*
 * Answers for one cell: a label found there wins, otherwise the cell is read from `rest()`.
 */
#include "terminal/terminal_labels.h"

namespace klok {

TerminalCell TerminalLabels::cellAt(int row, int column, BlockSet blocks) const {
    if (const PageLabel* label = labelAt(row, column)) return labelCell(label->character, label->color);
    return terminalCellOf(rest(), row, column, blocks);
}

}  // namespace klok
