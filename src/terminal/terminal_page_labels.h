// The page labels of the page the terminal host shows, kept from frame to frame
// (readback/kept_page_labels.h), and the cells they leave: a label's digit, or what the rest of
// the page shows there as the terminal draws it.
#pragma once

#include "readback/kept_page_labels.h"
#include "terminal/terminal_cells.h"

namespace klok {

class TerminalPageLabels : public KeptPageLabels {
public:
    // The cell at row 1-30, column 1-80 of the last page: a label's digit, or what the rest of
    // the page shows there, in the full 16 colours.
    TerminalCell cellAt(int row, int column, BlockSet blocks) const;
};

}  // namespace klok
